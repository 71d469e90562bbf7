// Run-time classes for definitions that the catalogue does not list: those that a test defines, and plug-in classes.

#pragma once

#include "core/definitions/definition.h"

namespace duzevu {

// The run-time class of a definition, made with all its rows when there is none yet.
RuntimeClass* ClassOfDefinition(ObjectDefinition* definition);

}  // namespace duzevu
