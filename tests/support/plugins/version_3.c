/* Sets VERSION to 3 before one_of_each.h, whose text sees that value. */
#define VERSION 3
#include "one_of_each.h"
