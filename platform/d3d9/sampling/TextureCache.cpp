#include "platform/d3d9/sampling/TextureCache.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <platform/d3d9/formats/DxtDecoder.h>
#include <platform/d3d9/kernels/PixelMath.h>

namespace platform::d3d9 {
namespace {

// Converted texels and cells kept at most (256 MB), and textures remembered.
constexpr std::size_t kBudget = std::size_t{64} << 20;
constexpr std::size_t kMaxEntries = 4096;

// Floats a texel of a format the float chain reads in place; 0 for others.
int floatsInPlace(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R32F:
      return 1;
    case D3DFMT_G32R32F:
      return 2;
    case D3DFMT_A32B32G32R32F:
      return 4;
    default:
      return 0;
  }
}

bool readInPlace(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

bool sampleable(const FormatInfo& info) {
  return info.kind == FormatKind::Color || info.kind == FormatKind::Compressed;
}

std::uint64_t readWord(const std::uint8_t* texel, int bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, texel, static_cast<std::size_t>(bytes));  // little-endian host
  return word;
}

// round(raw * 255 / max) for an unsigned channel of `bits` bits.
std::uint32_t widen(std::uint64_t word, Channel c) {
  const std::uint64_t max = (std::uint64_t{1} << c.bits) - 1;
  const std::uint64_t raw = (word >> c.shift) & max;
  if (c.bits == 8) {
    return static_cast<std::uint32_t>(raw);
  }
  return static_cast<std::uint32_t>((raw * 510 + max) / (2 * max));
}

TexelLevel levelOf(const std::uint32_t* texels, int width, int height) {
  return {texels, width, height, width};
}

// One level of an automatic chain from the level above: each texel the
// rounded mean of the 2x2 texels it covers (a side of 1 repeats its texel).
void halve(const TexelLevel& from, std::uint32_t* to, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const int y0 = std::min(2 * y, from.height - 1);
    const int y1 = std::min(2 * y + 1, from.height - 1);
    const std::uint32_t* row0 = from.texels + static_cast<std::ptrdiff_t>(y0) * from.pitch;
    const std::uint32_t* row1 = from.texels + static_cast<std::ptrdiff_t>(y1) * from.pitch;
    for (int x = 0; x < width; ++x) {
      const int x0 = std::min(2 * x, from.width - 1);
      const int x1 = std::min(2 * x + 1, from.width - 1);
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = channel(row0[x0], shift) + channel(row0[x1], shift) +
                                  channel(row1[x0], shift) + channel(row1[x1], shift);
        out |= ((sum + 2) >> 2) << shift;
      }
      to[static_cast<std::ptrdiff_t>(y) * width + x] = out;
    }
  }
}

void convertCompressed(const Image& image, std::uint32_t* out) {
  const int width = static_cast<int>(image.width());
  const int height = static_cast<int>(image.height());
  std::uint32_t block[16];
  for (int by = 0; by < height; by += 4) {
    for (int bx = 0; bx < width; bx += 4) {
      decodeDxtBlock(image.format(), image.at(static_cast<UINT>(bx), static_cast<UINT>(by)), block);
      for (int y = by; y < std::min(by + 4, height); ++y) {
        for (int x = bx; x < std::min(bx + 4, width); ++x) {
          out[static_cast<std::ptrdiff_t>(y) * width + x] = block[(y - by) * 4 + (x - bx)];
        }
      }
    }
  }
}

// The float chain's counterpart of the above: 2 x 2 means in floats.
void halve(const FloatLevel& from, float* to, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const int y0 = std::min(2 * y, from.height - 1);
    const int y1 = std::min(2 * y + 1, from.height - 1);
    for (int x = 0; x < width; ++x) {
      const int x0 = std::min(2 * x, from.width - 1);
      const int x1 = std::min(2 * x + 1, from.width - 1);
      const auto at = [&](int tx, int ty) {
        return from.texels + from.channels * (static_cast<std::ptrdiff_t>(ty) * from.pitch + tx);
      };
      const float* t[4] = {at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)};
      float* out = to + 4 * (static_cast<std::ptrdiff_t>(y) * width + x);
      for (int c = 0; c < 4; ++c) {
        out[c] = c < from.channels ? 0.25f * (t[0][c] + t[1][c] + t[2][c] + t[3][c]) : 1.0f;
      }
    }
  }
}

void convertImage(const Image& image, float* out) {
  const int width = static_cast<int>(image.width());
  const int height = static_cast<int>(image.height());
  if (image.info().isBlock()) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * height);
    convertCompressed(image, words.data());
    for (std::size_t i = 0; i < words.size(); ++i) {
      colorToRgba(words[i], out + 4 * i);
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* texel = image.at(0, static_cast<UINT>(y));
    for (int x = 0; x < width; ++x, texel += image.info().bytes, out += 4) {
      decodeTexel(image.info(), texel, out);
    }
  }
}

void convertImage(const Image& image, std::uint32_t* out) {
  if (image.info().isBlock()) {
    convertCompressed(image, out);
    return;
  }
  const int width = static_cast<int>(image.width());
  for (UINT y = 0; y < image.height(); ++y) {
    convertRow(image.info(), image.at(0, y), width, out + static_cast<std::ptrdiff_t>(y) * width);
  }
}

}  // namespace

void convertRow(const FormatInfo& info, const std::uint8_t* texels, int count, std::uint32_t* out) {
  if (info.encoding != Encoding::UNorm) {
    // Signed and float formats are rare as textures here: the general
    // decoder, clamped to 0..1.
    for (int i = 0; i < count; ++i) {
      float rgba[4];
      decodeTexel(info, texels + static_cast<std::ptrdiff_t>(i) * info.bytes, rgba);
      out[i] = rgbaToArgb(rgba);
    }
    return;
  }
  const std::uint32_t missing = info.alphaOnly ? 0 : 255;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t word =
        readWord(texels + static_cast<std::ptrdiff_t>(i) * info.bytes, info.bytes);
    const std::uint32_t r = info.red.bits ? widen(word, info.red) : missing;
    const std::uint32_t g = info.luminance    ? r
                            : info.green.bits ? widen(word, info.green)
                                              : missing;
    const std::uint32_t b = info.luminance ? r : info.blue.bits ? widen(word, info.blue) : missing;
    const std::uint32_t a = info.alpha.bits ? widen(word, info.alpha) : 255;
    out[i] = packArgb(a, r, g, b);
  }
}

bool needsFloatTexels(const FormatInfo& info) {
  if (info.kind != FormatKind::Color) {
    return false;
  }
  if (info.encoding != Encoding::UNorm) {
    return true;
  }
  for (const Channel& c : {info.red, info.green, info.blue, info.alpha}) {
    if (c.bits > 8) {
      return true;
    }
  }
  return false;
}

template <class E>
bool TextureCache::current(const E& entry, const TextureView& texture, UINT face, bool mips) {
  // An entry with automatic levels serves a sampler that wants none: it
  // is the same level 0 and more. Never the other way round, and never
  // shrunk, since samplers of the same draw may hold on to it.
  const Image& top = texture.image(face, 0);
  if (entry.format != top.format() || (mips && !entry.mips) ||
      entry.stamps.size() != texture.levels || entry.chain.levels.empty() ||
      entry.chain.levels[0].width != static_cast<int>(top.width()) ||
      entry.chain.levels[0].height != static_cast<int>(top.height())) {
    return false;
  }
  for (UINT level = 0; level < texture.levels; ++level) {
    if (entry.stamps[level] != texture.image(face, level).stamp()) {
      return false;
    }
  }
  return true;
}

void TextureCache::rebuild(Entry& entry, const TextureView& texture, bool mips) {
  const Image& top = texture.image(0, 0);
  const bool inPlace = readInPlace(top.format());
  entry.format = top.format();
  entry.mips = mips;
  entry.stamps.resize(texture.levels);
  for (UINT level = 0; level < texture.levels; ++level) {
    entry.stamps[level] = texture.image(0, level).stamp();
  }
  // The levels to make: the texture's own, or a full chain from level 0.
  const UINT count = mips ? fullMipCount(top.width(), top.height()) : texture.levels;
  std::size_t texels = 0;
  for (UINT level = 0; level < count; ++level) {
    const bool stored = level < texture.levels;
    if (!(inPlace && stored)) {
      texels +=
          static_cast<std::size_t>(mipSize(top.width(), level)) * mipSize(top.height(), level);
    }
  }
  for (CellSet& cells : entry.cells) {
    held_ -= cells.storage.size();
    cells = {};
  }
  held_ -= visibleWords(entry.visible);
  entry.visible = {};
  held_ = held_ - entry.storage.size() + texels;
  entry.storage.assign(texels, 0);
  entry.chain.levels.clear();
  entry.chain.alphaOr = top.format() == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0;
  std::uint32_t* next = entry.storage.data();
  for (UINT level = 0; level < count; ++level) {
    const int width = static_cast<int>(mipSize(top.width(), level));
    const int height = static_cast<int>(mipSize(top.height(), level));
    if (level < texture.levels) {
      const Image& image = texture.image(0, level);
      if (inPlace) {
        entry.chain.levels.push_back({reinterpret_cast<const std::uint32_t*>(image.bits()), width,
                                      height, static_cast<int>(image.rowPitch() / 4)});
        continue;
      }
      convertImage(image, next);
    } else {
      halve(entry.chain.levels.back(), next, width, height);
      if (entry.chain.alphaOr) {
        // Built levels hold the alpha the in-place level 0 only implies.
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(width) * height; ++i) {
          next[i] |= entry.chain.alphaOr;
        }
      }
    }
    entry.chain.levels.push_back(levelOf(next, width, height));
    next += static_cast<std::ptrdiff_t>(width) * height;
  }
}

void TextureCache::rebuild(FloatEntry& entry, const TextureView& texture, UINT face, bool mips) {
  const Image& top = texture.image(face, 0);
  const int channels = floatsInPlace(top.format());
  const bool inPlace = channels > 0;
  entry.format = top.format();
  entry.mips = mips;
  entry.stamps.resize(texture.levels);
  for (UINT level = 0; level < texture.levels; ++level) {
    entry.stamps[level] = texture.image(face, level).stamp();
  }
  const UINT count = mips ? fullMipCount(top.width(), top.height()) : texture.levels;
  std::size_t floats = 0;
  for (UINT level = 0; level < count; ++level) {
    if (!(inPlace && level < texture.levels)) {
      floats +=
          4 * static_cast<std::size_t>(mipSize(top.width(), level)) * mipSize(top.height(), level);
    }
  }
  held_ = held_ - entry.storage.size() + floats;
  entry.storage.assign(floats, 0.0f);
  entry.chain.levels.clear();
  float* next = entry.storage.data();
  for (UINT level = 0; level < count; ++level) {
    const int width = static_cast<int>(mipSize(top.width(), level));
    const int height = static_cast<int>(mipSize(top.height(), level));
    if (level < texture.levels) {
      const Image& image = texture.image(face, level);
      if (inPlace) {
        entry.chain.levels.push_back(
            {reinterpret_cast<const float*>(image.bits()), width, height,
             static_cast<int>(image.rowPitch() / (4 * static_cast<UINT>(channels))), channels});
        continue;
      }
      convertImage(image, next);
    } else {
      halve(entry.chain.levels.back(), next, width, height);
    }
    entry.chain.levels.push_back({next, width, height, width, 4});
    next += 4 * static_cast<std::ptrdiff_t>(width) * height;
  }
}

TextureCache::Entry* TextureCache::entry(const TextureView& texture, bool mips) {
  if (!texture || texture.faces == 0 || !sampleable(texture.image(0, 0).info())) {
    return nullptr;
  }
  const bool buildMips = mips && texture.autoGenMipMap;
  const Image* image = &texture.image(0, 0);
  if (!last_ || lastImage_ != image) {
    last_ = &entries_[image];
    lastImage_ = image;
  }
  Entry& entry = *last_;
  entry.lastUse = ++clock_;
  if (!current(entry, texture, 0, buildMips)) {
    rebuild(entry, texture, buildMips);
  }
  return &entry;
}

const TexelChain& TextureCache::chain(const TextureView& texture, bool mips) {
  static const TexelChain kNothing;
  const Entry* found = entry(texture, mips);
  return found ? found->chain : kNothing;
}

const std::vector<TexelCells>& TextureCache::cells(const TextureView& texture, bool mips,
                                                   bool wrapU, bool wrapV) {
  static const std::vector<TexelCells> kNone;
  Entry* found = entry(texture, mips);
  if (!found) {
    return kNone;
  }
  CellSet& set =
      found->cells[static_cast<std::size_t>(wrapU) + 2 * static_cast<std::size_t>(wrapV)];
  if (!set.built) {
    // A set is empty until built: rebuilding the texture empties it.
    build(set, found->chain, wrapU, wrapV);
    held_ += set.storage.size();
  }
  return set.levels;
}

void TextureCache::build(CellSet& cells, const TexelChain& chain, bool wrapU, bool wrapV) {
  std::size_t words = 0;
  for (const TexelLevel& level : chain.levels) {
    if (takesCells(level.width, level.height)) {
      words += cellWords(level.width, level.height);
    }
  }
  cells.storage.resize(words);
  cells.levels.clear();
  std::uint32_t* next = cells.storage.data();
  for (const TexelLevel& level : chain.levels) {
    if (!takesCells(level.width, level.height)) {
      cells.levels.emplace_back();
      continue;
    }
    cells.levels.push_back(buildCells(level, wrapU, wrapV, next));
    next += cellWords(level.width, level.height);
  }
  cells.built = true;
}

const TextureCache::VisibleSet* TextureCache::visible(const TextureView& texture, bool mips) {
  Entry* found = entry(texture, mips);
  if (!found) {
    return nullptr;
  }
  if (!found->visible.built) {
    build(found->visible, found->chain);
    held_ += visibleWords(found->visible);
  }
  return &found->visible;
}

const std::vector<const VisibleColumns*>& TextureCache::visibleColumns(const TextureView& texture,
                                                                       bool mips) {
  static const std::vector<const VisibleColumns*> kNone;
  const VisibleSet* set = visible(texture, mips);
  return set ? set->levels : kNone;
}

const std::vector<VisibleOutline>& TextureCache::visibleOutlines(const TextureView& texture,
                                                                 bool mips) {
  static const std::vector<VisibleOutline> kNone;
  const VisibleSet* set = visible(texture, mips);
  return set ? set->outlines : kNone;
}

void TextureCache::build(VisibleSet& visible, const TexelChain& chain) {
  std::size_t rows = 0;
  for (const TexelLevel& level : chain.levels) {
    if (takesCells(level.width, level.height)) {
      rows += static_cast<std::size_t>(level.height);
    }
  }
  visible.storage.resize(rows);
  visible.levels.clear();
  visible.outlines.clear();
  VisibleColumns* next = visible.storage.data();
  for (const TexelLevel& level : chain.levels) {
    visible.outlines.push_back(findVisibleOutline(level));
    if (!takesCells(level.width, level.height)) {
      visible.levels.push_back(nullptr);
      continue;
    }
    findVisibleColumns(level, next);
    visible.levels.push_back(next);
    next += level.height;
  }
  visible.built = true;
}

const FloatChain& TextureCache::floatChain(const TextureView& texture, UINT face, bool mips) {
  static const FloatChain kNothing;
  if (!texture || face >= texture.faces || !sampleable(texture.image(face, 0).info())) {
    return kNothing;
  }
  const bool buildMips = mips && texture.autoGenMipMap;
  FloatEntry& entry = floatEntries_[&texture.image(face, 0)];
  entry.lastUse = ++clock_;
  if (!current(entry, texture, face, buildMips)) {
    rebuild(entry, texture, face, buildMips);
  }
  return entry.chain;
}

std::size_t TextureCache::visibleWords(const VisibleSet& visible) {
  return (visible.storage.size() * sizeof(VisibleColumns) +
          visible.outlines.size() * sizeof(VisibleOutline)) /
         sizeof(std::uint32_t);
}

std::size_t TextureCache::words(const Entry& entry) {
  std::size_t words = entry.storage.size();
  for (const CellSet& cells : entry.cells) {
    words += cells.storage.size();
  }
  return words + visibleWords(entry.visible);
}

std::size_t TextureCache::held() const {
  std::size_t held = 0;
  for (const auto& [image, entry] : entries_) {
    held += words(entry);
  }
  for (const auto& [image, entry] : floatEntries_) {
    held += entry.storage.size();
  }
  return held;
}

void TextureCache::forget(const Image* images, std::size_t count) {
  const auto going = [images, count](const auto& e) {
    return std::less_equal<const Image*>()(images, e.first) &&
           std::less<const Image*>()(e.first, images + count);
  };
  const std::size_t before = entries_.size() + floatEntries_.size();
  std::erase_if(entries_, going);
  std::erase_if(floatEntries_, going);
  if (entries_.size() + floatEntries_.size() != before) {
    last_ = nullptr;
    lastImage_ = nullptr;
    held_ = held();
  }
}

void TextureCache::trim() {
  const std::size_t entries = entries_.size() + floatEntries_.size();
  const bool crowded = entries > kMaxEntries && clock_ - lastSweep_ >= kMaxEntries;
  if (!crowded && held_ <= kBudget) {
    return;
  }
  lastSweep_ = clock_;
  last_ = nullptr;
  // Entries of textures long unused (most of them freed) go first; then
  // the oldest until the converted texels fit the budget.
  const auto stale = [this](const auto& e) { return clock_ - e.second.lastUse > kMaxEntries; };
  std::erase_if(entries_, stale);
  std::erase_if(floatEntries_, stale);
  held_ = held();
  const auto older = [](const auto& a, const auto& b) {
    return a.second.lastUse < b.second.lastUse;
  };
  while (held_ > kBudget) {
    const auto oldest = std::min_element(entries_.begin(), entries_.end(), older);
    const auto oldestFloat = std::min_element(floatEntries_.begin(), floatEntries_.end(), older);
    if (oldestFloat == floatEntries_.end() ||
        (oldest != entries_.end() && oldest->second.lastUse < oldestFloat->second.lastUse)) {
      held_ -= words(oldest->second);
      entries_.erase(oldest);
    } else {
      held_ -= oldestFloat->second.storage.size();
      floatEntries_.erase(oldestFloat);
    }
  }
}

}  // namespace platform::d3d9
