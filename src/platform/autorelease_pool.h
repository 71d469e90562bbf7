#pragma once

namespace duzevu {

// The scope in which a system with autoreleased objects would collect them. This one has none.
struct [[maybe_unused]] AutoreleasePool {};

}  // namespace duzevu
