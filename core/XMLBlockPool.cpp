/*
 * Recycles memory blocks between node trees under one mutex. give() records the size of the
 * returned tree, derives the bound from the remembered sizes and keeps what fits; take() hands out
 * a kept block of exactly the wanted size or allocates one.
 */
#include "core/XMLBlockPool.h"

#include <algorithm>
#include <iterator>

namespace Zelvo {

XMLBlockPool& XMLBlockPool::getInstance() {
  static auto* pool = new XMLBlockPool;  // never destroyed (see the header)
  return *pool;
}

XMLBlockPool::~XMLBlockPool() {
  for (const Block& block : kept_) {
    delete[] block.data;
  }
}

std::byte* XMLBlockPool::take(std::size_t bytes) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto at = kept_.rbegin(); at != kept_.rend(); ++at) {
      if (at->bytes == bytes) {
        std::byte* block = at->data;
        // base() of a reverse iterator points one element behind it, hence the std::next to erase
        // the block just found.
        kept_.erase(std::next(at).base());
        keptBytes_ -= bytes;
        return block;
      }
    }
  }
  return new std::byte[bytes];
}

void XMLBlockPool::give(std::span<const Block> tree) {
  std::size_t bytes = 0;
  for (const Block& block : tree) {
    bytes += block.bytes;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  treeBytes_[nextTree_] = bytes;
  nextTree_ = (nextTree_ + 1) % kRememberedTrees;
  // Taken after the new size is recorded, so a tree larger than the earlier ones raises the bound
  // for its own blocks.
  const std::size_t bound = boundBytes();
  trimTo(bound);
  for (const Block& block : tree) {
    if (keptBytes_ + block.bytes <= bound) {
      kept_.push_back(block);
      keptBytes_ += block.bytes;
    } else {
      delete[] block.data;
    }
  }
}

std::size_t XMLBlockPool::boundBytes() const {
  const std::size_t largest = *std::max_element(treeBytes_.begin(), treeBytes_.end());
  // A largest tree of 3 MiB gives 16 MiB, one of 40 MiB gives 40 MiB.
  return std::clamp(largest, kXMLBlockPoolBytes, kXMLBlockPoolMostBytes);
}

void XMLBlockPool::trimTo(std::size_t bound) {
  while (keptBytes_ > bound) {
    keptBytes_ -= kept_.back().bytes;
    delete[] kept_.back().data;
    kept_.pop_back();
  }
}

std::size_t XMLBlockPool::keptBytes() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return keptBytes_;
}

}  // namespace Zelvo
