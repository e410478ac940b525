/*
 * Decodes a PNG held in memory into rows the caller owns, with libpng doing the parsing. The bytes
 * reach libpng through a read callback over a cursor, and its errors come back by a long jump to a
 * single setjmp, which turns them into a false return. The cursor and the failure text share one
 * struct that libpng holds by pointer, so it has to be attached before any reading starts. The
 * transformations are chosen after the header is read and before the rows, because they depend on
 * the colour type.
 */
#include "platform/d3dx9/PngRows.h"

#include <csetjmp>
#include <cstring>

#include <png.h>

namespace platform::d3dx9 {

namespace {

// The file's bytes as libpng reads them, and the reason of a failure.
struct PngRowsSource {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  char reason[160] = {};
};

PngRowsSource& pngRowsSource(png_structp png) {
  return *static_cast<PngRowsSource*>(png_get_io_ptr(png));
}

void readPngRowsBytes(png_structp png, png_bytep out, std::size_t count) {
  PngRowsSource& source = pngRowsSource(png);
  // The cursor never passes the size, so the subtraction cannot wrap, whereas adding count to the
  // cursor could.
  if (count > source.size - source.at) {
    png_error(png, "image data is truncated");
  }
  std::memcpy(out, source.data + source.at, count);
  source.at += count;
}

[[noreturn]] void failPngRows(png_structp png, png_const_charp message) {
  PngRowsSource& source = pngRowsSource(png);
  // At most 159 characters are copied into the zeroed buffer, so the last byte stays zero and a
  // long message is cut but still terminated.
  std::strncpy(source.reason, message, sizeof source.reason - 1);
  png_longjmp(png, 1);
}

void ignorePngRowsWarning(png_structp, png_const_charp) {}

// Owns libpng's two structures.
class PngRowsReader {
 public:
  PngRowsReader()
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPngRows,
                                    ignorePngRowsWarning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {}
  // Also runs after a half-made reader: libpng ignores a null read structure and a null info
  // structure.
  ~PngRowsReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngRowsReader(const PngRowsReader&) = delete;
  PngRowsReader& operator=(const PngRowsReader&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

// libpng's transformations to the texels stb_image gives, in A8R8G8B8's
// byte order B, G, R, A.
void askForArgb(png_structp png, png_infop info, BYTE unusedByte) {
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  const bool alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                     png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Expansion turns a tRNS chunk into a real alpha byte, so only files with neither alpha nor tRNS
  // need a filler to reach four bytes.
  if (!alpha) {
    png_set_filler(png, unusedByte, PNG_FILLER_AFTER);
  }
}

// Only plain data lives here: a failure jumps back to the setjmp.
bool readPngRows(const PngRowsReader& reader, const TexelRows& rows, BYTE unusedByte) {
  png_structp png = reader.png();
  png_infop info = reader.info();
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  // stb_image checks neither the chunks' nor the data's checksums.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // A smaller image is accepted and leaves the rest of the rows alone; a larger one would be
  // written past them.
  if (width > rows.width || height > rows.height) {
    png_error(png, "image is larger than the rows");
  }
  askForArgb(png, info, unusedByte);
  // Each pass of an interlaced file adds its texels to the rows.
  const int passes = png_set_interlace_handling(png);
  // Applies the requested transformations to the info, so the row size below is that of the
  // output: a width of 100 must give 400 bytes.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) {
    png_error(png, "image does not become four-byte texels");
  }
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, rows.bits + y * rows.pitch, nullptr);
    }
  }
  return true;
}

}  // namespace

bool decodePngRows(const BYTE* data, std::size_t size, const TexelRows& rows, BYTE unusedByte,
                   std::string* error) {
  PngRowsReader reader;
  if (!reader.png() || !reader.info()) {
    if (error) {
      *error = "the PNG reader cannot be made";
    }
    return false;
  }
  // Lives in this frame, outside the function that is jumped back into, so the reason is still
  // readable after a failure.
  PngRowsSource source{data, size};
  png_set_read_fn(reader.png(), &source, readPngRowsBytes);
  if (!readPngRows(reader, rows, unusedByte)) {
    if (error) {
      *error = std::string("image is not decodable: ") + source.reason;
    }
    return false;
  }
  return true;
}

}  // namespace platform::d3dx9
