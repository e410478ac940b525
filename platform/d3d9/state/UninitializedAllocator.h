#pragma once
// An allocator whose vectors grow without zeroing: resize() leaves new
// elements of trivial types as they are in memory. For arrays refilled
// whole by each use, where growing them from one draw to the next would
// otherwise write every new element twice.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::d3d9 {

template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };

  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

  // Value-initialisation (resize's new elements) becomes default-initialisation.
  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), at,
                                                        std::forward<Args>(args)...);
  }
};

// Filled whole by its user before any element is read.
template <class T>
using UninitializedVector = std::vector<T, UninitializedAllocator<T>>;

}  // namespace platform::d3d9
