// What the test plug-ins share.

#pragma once

#include "duzevu/plugins.h"

// Set by the plug-in's entry.
static PluginResolverProc resolver;

#define CALL(function) DUZEVU_RESOLVE(resolver, function)
// The two fields of a record that name a table.
#define ROWS(table) (void*)table, sizeof table / sizeof *table
