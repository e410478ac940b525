/*
 * Draws text by turning characters into textured rectangles on a sprite. DrawTextW splits the
 * string into lines, measures them through the glyph cache, then either reports the extent or
 * passes each line to drawLine, which walks a pen along the baseline and lets drawGlyph clip and
 * submit each glyph. Measuring and drawing share one cache, so a character is rasterised once, at
 * its first use. The font also holds a reference on the last sprite it was given, because that
 * sprite's batch may still refer to the glyph pages.
 */
#include "platform/d3dx9/D3DXFont.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <memory>
#include <unordered_map>

#include <platform/d3dx9/D3DXDeviceObject.h>
#include <platform/d3dx9/D3DXErrors.h>
#include <platform/d3dx9/FontFaceResolver.h>
#include <platform/d3dx9/FontRasterizer.h>
#include <platform/d3dx9/GlyphAtlas.h>
#include <platform/d3dx9/TextLayout.h>

namespace platform::d3dx9 {
namespace {

// One rasterised character. The defaults describe one that could not be rendered: no width and
// nothing to draw. left runs from the pen to the image's left edge, top from the baseline up to
// its upper edge.
struct CachedGlyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  GlyphAtlas::Slot slot;
};

// Narrows 64-bit sums by saturating, so extreme rectangles end at the int limits instead of
// wrapping around.
int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

class Font final : public D3DXDeviceObject<ID3DXFont> {
 public:
  Font(IDirect3DDevice9* device, const D3DXFONT_DESCW& desc,
       std::unique_ptr<FontRasterizer> rasterizer)
      : D3DXDeviceObject(device), desc_(desc), rasterizer_(std::move(rasterizer)), atlas_(device) {}

  HRESULT GetDescW(D3DXFONT_DESCW* desc) override {
    if (!desc) {
      return D3DERR_INVALIDCALL;
    }
    *desc = desc_;
    return D3D_OK;
  }

  INT DrawTextW(ID3DXSprite* sprite, LPCWSTR text, INT count, LPRECT rect, DWORD format,
                D3DCOLOR colour) override;

  HRESULT OnLostDevice() override {
    forgetLastSprite();
    return ownSprite_ ? ownSprite_->OnLostDevice() : D3D_OK;
  }
  HRESULT OnResetDevice() override { return ownSprite_ ? ownSprite_->OnResetDevice() : D3D_OK; }

 private:
  ~Font() override {
    // Glyphs of this font may wait in that batch, which does not own their
    // textures: they are drawn now, while the pages still exist.
    if (lastSprite_) {
      lastSprite_->Flush();
    }
    forgetLastSprite();
    if (ownSprite_) {
      ownSprite_->Release();
    }
  }

  const CachedGlyph& glyph(char32_t c);
  int advance(char32_t c) { return glyph(c).advance; }
  ID3DXSprite* targetSprite(ID3DXSprite* given);
  void forgetLastSprite() {
    if (lastSprite_) {
      lastSprite_->Release();
    }
    lastSprite_ = nullptr;
  }
  void drawLine(ID3DXSprite* sprite, const TextLine& line, int left, int top, const RECT* clip,
                D3DCOLOR colour);
  static void drawGlyph(ID3DXSprite* sprite, const GlyphAtlas::Slot& slot, std::int64_t x,
                        std::int64_t y, const RECT* clip, D3DCOLOR colour);

  D3DXFONT_DESCW desc_;
  std::unique_ptr<FontRasterizer> rasterizer_;
  // Destroyed after the body of ~Font has flushed the last sprite, and before the base class
  // releases the device.
  GlyphAtlas atlas_;
  // Grows with each new character and is never trimmed. References to its elements stay valid when
  // others are inserted, which lets glyph() return one.
  std::unordered_map<char32_t, CachedGlyph> glyphs_;
  ID3DXSprite* ownSprite_ = nullptr;   // for draws without a sprite
  ID3DXSprite* lastSprite_ = nullptr;  // one reference
};

const CachedGlyph& Font::glyph(char32_t c) {
  // A tab is as wide as a blank and draws nothing.
  if (c == U'\t') {
    // Replaced before the lookup, so tab and blank share one entry.
    c = U' ';
  }
  const auto found = glyphs_.find(c);
  if (found != glyphs_.end()) {
    return found->second;
  }
  GlyphImage image;
  CachedGlyph cached;
  // A failed render still reaches the emplace below with its zero defaults, so the character is
  // not tried again on each draw.
  if (rasterizer_->render(c, image)) {
    cached.advance = image.advance;
    cached.left = image.left;
    cached.top = image.top;
    cached.slot = atlas_.add(image.width, image.rows, image.coverage.data());
  }
  return glyphs_.emplace(c, cached).first->second;
}

// Chooses the sprite to draw into. Only a sprite from the caller is remembered in lastSprite_; the
// font's own is begun and ended within one DrawTextW call. Null means that the own sprite could
// not be made; the next call tries again.
ID3DXSprite* Font::targetSprite(ID3DXSprite* given) {
  if (!given) {
    if (!ownSprite_ && FAILED(D3DXCreateSprite(device_, &ownSprite_))) {
      ownSprite_ = nullptr;
    }
    return ownSprite_;
  }
  // Repeated draws into the same sprite take no further reference; a different one replaces the
  // old, so at most one is held.
  if (given != lastSprite_) {
    forgetLastSprite();
    given->AddRef();
    lastSprite_ = given;
  }
  return given;
}

INT Font::DrawTextW(ID3DXSprite* sprite, LPCWSTR text, INT count, LPRECT rect, DWORD format,
                    D3DCOLOR colour) {
  if (!text) {
    return 0;
  }
  // Any negative count, not just -1, means a zero-terminated string. Otherwise count is trusted as
  // the length and no terminator is looked for.
  const std::size_t length = count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count);
  if (!rect) {
    format |= DT_NOCLIP;
  }
  // A copy, because DT_CALCRECT writes to *rect while still needing the original left and top.
  const RECT box = rect ? *rect : RECT{};
  // The width is subtracted in 64 bits, since right minus left can exceed an int. Measuring calls
  // glyph(), so even DT_CALCRECT fills the cache and the atlas.
  const std::vector<TextLine> lines =
      layoutLines(codePointsOf(text, length), format,
                  clampToInt(static_cast<std::int64_t>(box.right) - box.left),
                  [this](char32_t c) { return advance(c); });
  const int lineHeight = rasterizer_->cellHeight();
  const int height = clampToInt(static_cast<std::int64_t>(lines.size()) * lineHeight);

  // Leaves before any sprite is chosen, so measuring neither creates the own sprite nor changes
  // lastSprite_.
  if (format & DT_CALCRECT) {
    if (rect) {
      int widest = 0;
      for (const TextLine& line : lines) {
        widest = std::max(widest, line.width);
      }
      rect->right = clampToInt(static_cast<std::int64_t>(box.left) + widest);
      rect->bottom = clampToInt(static_cast<std::int64_t>(box.top) + height);
    }
    return height;
  }

  ID3DXSprite* target = targetSprite(sprite);
  // Begin and End are called only for the font's own sprite. A sprite from the caller must already
  // be between its own Begin and End.
  if (!target || (!sprite && FAILED(target->Begin(D3DXSPRITE_ALPHABLEND)))) {
    return 0;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &box;
  // Kept in 64 bits because the additions in the loop could pass the int range; each line gets a
  // clamped copy.
  std::int64_t top = blockTop(box, format, static_cast<int>(lines.size()), lineHeight);
  for (const TextLine& line : lines) {
    drawLine(target, line, lineLeft(box, format, line.width), clampToInt(top), clip, colour);
    top += lineHeight;
  }
  if (!sprite) {
    target->End();
  }
  return height;
}

void Font::drawLine(ID3DXSprite* sprite, const TextLine& line, int left, int top, const RECT* clip,
                    D3DCOLOR colour) {
  // Glyph tops are measured upwards from the baseline, hence the subtraction below. With top 10,
  // ascent 12 and a glyph top of 9, the image starts at y = 10 + 12 - 9 = 13.
  const std::int64_t baseline = static_cast<std::int64_t>(top) + rasterizer_->ascent();
  std::int64_t pen = left;
  for (char32_t c : line.text) {
    const CachedGlyph& g = glyph(c);
    if (g.slot.texture) {
      drawGlyph(sprite, g.slot, pen + g.left, baseline - g.top, clip, colour);
    }
    // Advances for glyphs without a texture too, so blanks still take up their width.
    pen += g.advance;
  }
}

// Clips by trimming the source rectangle by the same pixels as the target, so the glyph is cut and
// not scaled. Take source (100, 50, 110, 62) at x = 5, y = 20 and clip (8, 0, 50, 30): the visible
// part is (8, 20, 15, 30), the source becomes (103, 50, 110, 60), and it is drawn at (8, 20).
void Font::drawGlyph(ID3DXSprite* sprite, const GlyphAtlas::Slot& slot, std::int64_t x,
                     std::int64_t y, const RECT* clip, D3DCOLOR colour) {
  RECT source = slot.source;
  std::int64_t left = x;
  std::int64_t top = y;
  std::int64_t right = x + (source.right - source.left);
  std::int64_t bottom = y + (source.bottom - source.top);
  if (clip) {
    left = std::max<std::int64_t>(left, clip->left);
    top = std::max<std::int64_t>(top, clip->top);
    right = std::min<std::int64_t>(right, clip->right);
    bottom = std::min<std::int64_t>(bottom, clip->bottom);
    // Nothing is visible. An empty or inverted clip rectangle ends here as well.
    if (left >= right || top >= bottom) {
      return;
    }
    source = RECT{
        static_cast<LONG>(source.left + (left - x)), static_cast<LONG>(source.top + (top - y)),
        static_cast<LONG>(source.left + (right - x)), static_cast<LONG>(source.top + (bottom - y))};
  }
  const D3DXVECTOR3 at(static_cast<float>(left), static_cast<float>(top), 0.0f);
  sprite->Draw(slot.texture, &source, nullptr, &at, colour);
}

}  // namespace
}  // namespace platform::d3dx9

HRESULT D3DXCreateFontW(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight,
                        UINT MipLevels, BOOL Italic, DWORD CharSet, DWORD OutputPrecision,
                        DWORD Quality, DWORD PitchAndFamily, LPCWSTR pFaceName,
                        ID3DXFont** ppFont) {
  if (!ppFont) {
    return D3DERR_INVALIDCALL;
  }
  *ppFont = nullptr;
  const int limit = platform::d3dx9::FontRasterizer::kMaxPixels;
  // Height may be negative, so both signs are checked against the limit; the check also makes the
  // later cast of Width to int lossless.
  if (!pDevice || !pFaceName || Height < -limit || Height > limit ||
      Width > static_cast<UINT>(limit)) {
    return D3DERR_INVALIDCALL;
  }
  // Limited while still unsigned, as a huge value could turn negative in the cast. The description
  // below keeps the weight as asked.
  const int weight = static_cast<int>(std::min<UINT>(Weight, 1000));
  platform::d3dx9::FontFaceSource source;
  if (!platform::d3dx9::resolveFontFace(pFaceName, weight, Italic != FALSE, source)) {
    return D3DXERR_INVALIDDATA;
  }
  std::unique_ptr<platform::d3dx9::FontRasterizer> rasterizer =
      platform::d3dx9::FontRasterizer::open(source, Height, static_cast<int>(Width));
  if (!rasterizer) {
    return D3DXERR_INVALIDDATA;
  }

  D3DXFONT_DESCW desc{};
  desc.Height = Height;
  desc.Width = Width;
  desc.Weight = Weight;
  desc.MipLevels = MipLevels;
  desc.Italic = Italic;
  desc.CharSet = static_cast<BYTE>(CharSet);
  desc.OutputPrecision = static_cast<BYTE>(OutputPrecision);
  desc.Quality = static_cast<BYTE>(Quality);
  desc.PitchAndFamily = static_cast<BYTE>(PitchAndFamily);
  // Copies at most LF_FACESIZE - 1 characters; the last one stays zero from the initialisation of
  // desc, so a longer name is cut but still terminated.
  std::wcsncpy(desc.FaceName, pFaceName, LF_FACESIZE - 1);
  *ppFont = new platform::d3dx9::Font(pDevice, desc, std::move(rasterizer));
  return D3D_OK;
}
