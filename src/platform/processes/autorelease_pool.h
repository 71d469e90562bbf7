// The scope that start-up, each loop pass and each thread open for a system that collects autoreleased objects. This
// system has none, so the scope is empty.

#pragma once

namespace duzevu {

// The scope in which a system with autoreleased objects would collect them. This one has none.
struct [[maybe_unused]] AutoreleasePool {};

}  // namespace duzevu
