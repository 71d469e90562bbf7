// References to language objects. A Ref counts for the library as a program's variable counts for the program, so
// ownership of objects shows in the types.

#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "duzevu/objects.h"

namespace duzevu {

// Every instance record starts with the object header, so this also works where the record is opaque.
template <class T>
RuntimeObject* AsObject(T* object) {
  static_assert(std::is_class_v<T> && !std::is_same_v<T, stringStorage> && !std::is_same_v<T, RuntimeClass>);
  return reinterpret_cast<RuntimeObject*>(object);
}

// One reference to a language object, or Nil. An all-zero Ref is valid, and to C a Ref field is a plain pointer.
//
// Dropping a reference can run a program's destructor, and that can come back to whatever held the reference. So a Ref
// shows its new value before it releases the old one.
template <class T = RuntimeObject>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  // Shares a borrowed object. To take over a reference, use Adopt.
  explicit Ref(T* object) : object_(object) {
    if (object) RuntimeLockObject(AsObject(object));
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(other.Detach()) {}
  template <class Derived, class = std::enable_if_t<std::is_convertible_v<Derived*, T*>>>
  Ref(Ref<Derived> other) : object_(other.Detach()) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_) RuntimeUnlockObject(AsObject(object_));
  }

  // The object, borrowed.
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_; }
  bool operator==(const Ref& other) const = default;
  bool operator==(const T* other) const { return object_ == other; }
  bool operator==(std::nullptr_t) const { return !object_; }

  // Hands the reference over: how an exported function returns an object.
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

 private:
  template <class U>
  friend Ref<U> Adopt(U* object);

  T* object_ = nullptr;
};

// Takes over a reference, such as the result of an exported function.
template <class T>
Ref<T> Adopt(T* object) {
  Ref<T> ref;
  ref.object_ = object;
  return ref;
}

// The object with one more reference: how an exported function returns an object that the library keeps too.
template <class T>
[[nodiscard]] T* Retained(T* object) {
  return Ref<T>(object).Detach();
}

template <class T>
[[nodiscard]] T* Retained(const Ref<T>& object) {
  return Retained(object.get());
}

}  // namespace duzevu
