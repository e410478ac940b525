#pragma once
// Textures as the sampler reads them: every level as rows of 32-bit
// 0xAARRGGBB texels. A8R8G8B8 and X8R8G8B8 levels are read in place; every
// other format (16-bit colours, luminance, alpha, floats, DXT blocks) is
// converted once and kept until the image changes (Image::stamp). The
// lower levels of automatic mip chains are built here, from level 0, when
// a sampler asks for them.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <platform/d3d9/kernels/TexelCells.h>
#include <platform/d3d9/kernels/VisibleColumns.h>
#include <platform/d3d9/kernels/VisibleOutline.h>
#include <platform/d3d9/state/DrawCall.h>

namespace platform::d3d9 {

struct TexelChain {
  std::vector<TexelLevel> levels;  // most detailed first; empty: nothing to sample
  std::uint32_t alphaOr = 0;       // 0xFF000000 for X8R8G8B8 read in place: its alpha reads as 1
};

// Levels as floats per texel, for shading routines that keep float
// precision: formats wider than 8 bits a channel, signed and float
// formats, and the faces of cube textures. R32F, G32R32F and
// A32B32G32R32F levels are read in place, one, two or four floats a texel
// (the channels after them read as 1); others are converted to red,
// green, blue, alpha (missing channels read as 1, alpha-only formats'
// colour as 0, as decodeTexel reads them).
struct FloatLevel {
  const float* texels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;     // texels from one row to the next
  int channels = 4;  // floats a texel
};

struct FloatChain {
  std::vector<FloatLevel> levels;  // most detailed first; empty: nothing to sample
};

// Whether sampling a format as 32-bit words would lose what it holds.
bool needsFloatTexels(const FormatInfo& info);

class TextureCache {
 public:
  // The levels of face 0 (slice 0 of a volume). `mips`: an automatic chain
  // gets its lower levels too. Formats the sampler cannot read (depth,
  // bump-map luminance) give an empty chain. The chain (the object, and
  // the levels it lists) stays valid until trim(), however often the same
  // texture is asked for in between.
  const TexelChain& chain(const TextureView& texture, bool mips);
  // The cells (TexelCells.h) of each level of chain(texture, mips), for
  // bilinear sampling that wraps or clamps each axis as asked; levels of
  // more than kCellTexels texels have none. Made once per change of the
  // texture and kept, like the chain, until trim().
  const std::vector<TexelCells>& cells(const TextureView& texture, bool mips, bool wrapU,
                                       bool wrapV);
  // The visible columns (VisibleColumns.h) of every row of each level of
  // chain(texture, mips), by level; null for levels of more than
  // kCellTexels texels. Made and kept as the cells are.
  const std::vector<const VisibleColumns*>& visibleColumns(const TextureView& texture, bool mips);
  // The visible outline (VisibleOutline.h) of each level of
  // chain(texture, mips), by level; found and kept with the visible
  // columns.
  const std::vector<VisibleOutline>& visibleOutlines(const TextureView& texture, bool mips);
  // The same as floats, for any face; automatic lower levels are the 2 x 2
  // mean in floats.
  const FloatChain& floatChain(const TextureView& texture, UINT face, bool mips);

  // Drops converted textures not used recently once the cache holds more
  // than its budget. Called between draws.
  void trim();
  // Drops what was made from a texture's images (`count` of them, face-major
  // as TextureView lists them) before they go: a texture freed and made
  // again on every device reset would otherwise leave its copies behind
  // until the budget is full.
  void forget(const Image* images, std::size_t count);
  // Converted texels, cell words and visible columns' and outlines' words
  // held, a float counting as one.
  std::size_t heldWords() const { return held_; }

 private:
  // The cells of a chain for one way of addressing.
  struct CellSet {
    bool built = false;
    std::vector<std::uint32_t> storage;
    std::vector<TexelCells> levels;
  };

  // The visible columns of a chain's small levels, and every level's
  // outline.
  struct VisibleSet {
    bool built = false;
    std::vector<VisibleColumns> storage;
    std::vector<const VisibleColumns*> levels;
    std::vector<VisibleOutline> outlines;
  };

  struct Entry {
    std::vector<std::uint64_t> stamps;  // of the source levels converted
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool mips = false;
    std::vector<std::uint32_t> storage;
    TexelChain chain;
    std::array<CellSet, 4> cells;  // by wrapU + 2 wrapV
    VisibleSet visible;
    std::uint64_t lastUse = 0;
  };

  struct FloatEntry {
    std::vector<std::uint64_t> stamps;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    bool mips = false;
    std::vector<float> storage;
    FloatChain chain;
    std::uint64_t lastUse = 0;
  };

  template <class E>
  static bool current(const E& entry, const TextureView& texture, UINT face, bool mips);
  // The texture's entry, current; null when the sampler cannot read it.
  Entry* entry(const TextureView& texture, bool mips);
  void rebuild(Entry& entry, const TextureView& texture, bool mips);
  void build(CellSet& cells, const TexelChain& chain, bool wrapU, bool wrapV);
  // The texture's visible set, built; null when the sampler cannot read it.
  const VisibleSet* visible(const TextureView& texture, bool mips);
  static void build(VisibleSet& visible, const TexelChain& chain);
  static std::size_t visibleWords(const VisibleSet& visible);
  static std::size_t words(const Entry& entry);
  void rebuild(FloatEntry& entry, const TextureView& texture, UINT face, bool mips);
  std::size_t held() const;

  std::unordered_map<const Image*, Entry> entries_;
  // The entry found last: a draw asks for its texture's chain, then its
  // cells, with one lookup. Null after trim() has dropped any entry.
  const Image* lastImage_ = nullptr;
  Entry* last_ = nullptr;
  std::unordered_map<const Image*, FloatEntry> floatEntries_;
  std::uint64_t clock_ = 0;
  std::size_t held_ = 0;  // converted texels and cell words in all entries, a float counting as one
  std::uint64_t lastSweep_ = 0;
};

// Converts one row of `count` texels of `info`'s format (not compressed)
// to 0xAARRGGBB, as decodeTexel would read them.
void convertRow(const FormatInfo& info, const std::uint8_t* texels, int count, std::uint32_t* out);

}  // namespace platform::d3d9
