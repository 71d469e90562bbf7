// From a name to a class. The look-ups that plug-ins call themselves are in duzevu/plugins.h.

#pragma once

#include <string_view>

#include "core/definitions/definition.h"

namespace duzevu {

// Today's name for the two database classes that were renamed; any other name as it is.
std::string_view CurrentClassName(std::string_view name);

// The class that a name in a plug-in's record or declaration stands for, or null. Unlike pluginObjectType, it leads the
// names of three automation classes to their old forms.
ObjectDefinition* LookupPluginTypeDefinition(std::string_view name);

}  // namespace duzevu
