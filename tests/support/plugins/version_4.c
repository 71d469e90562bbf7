/* Sets VERSION to 4 before one_of_each.h, whose text sees that value. */
#define VERSION 4
#include "one_of_each.h"
