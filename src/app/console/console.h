#pragma once

#include "duzevu/console.h"

namespace duzevu {

ObjectDefinition* StdInputStreamClass();
ObjectDefinition* StdOutputStreamClass();

}  // namespace duzevu
