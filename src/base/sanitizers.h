// Whether AddressSanitizer watches this build: g++ says so with a macro, clang only through a feature test.

#pragma once

namespace duzevu {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitized = false;
#endif

}  // namespace duzevu
