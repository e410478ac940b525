#pragma once
// The list of a node's attributes, free texts or children: it owns its
// items. An item built with `new` is deleted; an item the reader placed in a
// region (XMLRegion.h) is destroyed there, when the region's items hold
// memory of their own, and its memory goes with the region. A list read from
// a file lies in the region too, until it grows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <core/XMLRegion.h>

namespace Zelvo {

template <class Item>
class XMLItemList {
 public:
  XMLItemList() = default;
  XMLItemList(const XMLItemList&) = delete;
  XMLItemList& operator=(const XMLItemList&) = delete;
  XMLItemList(XMLItemList&& other) noexcept { take(other); }
  XMLItemList& operator=(XMLItemList&& other) noexcept {
    if (this != &other) {
      clear();
      take(other);
    }
    return *this;
  }
  ~XMLItemList() { clear(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Item* operator[](std::size_t index) const { return items_[index]; }
  Item* back() const { return items_[size_ - 1]; }
  Item* const* begin() const { return items_; }
  Item* const* end() const { return items_ + size_; }

  void push_back(Item* item) {
    if (size_ >= capacity_) {
      grow();
    }
    items_[size_++] = item;
  }

  // Takes over `count` items whose array `items` lies in a region, for an
  // empty list; the array stays there until the list needs a larger one.
  void adoptRegionArray(Item** items, std::size_t count) {
    if (capacity_ > 0) {
      delete[] items_;
      capacity_ = 0;
    }
    items_ = items;
    size_ = static_cast<std::uint32_t>(count);
  }

  // Destroys the items, last first. The reader places items of exactly the
  // list's type, so one in a region needs no virtual call. The items of an
  // array in a region all lie in the region that array lies in.
  void clear() {
    if (capacity_ == 0 && size_ > 0 && !needsDestruction(items_[0])) {
      size_ = 0;
    }
    while (size_ > 0) {
      Item* item = items_[--size_];
      if (!item->home_) {
        delete item;
      } else if (needsDestruction(item)) {
        item->Item::~Item();
      }
    }
    if (capacity_ > 0) {
      delete[] items_;
    }
    items_ = nullptr;
    capacity_ = 0;
  }

 private:
  static bool needsDestruction(const Item* item) {
    return !item->home_ || item->home_->itemsHoldMemory();
  }

  void take(XMLItemList& other) {
    items_ = std::exchange(other.items_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }

  void grow() {
    const std::uint32_t capacity = std::max<std::uint32_t>(4, 2 * size_);
    Item** larger = new Item*[capacity];
    std::copy(items_, items_ + size_, larger);
    if (capacity_ > 0) {
      delete[] items_;
    }
    items_ = larger;
    capacity_ = capacity;
  }

  Item** items_ = nullptr;
  std::uint32_t size_ = 0;
  // 0 while the array lies in a region: the list does not own it.
  std::uint32_t capacity_ = 0;
};

}  // namespace Zelvo
