#pragma once
// The textures a font draws its glyphs from: coverage images packed in
// rows into square A8R8G8B8 pages of the managed pool (so they survive a
// device reset), each texel white with the coverage as its alpha, so that
// a sprite's colour gives the text its colour.
//
// Space once given is never taken back: a sprite may still hold a glyph's
// rectangle until it is flushed.

#include <cstdint>
#include <vector>

#include <platform/d3d9/D3D9.h>

namespace platform::d3dx9 {

class GlyphAtlas {
 public:
  struct Slot {
    IDirect3DTexture9* texture = nullptr;  // null: nothing to draw
    RECT source{};
  };

  explicit GlyphAtlas(IDirect3DDevice9* device);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Copies a width x rows coverage image into a page. A slot without a
  // texture when the image is empty, larger than the device's textures, or
  // no page can be made.
  Slot add(int width, int rows, const std::uint8_t* coverage);

 private:
  struct Page {
    IDirect3DTexture9* texture;
    int side;
    int x = 0;  // free space on the current row starts here
    int y = 0;  // the current row's top
    int rowHeight = 0;
  };

  static bool place(Page& page, int width, int rows, RECT& out);
  Page* newPage(int width, int rows);
  static bool upload(IDirect3DTexture9* texture, const RECT& area, const std::uint8_t* coverage);

  IDirect3DDevice9* device_;
  std::vector<Page> pages_;
};

}  // namespace platform::d3dx9
