// Ownership of drawables and surfaces, which count their own references because pictures, panes and plug-ins share
// them.

#pragma once

#include <memory>

namespace duzevu {

class Drawable;
class Graphics;

struct DropReference {
  void operator()(Drawable* drawable) const;
  void operator()(Graphics* surface) const;
};

// One reference to a drawable or a drawing surface, which count their own.
template <class T>
using Counted = std::unique_ptr<T, DropReference>;

template <class T, class... Arguments>
Counted<T> MakeCounted(Arguments&&... arguments) {
  return Counted<T>(new T(std::forward<Arguments>(arguments)...));
}

}  // namespace duzevu
