/* Sets VERSION to 1 before one_of_each.h, whose text sees that value. */
#define VERSION 1
#include "one_of_each.h"
