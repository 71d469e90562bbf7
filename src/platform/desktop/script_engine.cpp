/*
 * Keeps one borrowed pointer for the whole process; installing another engine, or null, replaces
 * it without deleting the old one.
 */
#include "platform/desktop/script_engine.h"

namespace duzevu {
namespace {

ScriptEngine* sEngine = nullptr;

}  // namespace

ScriptEngine* InstalledScriptEngine() { return sEngine; }

void InstallScriptEngine(ScriptEngine* engine) { sEngine = engine; }

}  // namespace duzevu
