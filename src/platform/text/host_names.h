// Host names in the form that the resolver and the network know: a name in another script travels as ASCII, each of its
// labels spelt in the ASCII-compatible form of internationalised domain names, as browsers and other programs spell it.

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace duzevu {

// The ASCII form of a name in UTF-8, unchanged when it is ASCII; nothing for one that no domain can have.
std::optional<std::string> ASCIIHostName(std::string_view utf8);

}  // namespace duzevu
