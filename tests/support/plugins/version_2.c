/* Sets VERSION to 2 before one_of_each.h, whose text sees that value. */
#define VERSION 2
#include "one_of_each.h"
