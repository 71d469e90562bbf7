// Percent-escaping for URLs. The sets of bytes that may stand as they are differ from one kind of URL to another, so
// each caller says which; the escape itself is written once, here, for every layer.

#pragma once

#include <string>
#include <string_view>

namespace duzevu {

// Each byte that `keep` refuses becomes "%" and two upper-case hexadecimal digits.
template <class Keep>
std::string PercentEscaped(std::string_view bytes, Keep keep) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(bytes.size());
  for (unsigned char byte : bytes) {
    if (keep(byte)) {
      escaped += static_cast<char>(byte);
    } else {
      (escaped += '%') += kDigits[byte >> 4];
      escaped += kDigits[byte & 0xF];
    }
  }
  return escaped;
}

}  // namespace duzevu
