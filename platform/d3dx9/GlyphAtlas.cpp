/*
 * Packs glyph images into square textures, left to right in rows that are stacked downwards. Only
 * the newest page is tried for a new image; when it has no room, another page is made and earlier
 * ones are not searched again. Each accepted image is then written into its rectangle through a
 * texture lock. The atlas holds a reference to the device and to each page until it is destroyed.
 */
#include "platform/d3dx9/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace platform::d3dx9 {
namespace {

constexpr int kPageSide = 256;
// Between glyphs, so that filtering at a glyph's edge never reaches its
// neighbour.
constexpr int kGap = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(IDirect3DDevice9* device) : device_(device) {
  device_->AddRef();
}

GlyphAtlas::~GlyphAtlas() {
  for (Page& page : pages_) {
    page.texture->Release();
  }
  device_->Release();
}

GlyphAtlas::Slot GlyphAtlas::add(int width, int rows, const std::uint8_t* coverage) {
  Slot slot;
  if (width <= 0 || rows <= 0 || !coverage) {
    return slot;
  }
  Page* page = pages_.empty() ? nullptr : &pages_.back();
  if (!page || !place(*page, width, rows, slot.source)) {
    page = newPage(width, rows);
    if (!page || !place(*page, width, rows, slot.source)) {
      return slot;
    }
  }
  // If the upload fails, the texture stays null, although the rectangle remains reserved.
  if (upload(page->texture, slot.source, coverage)) {
    slot.texture = page->texture;
  }
  return slot;
}

// Moves to a new row when the current one is too narrow. On a 256 page with x = 250, y = 0 and a
// row height of 20, a glyph 10 wide goes to x = 0, y = 21. The row's height is that of its tallest
// glyph so far, so later rows cannot overlap it.
bool GlyphAtlas::place(Page& page, int width, int rows, RECT& out) {
  if (page.x + width > page.side) {
    page.y += page.rowHeight + kGap;
    page.x = 0;
    page.rowHeight = 0;
  }
  if (page.x + width > page.side || page.y + rows > page.side) {
    return false;
  }
  out = RECT{page.x, page.y, page.x + width, page.y + rows};
  page.x += width + kGap;
  page.rowHeight = std::max(page.rowHeight, rows);
  return true;
}

GlyphAtlas::Page* GlyphAtlas::newPage(int width, int rows) {
  D3DCAPS9 caps{};
  if (FAILED(device_->GetDeviceCaps(&caps))) {
    return nullptr;
  }
  const int largest = static_cast<int>(std::min(caps.MaxTextureWidth, caps.MaxTextureHeight));
  const int needed = std::max(width, rows);
  int side = kPageSide;
  // A 300 x 40 image needs a side of 512. Clamping to the device's limit afterwards may leave the
  // side too small, which is refused below.
  while (side < needed && side < largest) {
    side *= 2;
  }
  side = std::min(side, largest);
  IDirect3DTexture9* texture = nullptr;
  if (side < needed ||
      FAILED(device_->CreateTexture(static_cast<UINT>(side), static_cast<UINT>(side), 1, 0,
                                    D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr))) {
    return nullptr;
  }
  pages_.push_back(Page{texture, side});
  return &pages_.back();
}

bool GlyphAtlas::upload(IDirect3DTexture9* texture, const RECT& area,
                        const std::uint8_t* coverage) {
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, &area, 0))) {
    return false;
  }
  const int width = area.right - area.left;
  const int rows = area.bottom - area.top;
  for (int y = 0; y < rows; ++y) {
    auto* row =
        static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    for (int x = 0; x < width; ++x) {
      // Full coverage gives 0xFFFFFFFF and half coverage 0x80FFFFFF: the colour stays white even
      // where alpha is 0.
      const std::uint32_t texel =
          static_cast<std::uint32_t>(coverage[y * width + x]) << 24 | 0x00FFFFFFu;
      std::memcpy(row + 4 * x, &texel, 4);
    }
  }
  texture->UnlockRect(0);
  return true;
}

}  // namespace platform::d3dx9
