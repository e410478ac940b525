#pragma once
// Copies, scaled copies and fills between images: what Clear, ColorFill,
// StretchRect, UpdateSurface and GetRenderTargetData do to memory.

#include <vector>

#include <platform/d3d9/formats/Image.h>

namespace platform::d3d9 {

// Copies `box` of `from` to (x, y) of `to`; both of one format. Compressed
// formats copy whole blocks. The caller checks that both areas fit.
void copyBox(const Image& from, const D3DBOX& box, Image& to, UINT x, UINT y);

// Copies `fromBox` of `from` onto `toBox` of `to`, scaling with the nearest
// texel or bilinear filtering and converting between Color formats.
void stretchBox(const Image& from, const D3DBOX& fromBox, Image& to, const D3DBOX& toBox,
                bool linear);

// Fills of boxes of several images, done together when run: a clear of a
// target and its depth buffer shares one set of bands of rows among the
// worker pool's threads, each band of every image written by one thread,
// and wakes them once. Fills of one image may overlap: each writes the
// same texels or bits.
class ImageFills {
 public:
  // Fills `box` with one texel of the image's format.
  void fill(Image& image, const D3DBOX& box, const std::uint8_t* texel);
  // Writes depth and/or stencil (null: keep) into `box` of a depth image.
  void fillDepthStencil(Image& image, const D3DBOX& box, const float* depth,
                        const std::uint32_t* stencil);
  // Does the fills added since the last run.
  void run();

 private:
  struct Fill {
    Image* image;
    D3DBOX box;
    // A whole texel written: `row` holds the box's row of them. Some bits
    // written: every texel keeps its bits in `kept` and takes those of
    // `written`.
    std::vector<std::uint8_t> row;
    std::uint64_t kept;
    std::uint64_t written;

    void rows(UINT top, UINT bottom) const;
  };

  std::vector<Fill> fills_;
};

// One fill of each kind, run at once.
void fillBox(Image& image, const D3DBOX& box, const std::uint8_t* texel);
void fillDepthStencil(Image& image, const D3DBOX& box, const float* depth,
                      const std::uint32_t* stencil);

}  // namespace platform::d3d9
