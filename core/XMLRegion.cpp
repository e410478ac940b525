#include "core/XMLRegion.h"

#include <algorithm>
#include <utility>

#include <core/XMLBlockPool.h>

namespace Zelvo {

namespace {

// Blocks start small, so that a small file costs little, and double up to a
// size at which the block count of a large file stays low.
constexpr std::size_t kXMLRegionFirstBlock = 16 << 10;
constexpr std::size_t kXMLRegionLargestBlock = XMLBlockPool::kLargestKeptBlock;

}  // namespace

XMLRegion::~XMLRegion() {
  if (!blocks_.empty()) {
    XMLBlockPool::getInstance().give(blocks_);
  }
}

void* XMLRegion::Blocks::allocateInNewBlock(std::size_t bytes) {
  blockBytes_ = std::clamp(2 * blockBytes_, kXMLRegionFirstBlock, kXMLRegionLargestBlock);
  const std::size_t size = std::max(blockBytes_, bytes);
  // A new block is aligned for every type.
  std::byte* block = XMLBlockPool::getInstance().take(size);
  taken_.push_back({block, size});
  next_ = block + bytes;
  left_ = size - bytes;
  return block;
}

std::wstring& XMLRegion::keep(std::wstring text) {
  return kept_.emplace_back(std::move(text));
}

std::string& XMLRegion::keep(std::string bytes) {
  return keptBytes_.emplace_front(std::move(bytes));
}

}  // namespace Zelvo
