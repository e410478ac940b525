#pragma once
// One face at one size, rasterised with FreeType: the cell metrics GDI
// gives a font, and each character's advance and coverage image.
//
// Sizes follow GDI's font request: a positive height is the cell height
// (ascent plus descent as the face's Windows metrics give them) in pixels,
// a negative height the em height, 0 a default; a width of 0 keeps the
// face's proportions, another width is the average character width in
// pixels. The line height of the font is its cell height.

#include <cstdint>
#include <memory>
#include <vector>

#include <platform/d3dx9/FontFaceResolver.h>

namespace platform::d3dx9 {

struct GlyphImage {
  int advance = 0;  // pen movement in whole pixels
  int left = 0;     // from the pen to the image's left edge
  int top = 0;      // from the baseline up to the image's top edge
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // rows x width, 0 to 255
};

class FontRasterizer {
 public:
  // Cells taller or wider than this are refused rather than rasterised.
  static constexpr int kMaxPixels = 2048;

  // Null when the face cannot be opened or the size is refused.
  static std::unique_ptr<FontRasterizer> open(const FontFaceSource& source, int height, int width);
  ~FontRasterizer();
  FontRasterizer(const FontRasterizer&) = delete;
  FontRasterizer& operator=(const FontRasterizer&) = delete;

  int cellHeight() const { return cellHeight_; }
  int ascent() const { return ascent_; }
  // A character the face lacks gets its missing-glyph image. False only
  // when FreeType fails on the glyph; `out` then holds an empty glyph.
  bool render(char32_t codePoint, GlyphImage& out);

 private:
  struct Face;
  FontRasterizer(std::unique_ptr<Face> face, const FontFaceSource& source);

  // Declared first so that a private font's bytes outlive the face.
  FontFaceSource source_;
  std::unique_ptr<Face> face_;
  int cellHeight_ = 0;
  int ascent_ = 0;
};

}  // namespace platform::d3dx9
