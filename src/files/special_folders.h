// The SpecialFolder module, which names the well-known folders of the user and the system.

#pragma once

#include "core/definitions/definition.h"
#include "duzevu/special_folders.h"

namespace duzevu {

// The class SpecialFolder.
ObjectDefinition* SpecialFoldersClass();

}  // namespace duzevu
