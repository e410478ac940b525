/*
 * Turns a resolved font file into a scalable FreeType face at one fixed pixel size and draws
 * single characters from it as 8-bit coverage images. Opening settles everything that depends on
 * the size: the requested height becomes a cell height, that becomes an em size, and the em size
 * is set on the face. Rendering then only loads, styles and rasterises one glyph. All faces hang
 * off one shared library instance, so a failed FreeType start makes every open return null.
 */
#include "platform/d3dx9/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::d3dx9 {
namespace {

constexpr int kDefaultCellHeight = 16;

// Never destroyed: fonts may be released by objects that outlive every
// static of this file at program exit. FreeType is used from the main
// thread only.
FT_Library library() {
  static FT_Library const instance = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return instance;
}

// FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone does not
// prove that the metrics are there.
const TT_OS2* windowsMetrics(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  return (os2 && os2->version != 0xFFFF) ? os2 : nullptr;
}

// Ascent and descent in font units, as GDI measures the cell: the face's
// Windows metrics where it has them, else its typographic ones.
void cellUnits(FT_Face face, double& ascent, double& total) {
  const TT_OS2* os2 = windowsMetrics(face);
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    total = static_cast<double>(os2->usWinAscent) + os2->usWinDescent;
  } else if (face->ascender - face->descender > 0) {
    // The descender is normally negative, so subtracting it adds the part below the baseline: 800
    // and -200 give a total of 1000.
    ascent = face->ascender;
    total = static_cast<double>(face->ascender) - face->descender;
  } else {
    // Last resort for a face without usable metrics. It keeps the total above zero, which open
    // divides by; open has already refused an em of 0 units.
    ascent = face->units_per_EM * 0.8;
    total = face->units_per_EM;
  }
}

// FreeType's 26.6 fixed point counts 64ths of a pixel: 1.5 pixels become 96.
FT_F26Dot6 to26Dot6(double pixels) {
  return static_cast<FT_F26Dot6>(std::lround(pixels * 64.0));
}

}  // namespace

struct FontRasterizer::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) {
      FT_Done_Face(face);
    }
  }
};

FontRasterizer::FontRasterizer(std::unique_ptr<Face> face, const FontFaceSource& source)
    : source_(source), face_(std::move(face)) {}

FontRasterizer::~FontRasterizer() = default;

std::unique_ptr<FontRasterizer> FontRasterizer::open(const FontFaceSource& source, int height,
                                                     int width) {
  if (!library() || std::abs(static_cast<long>(height)) > kMaxPixels || width < 0 ||
      width > kMaxPixels) {
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  const FT_Error error =
      source.isPrivate()
          ? FT_New_Memory_Face(library(), source.bytes->data(),
                               static_cast<FT_Long>(source.bytes->size()), source.faceIndex,
                               &face->face)
          : FT_New_Face(library(), source.path.c_str(), source.faceIndex, &face->face);
  if (error != 0 || !face->face) {
    // With the handle null, the destructor of Face has nothing to release.
    face->face = nullptr;
    return nullptr;
  }
  FT_Face ft = face->face;
  if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
    return nullptr;
  }

  double ascentUnits = 0.0;
  double totalUnits = 0.0;
  cellUnits(ft, ascentUnits, totalUnits);
  const double unitsPerEm = ft->units_per_EM;
  int cell = kDefaultCellHeight;
  if (height > 0) {
    cell = height;
  } else if (height < 0) {
    // A negative height is the em height, so it is scaled up to the cell: with an em of 1000 units
    // and a total of 1200, -20 gives a cell of 24.
    cell = static_cast<int>(std::lround(-static_cast<double>(height) * totalUnits / unitsPerEm));
  }
  if (cell < 1 || cell > kMaxPixels) {
    return nullptr;
  }

  // The way back from cell to em, also for positive heights: 24 * 1000 / 1200 = 20 pixels.
  const double emHeight = cell * unitsPerEm / totalUnits;
  double emWidth = emHeight;
  if (width > 0) {
    const TT_OS2* os2 = windowsMetrics(ft);
    const double average = (os2 && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth : unitsPerEm / 2.0;
    // Chooses the em width that makes the average character as wide as asked: width 10, with an
    // average of 500 units in an em of 1000, gives 20.
    emWidth = width * unitsPerEm / average;
  }
  // At 72 dpi a point is a pixel, so the sizes pass through unchanged. The lower bound of 1
  // matters because FreeType reads a 0 as "same as the other dimension".
  if (emWidth > 8.0 * kMaxPixels ||
      FT_Set_Char_Size(ft, std::max<FT_F26Dot6>(1, to26Dot6(emWidth)),
                       std::max<FT_F26Dot6>(1, to26Dot6(emHeight)), 72, 72) != 0) {
    return nullptr;
  }
  // FreeType reads a memory face from the caller's bytes without copying them; the source stored
  // in the object shares their ownership and so keeps them alive.
  std::unique_ptr<FontRasterizer> font(new FontRasterizer(std::move(face), source));
  font->cellHeight_ = cell;
  font->ascent_ = static_cast<int>(std::lround(cell * ascentUnits / totalUnits));
  return font;
}

bool FontRasterizer::render(char32_t codePoint, GlyphImage& out) {
  out = GlyphImage{};
  FT_Face ft = face_->face;
  const FT_UInt index = FT_Get_Char_Index(ft, codePoint);
  // Bitmaps embedded in the font are skipped, so the glyph arrives as an outline that can be
  // emboldened and slanted before it is rendered.
  if (FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
    return false;
  }
  FT_GlyphSlot slot = ft->glyph;
  if (source_.embolden) {
    FT_GlyphSlot_Embolden(slot);
  }
  if (source_.slant) {
    FT_GlyphSlot_Oblique(slot);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  // Rounds 64ths to whole pixels: 600 (9.375 pixels) gives 9, 608 (9.5) gives 10. It is read after
  // the styling, which may change the advance.
  out.advance = static_cast<int>((slot->advance.x + 32) / 64);
  const FT_Bitmap& bitmap = slot->bitmap;
  // A glyph without ink, such as a space, succeeds with its advance and an empty image.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
    return true;
  }
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = static_cast<int>(bitmap.width);
  out.rows = static_cast<int>(bitmap.rows);
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.rows));
  // A negative pitch means the rows are stored bottom-up.
  const int pitch = bitmap.pitch;
  for (int row = 0; row < out.rows; ++row) {
    const int from = pitch >= 0 ? row : out.rows - 1 - row;
    // Rows are copied one at a time because the bitmap's pitch may include padding, while coverage
    // is packed tightly.
    std::memcpy(&out.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width)],
                bitmap.buffer + static_cast<std::ptrdiff_t>(from) * std::abs(pitch),
                static_cast<std::size_t>(out.width));
  }
  return true;
}

}  // namespace platform::d3dx9
