#pragma once
// The items the tree builder has read for the elements still open, the
// latest last: each element takes its own off the top once it ends
// (XMLReader.cpp). A push is a store and a compare, inlined where an item is
// read; the stack grows rarely, as the deepest element's items need room.

#include <algorithm>
#include <cstddef>
#include <memory>

namespace Zelvo {

template <class Item>
class XMLItemStack {
 public:
  XMLItemStack() = default;
  XMLItemStack(const XMLItemStack&) = delete;
  XMLItemStack& operator=(const XMLItemStack&) = delete;

  std::size_t size() const { return size_; }
  // The items from `position` on.
  Item* const* from(std::size_t position) const { return items_.get() + position; }

  void push(Item* item) {
    if (size_ == capacity_) {
      grow();
    }
    items_[size_++] = item;
  }
  // Takes the items from `position` on off the stack; they stay where they
  // are until the next push.
  void popTo(std::size_t position) { size_ = position; }

 private:
  void grow() {
    const std::size_t capacity = std::max<std::size_t>(64, 2 * capacity_);
    auto larger = std::make_unique_for_overwrite<Item*[]>(capacity);
    std::copy(items_.get(), items_.get() + size_, larger.get());
    items_ = std::move(larger);
    capacity_ = capacity;
  }

  std::unique_ptr<Item*[]> items_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace Zelvo
