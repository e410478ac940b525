#pragma once
// Holders for objects with an intrusive reference count: the program's own
// (retain/release, as NamedObject has them) and the platform's interfaces
// (AddRef/Release, as the device's textures and surfaces have them). A holder
// counts through whichever pair its object has; nothing above the platform
// calls release or Release itself.
//
// Retained<T> owns one reference: copying retains, destruction releases, a
// move hands the reference over. A fresh object already holds its creator's
// reference; adopt takes that one over instead of adding a second:
//
//   Retained<GUIWindow> window = Retained<GUIWindow>::adopt(new GUIWindow(L"w"));
//   Retained<GUIWindow> other = window;        // two references now
//   other.reset();                             // one again
//
// A platform call that creates an object hands its reference out through a
// pointer to a pointer; out() is that pointer for a holder:
//
//   Retained<IDirect3DTexture9> texture;
//   device->CreateTexture(..., texture.out(), nullptr);
//
// A list of raw pointers that holds a reference on each entry (where a
// signature fixes its type) gives an entry's reference to a holder as the
// entry leaves, so that it goes when the holder does:
//
//   const Retained<GUIWindow> listed = Retained<GUIWindow>::adopt(*found);
//   children_.erase(found);
//
// RetainedSnapshot<T> is a copy of a list with one reference on each member,
// for loops whose calls reach receivers that may change the list or drop its
// members:
//
//   for (GUIWindow* window : RetainedSnapshot<GUIWindow>(topWindows_))
//     window->update(dt);
//
// Every change of a holder stores the new object (retained) before it
// releases the old one, so that code a release reaches by destroying the old
// object sees the holder in its new state.

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace Zelvo {

namespace retained_detail {

// The two counting pairs, chosen by what the object has. Decided where a
// holder is used, so the class must be complete there.
template <class T>
void retainReference(T* object) {
  if constexpr (requires { object->retain(); }) {
    object->retain();
  } else {
    static_assert(
        requires { object->AddRef(); }, "a held object counts with retain or AddRef");
    object->AddRef();
  }
}
template <class T>
void releaseReference(T* object) {
  if constexpr (requires { object->retain(); }) {
    object->release();
  } else {
    object->Release();
  }
}

}  // namespace retained_detail

template <class T>
class Retained {
 public:
  Retained() = default;
  Retained(std::nullptr_t) {}
  // Adds a reference of its own; the caller keeps the one it had.
  explicit Retained(T* object) : object_(object) { retainObject(); }
  // Takes over the reference the caller holds (the creator's, for a new
  // object) without adding one.
  [[nodiscard]] static Retained adopt(T* object) {
    Retained held;
    held.object_ = object;
    return held;
  }

  Retained(const Retained& other) : object_(other.object_) { retainObject(); }
  Retained(Retained&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // From a holder of a derived class.
  template <class U>
  Retained(const Retained<U>& other) : object_(other.get()) {
    retainObject();
  }
  template <class U>
  Retained(Retained<U>&& other) noexcept : object_(other.detach()) {}

  Retained& operator=(const Retained& other) {
    reset(other.object_);
    return *this;
  }
  Retained& operator=(Retained&& other) noexcept {
    if (this != &other) {
      replace(std::exchange(other.object_, nullptr));
    }
    return *this;
  }
  Retained& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  ~Retained() { reset(); }

  // Holds `object` (with a reference of its own) instead of the present one.
  void reset(T* object = nullptr) {
    if (object) {
      retained_detail::retainReference(object);
    }
    replace(object);
  }
  // Hands the held reference to the caller and holds nothing.
  [[nodiscard]] T* detach() { return std::exchange(object_, nullptr); }
  // Lets go of the present object and lends the empty slot to a call that
  // stores a new object with its reference in it. Unlike the other changes,
  // the old object goes first: the call may fail and store nothing.
  [[nodiscard]] T** out() {
    reset();
    return &object_;
  }

  T* get() const { return object_; }
  // Where the holder keeps the pointer, for a call that reads the object
  // through a pointer to it.
  T* const* address() const { return &object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

  friend bool operator==(const Retained& held, const T* object) { return held.object_ == object; }
  friend bool operator==(const Retained& a, const Retained& b) { return a.object_ == b.object_; }

 private:
  void retainObject() {
    if (object_) {
      retained_detail::retainReference(object_);
    }
  }
  // Stores `object`, whose reference the holder now owns, then releases the
  // old one.
  void replace(T* object) {
    T* old = std::exchange(object_, object);
    if (old) {
      retained_detail::releaseReference(old);
    }
  }

  T* object_ = nullptr;
};

// The raw pointer of a list element, raw or held.
template <class T>
T* rawPointerOf(T* object) {
  return object;
}
template <class T>
T* rawPointerOf(const Retained<T>& object) {
  return object.get();
}

// Empties `list` before it releases the members, so that code a release
// reaches finds the list empty rather than half destroyed.
template <class T>
void releaseAll(std::vector<Retained<T>>& list) {
  std::vector<Retained<T>> dropped;
  dropped.swap(list);
}
// The same for a list of raw pointers holding one reference each, where a
// signature fixes the element type; first to last.
template <class T>
void releaseAll(std::vector<T*>& list) {
  std::vector<T*> dropped;
  dropped.swap(list);
  for (T* object : dropped) {
    if (object) {
      retained_detail::releaseReference(object);
    }
  }
}

template <class T>
class RetainedSnapshot {
 public:
  using const_iterator = typename std::vector<T*>::const_iterator;

  RetainedSnapshot() = default;
  // Any list of T* or Retained<T>, in its order; null members stay null.
  template <class List>
  explicit RetainedSnapshot(const List& objects) {
    objects_.reserve(std::size(objects));
    for (const auto& object : objects) {
      objects_.push_back(rawPointerOf(object));
    }
    for (T* object : objects_) {
      if (object) {
        retained_detail::retainReference(object);
      }
    }
  }
  ~RetainedSnapshot() {
    for (T* object : objects_) {
      if (object) {
        retained_detail::releaseReference(object);
      }
    }
  }
  RetainedSnapshot(const RetainedSnapshot&) = delete;
  RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;

  const_iterator begin() const { return objects_.begin(); }
  const_iterator end() const { return objects_.end(); }
  std::size_t size() const { return objects_.size(); }
  bool empty() const { return objects_.empty(); }
  T* operator[](std::size_t i) const { return objects_[i]; }

 private:
  std::vector<T*> objects_;
};

}  // namespace Zelvo
