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

XMLRegion::Blocks::~Blocks() {
  XMLBlockPool& pool = XMLBlockPool::getInstance();
  for (const Block& block : blocks_) {
    pool.give(block.data, block.bytes);
  }
}

void* XMLRegion::Blocks::allocateInNewBlock(std::size_t bytes) {
  blockBytes_ = std::clamp(2 * blockBytes_, kXMLRegionFirstBlock, kXMLRegionLargestBlock);
  const std::size_t size = std::max(blockBytes_, bytes);
  // A new block is aligned for every type.
  blocks_.push_back({XMLBlockPool::getInstance().take(size), size});
  next_ = blocks_.back().data + bytes;
  left_ = size - bytes;
  return blocks_.back().data;
}

std::wstring& XMLRegion::keep(std::wstring text) {
  return kept_.emplace_back(std::move(text));
}

std::string& XMLRegion::keep(std::string bytes) {
  return keptBytes_.emplace_front(std::move(bytes));
}

}  // namespace Zelvo
