#pragma once
// Blocks of node-tree memory kept for the next read. A region gives its
// blocks back when its node is cleared or destroyed, and the next read takes
// them again instead of asking the system for fresh memory, whose pages the
// system would have to map and fault in once more on every read of a small
// file. The pool keeps blocks of the sizes regions ask for most, up to
// kXMLBlockPoolBytes in all; what is beyond goes back to the system at once.
// Any thread may take and give.

#include <cstddef>
#include <mutex>
#include <vector>

namespace Zelvo {

class XMLBlockPool {
 public:
  // Bytes of blocks kept at most, and the largest block kept: larger ones
  // are a region's rare rooms for a single large text.
  static constexpr std::size_t kXMLBlockPoolBytes = std::size_t{16} << 20;
  static constexpr std::size_t kLargestKeptBlock = std::size_t{1} << 20;

  // The program's pool, built on first use and never destroyed: regions of
  // nodes that outlive every other static object still give back to it.
  static XMLBlockPool& getInstance();

  XMLBlockPool() = default;
  XMLBlockPool(const XMLBlockPool&) = delete;
  XMLBlockPool& operator=(const XMLBlockPool&) = delete;
  ~XMLBlockPool();

  // A block of `bytes`, kept or new, aligned for every fundamental type;
  // its contents are undefined.
  std::byte* take(std::size_t bytes);
  // Gives back a block that take() returned for `bytes`.
  void give(std::byte* block, std::size_t bytes);
  // Bytes of the blocks kept now.
  std::size_t keptBytes();

 private:
  struct Block {
    std::byte* data;
    std::size_t bytes;
  };

  std::mutex mutex_;
  std::vector<Block> kept_;
  std::size_t keptBytes_ = 0;
};

}  // namespace Zelvo
