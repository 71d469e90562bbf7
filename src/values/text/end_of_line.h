// The class EndOfLine, whose objects stand for the system's line ending and convert to it as text.

#pragma once

#include "duzevu/objects.h"

namespace duzevu {

// The class whose objects stand for the system's line ending.
ObjectDefinition* EndOfLineClass();

}  // namespace duzevu
