#pragma once
// Blocks of node-tree memory kept for the next read. A region gives its
// blocks back, all at once, when its node is cleared or destroyed, and the
// next read takes them again instead of asking the system for fresh memory,
// whose pages the system would have to map and fault in once more on every
// read.
//
// The pool keeps blocks of every size regions ask for, as many bytes as the
// largest of the latest trees given back took (kRememberedTrees of them), so
// that a tree read again and again finds all its blocks; at least
// kXMLBlockPoolBytes, so that small files never wait for fresh pages, and
// never more than kXMLBlockPoolMostBytes, which holds the tree of a 100 MB
// file of bytes with the bytes themselves. What is beyond goes back to the
// system at once, as do the blocks kept for a large tree once the latest
// trees are all smaller. Any thread may take and give.

#include <array>
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

namespace Zelvo {

class XMLBlockPool {
 public:
  // Bytes of blocks kept at least and at most, and the size a region's
  // blocks grow to: larger ones are its rooms for one large piece (a file's
  // bytes, a long list), taken in multiples of it so that a read of about
  // the same size finds them again.
  static constexpr std::size_t kXMLBlockPoolBytes = std::size_t{16} << 20;
  static constexpr std::size_t kXMLBlockPoolMostBytes = std::size_t{1} << 30;
  static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
  // How many of the latest trees given back set the bytes kept.
  static constexpr std::size_t kRememberedTrees = 8;

  struct Block {
    std::byte* data;
    std::size_t bytes;
  };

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
  // Gives back the blocks of one tree, each one take() returned for its
  // size.
  void give(std::span<const Block> tree);
  // Bytes of the blocks kept now.
  std::size_t keptBytes();

 private:
  // The bytes kept at most, for the latest trees given back.
  std::size_t boundBytes() const;
  // Returns kept blocks to the system until no more than `bound` bytes are kept.
  void trimTo(std::size_t bound);

  std::mutex mutex_;
  std::vector<Block> kept_;
  std::size_t keptBytes_ = 0;
  // The bytes of the latest trees given back, the oldest replaced first.
  std::array<std::size_t, kRememberedTrees> treeBytes_{};
  std::size_t nextTree_ = 0;
};

}  // namespace Zelvo
