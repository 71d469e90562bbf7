#pragma once

#include "core/definitions/definition.h"
#include "duzevu/special_folders.h"

namespace duzevu {

// The class SpecialFolder.
ObjectDefinition* SpecialFoldersClass();

}  // namespace duzevu
