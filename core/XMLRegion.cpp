#include "core/XMLRegion.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <core/XMLBlockPool.h>

namespace Zelvo {

namespace {

// Blocks start small, so that a small file costs little, and double up to a
// size at which the block count of a large file stays low.
constexpr std::size_t kXMLRegionFirstBlock = 16 << 10;
constexpr std::size_t kXMLRegionLargestBlock = XMLBlockPool::kLargestBlock;

}  // namespace

XMLRegion::~XMLRegion() {
  if (!blocks_.empty()) {
    XMLBlockPool::getInstance().give(blocks_);
  }
}

void* XMLRegion::Blocks::allocateInNewBlock(std::size_t bytes) {
  blockBytes_ = std::clamp(2 * blockBytes_, kXMLRegionFirstBlock, kXMLRegionLargestBlock);
  // A room larger than the largest block is a block of its own, in whole
  // largest blocks, which the pool hands to a room of about the same size
  // again.
  const std::size_t size =
      bytes <= kXMLRegionLargestBlock
          ? std::max(blockBytes_, bytes)
          : (bytes + kXMLRegionLargestBlock - 1) / kXMLRegionLargestBlock * kXMLRegionLargestBlock;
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

std::string_view XMLRegion::copy(std::string_view bytes) {
  if (bytes.empty()) {
    return {};
  }
  auto* place = static_cast<char*>(texts_.allocate(bytes.size(), 1));
  std::memcpy(place, bytes.data(), bytes.size());
  return {place, bytes.size()};
}

std::string& XMLRegion::keep(std::string bytes) {
  return keptBytes_.emplace_front(std::move(bytes));
}

}  // namespace Zelvo
