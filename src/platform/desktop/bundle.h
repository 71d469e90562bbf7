// Bundles: the application's own, and the system's frameworks.

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace duzevu {

// A text of the "Info.plist" beside the executable or one folder up, in UTF-8.
std::optional<std::string> MainBundleText(const char* key);

// A function of the framework in "/System/Library/Frameworks/", or null. Failures are remembered like successes, under
// names that ignore case.
void* GetFrameworkFuncFromName(std::string_view framework, std::string_view function);

}  // namespace duzevu
