#pragma once
// The memory of a node tree read from a file: its nodes, attributes, free
// texts, their lists and their texts are placed one after another in large
// blocks and released together, when the node the file was read into is
// cleared or destroyed; the blocks go back to the pool of the next reads
// (XMLBlockPool.h). Nothing placed here is released on its own, and
// nothing here is destroyed by the region. A file of bytes is copied here
// whole (copy), its texts seen where they lie and widened into the blocks
// when first seen as wide characters.
//
// The items placed here hold nothing but the region's memory until one of
// its nodes gets items, a list or a region of its own after reading (their
// texts' own strings are kept here, XMLString.h): until then the tree goes
// without destroying them one by one; after that it destroys them all.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <core/XMLBlockPool.h>
#include <core/XMLUnits.h>

namespace Zelvo {

class XMLRegion {
 public:
  XMLRegion() = default;
  XMLRegion(const XMLRegion&) = delete;
  XMLRegion& operator=(const XMLRegion&) = delete;
  ~XMLRegion();

  // Room for `bytes` at a multiple of `alignment`, a power of two no larger
  // than that of std::max_align_t.
  [[gnu::always_inline]] void* allocate(std::size_t bytes, std::size_t alignment) {
    return items_.allocate(bytes, alignment);
  }
  // The characters of `text`, in any of the reader's units (XMLUnits.h),
  // placed in the region as wide characters. Texts lie in blocks of their
  // own, so that the items, which are walked again when the tree goes, lie
  // close together.
  template <class Unit>
  [[gnu::always_inline]] std::wstring_view widen(std::basic_string_view<Unit> text) {
    if (text.empty()) {
      return {};
    }
    auto* place =
        static_cast<wchar_t*>(texts_.allocate(text.size() * sizeof(wchar_t), alignof(wchar_t)));
    widenXMLUnits(text, place);
    return {place, text.size()};
  }
  // A copy of `bytes` in the region's blocks, which the pool keeps for the
  // next reads: a file's bytes copied here cost no fresh pages when a file
  // of about the same size was read before.
  std::string_view copy(std::string_view bytes);
  // A string the region keeps, where it is, until the region goes: the tree
  // may see its characters, so it must not change once they are seen.
  std::wstring& keep(std::wstring text = {});
  // The same for bytes, which the tree sees as characters of their values.
  std::string& keep(std::string bytes);

  // Whether the items placed here must be destroyed one by one.
  bool itemsHoldMemory() const { return itemsHoldMemory_; }
  // Called when one of the nodes placed here is about to hold memory that
  // is not the region's.
  void noteItemsHoldMemory() { itemsHoldMemory_ = true; }

 private:
  using Block = XMLBlockPool::Block;

  // Blocks taken one after another, each listed in `taken` as it is taken.
  class Blocks {
   public:
    explicit Blocks(std::vector<Block>& taken) : taken_(taken) {}
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;

    // Rooms are taken in whole grains from the start of a block, so each
    // starts aligned for anything up to a grain. Inlined, so that the sizes
    // and alignments, known where it is called, fold into a few instructions.
    [[gnu::always_inline]] void* allocate(std::size_t bytes, std::size_t alignment) {
      const std::size_t skip =
          alignment > kGrain ? (0 - reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1) : 0;
      const std::size_t room = (bytes + kGrain - 1) & ~(kGrain - 1);
      if (room + skip > left_) {
        return allocateInNewBlock(room);
      }
      void* place = next_ + skip;
      next_ += skip + room;
      left_ -= skip + room;
      return place;
    }

   private:
    static constexpr std::size_t kGrain = alignof(void*);

    // Starts a block and takes `bytes` from its start; requests larger than
    // a block get one of their own.
    void* allocateInNewBlock(std::size_t bytes);

    std::vector<Block>& taken_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t blockBytes_ = 0;
  };

  // The blocks of both runs, given back to the pool together.
  std::vector<Block> blocks_;
  Blocks items_{blocks_};
  Blocks texts_{blocks_};
  // A deque, so that kept strings never move.
  std::deque<std::wstring> kept_;
  // A list, which allocates nothing while empty: a file of bytes keeps two.
  std::forward_list<std::string> keptBytes_;
  bool itemsHoldMemory_ = false;
};

}  // namespace Zelvo
