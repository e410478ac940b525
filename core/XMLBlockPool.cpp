#include "core/XMLBlockPool.h"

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
        kept_.erase(std::next(at).base());
        keptBytes_ -= bytes;
        return block;
      }
    }
  }
  return new std::byte[bytes];
}

void XMLBlockPool::give(std::byte* block, std::size_t bytes) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (bytes <= kLargestKeptBlock && keptBytes_ + bytes <= kXMLBlockPoolBytes) {
      kept_.push_back({block, bytes});
      keptBytes_ += bytes;
      return;
    }
  }
  delete[] block;
}

std::size_t XMLBlockPool::keptBytes() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return keptBytes_;
}

}  // namespace Zelvo
