/* Sets VERSION to 9 before one_of_each.h, whose text sees that value. */
#define VERSION 9
#include "one_of_each.h"
