/*
 * Checks how XMLBlockPool keeps the memory blocks of XML trees for later trees: which block a
 * request gets, how many bytes stay kept, and how long a large tree's share is held. Blocks are
 * taken one at a time but given back a tree at a time, and that grouping affects how much is kept,
 * so the helpers separate a block given alone from many given together. The last test follows the
 * same path through XMLNode, whose loading and clearing use the shared pool.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLBlockPool.h>
#include <core/XMLNode.h>
#include <tests/core/LogsOff.h>

namespace {

using Zelvo::XMLBlockPool;

constexpr std::size_t kSmallBlock = std::size_t{16} << 10;
constexpr std::size_t kLargest = XMLBlockPool::kLargestBlock;

// Gives `block` back as a tree of its own.
void giveAlone(XMLBlockPool& pool, std::byte* block, std::size_t bytes) {
  // Even a single block counts as a whole tree, so each call also adds one to the trees the pool
  // remembers.
  const XMLBlockPool::Block tree[] = {{block, bytes}};
  pool.give(tree);
}

// Takes `count` blocks of `bytes` and gives them back as one tree.
void giveTree(XMLBlockPool& pool, std::size_t count, std::size_t bytes) {
  std::vector<XMLBlockPool::Block> tree;
  for (std::size_t i = 0; i < count; ++i) {
    // All blocks are taken before any is given, so a tree never reuses its own.
    tree.push_back({pool.take(bytes), bytes});
  }
  pool.give(tree);
}

TEST(XMLBlockPool, AGivenBlockIsTakenAgainForItsSizeOnly) {
  XMLBlockPool pool;
  std::byte* block = pool.take(kSmallBlock);
  giveAlone(pool, block, kSmallBlock);
  EXPECT_EQ(pool.keptBytes(), kSmallBlock);
  // The kept 16 KiB block must not serve a request for 32 KiB, and stays kept for the next request
  // of its own size.
  std::byte* larger = pool.take(2 * kSmallBlock);
  EXPECT_NE(larger, block);
  EXPECT_EQ(pool.take(kSmallBlock), block);
  EXPECT_EQ(pool.keptBytes(), 0u);
  giveAlone(pool, block, kSmallBlock);
  giveAlone(pool, larger, 2 * kSmallBlock);
  EXPECT_EQ(pool.keptBytes(), 3 * kSmallBlock);
}

TEST(XMLBlockPool, KeepsNoMoreThanItsBound) {
  constexpr std::size_t kMost = XMLBlockPool::kXMLBlockPoolMostBytes;
  const struct {
    const char* what;
    std::size_t blockBytes;
    std::size_t blocks;
    bool oneTree;
    std::size_t kept;
  } cases[] = {
      {"blocks within the bound", kLargest, 4, false, 4 * kLargest},
      {"more than the bound holds, a tree each", kLargest, 40, false,
       XMLBlockPool::kXMLBlockPoolBytes},
      {"one tree larger than the least bound", kLargest, 40, true, 40 * kLargest},
      {"one tree larger than the most kept", kLargest, kMost / kLargest + 8, true, kMost},
      {"blocks above the largest", 2 * kLargest, 2, true, 4 * kLargest},
  };
  for (const auto& c : cases) {
    XMLBlockPool pool;
    if (c.oneTree) {
      giveTree(pool, c.blocks, c.blockBytes);
    } else {
      // Taking everything first gives 40 distinct blocks. Taking and giving in turn would pass one
      // block round and never reach the bound.
      std::vector<std::byte*> taken;
      for (std::size_t i = 0; i < c.blocks; ++i) {
        taken.push_back(pool.take(c.blockBytes));
      }
      for (std::byte* block : taken) {
        giveAlone(pool, block, c.blockBytes);
      }
    }
    EXPECT_EQ(pool.keptBytes(), c.kept) << c.what;
  }
}

TEST(XMLBlockPool, KeepsALargeTreesBlocksUntilTheLatestTreesAreAllSmaller) {
  constexpr std::size_t kLargeTree = 40;
  XMLBlockPool pool;
  giveTree(pool, kLargeTree, kLargest);
  // Read again, the large tree finds all its blocks.
  giveTree(pool, kLargeTree, kLargest);
  EXPECT_EQ(pool.keptBytes(), kLargeTree * kLargest);
  // The large tree itself is one of the remembered trees, so it outlasts kRememberedTrees - 1
  // small ones. The next small tree pushes it out, and the kept bytes fall to the ordinary bound.
  for (std::size_t i = 1; i < XMLBlockPool::kRememberedTrees; ++i) {
    giveTree(pool, 1, kSmallBlock);
    EXPECT_EQ(pool.keptBytes(), kLargeTree * kLargest) << i << " small trees";
  }
  giveTree(pool, 1, kSmallBlock);
  EXPECT_EQ(pool.keptBytes(), XMLBlockPool::kXMLBlockPoolBytes);
}

// A node file of `objects` elements, one byte a character or UTF-16LE with
// its mark.
std::vector<std::uint8_t> nodeFile(int objects, bool utf16) {
  std::string text = "<LEVEL NAME=\"Pool\">";
  for (int i = 0; i < objects; ++i) {
    const std::string n = std::to_string(i);
    text += "<OBJECT NAME=\"object_" + n + "\" POSITION=\"" + n + " 7\">text " + n + "</OBJECT>";
  }
  text += "</LEVEL>";
  std::vector<std::uint8_t> bytes;
  if (utf16) {
    bytes = {0xFF, 0xFE};
  }
  for (const char c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    if (utf16) {
      // The text is plain ASCII, so a zero after each byte makes it UTF-16LE: "<" becomes 3C 00.
      bytes.push_back(0);
    }
  }
  return bytes;
}

TEST(XMLBlockPool, AClearedTreesBlocksServeTheNextReadOfTheSameTree) {
  const testing_support::LogsOff logsOff;
  XMLBlockPool& pool = XMLBlockPool::getInstance();
  // The larger file's bytes need a block above the largest.
  for (const auto& [objects, utf16] :
       {std::pair{2000, false}, std::pair{2000, true}, std::pair{20000, false}}) {
    SCOPED_TRACE(std::to_string(objects) + (utf16 ? " UTF-16" : " one byte a character"));
    const std::vector<std::uint8_t> file = nodeFile(objects, utf16);
    // Stays loaded throughout, as the reference that the third tree is compared with.
    Zelvo::XMLNode first;
    ASSERT_TRUE(first.loadFileBytes(std::span(file)));
    Zelvo::XMLNode second;
    ASSERT_TRUE(second.loadFileBytes(std::span(file)));
    // The pool is shared and may already hold blocks, so the test measures differences from this
    // point. Both trees are loaded by now, and the change that follows comes from clear() alone.
    const std::size_t keptBefore = pool.keptBytes();
    second.clear();
    const std::size_t given = pool.keptBytes() - keptBefore;
    EXPECT_GT(given, 0u);
    Zelvo::XMLNode third;
    ASSERT_TRUE(third.loadFileBytes(std::span(file)));
    // Back at the earlier sum: the third read took from the pool as many bytes as the second tree
    // gave.
    EXPECT_EQ(pool.keptBytes(), keptBefore);
    EXPECT_EQ(third.countChildren(L"OBJECT"), static_cast<unsigned int>(objects));
    EXPECT_EQ(third.getChild(L"OBJECT", objects - 1)->getAttribute(L"NAME")->getValue(),
              first.getChild(L"OBJECT", objects - 1)->getAttribute(L"NAME")->getValue());
  }
}

}  // namespace
