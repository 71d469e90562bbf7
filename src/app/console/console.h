// The classes of the standard input and output streams, which every console program can reach.

#pragma once

#include "duzevu/console.h"

namespace duzevu {

ObjectDefinition* StdInputStreamClass();
ObjectDefinition* StdOutputStreamClass();

}  // namespace duzevu
