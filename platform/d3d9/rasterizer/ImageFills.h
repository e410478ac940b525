#pragma once
// Fills of boxes of several images, done together: a clear of a target and
// its depth buffer shares one set of bands of rows among the worker pool's
// threads, each band of every image written by one thread, and wakes them
// once. Fills of one image may overlap: each writes the same texels or
// bits. A clear held for the next draws (Rasterizer::clear) is written band
// by band instead, each band just before the draws into it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/d3d9/formats/Image.h>

namespace platform::d3d9 {

class ImageFills {
 public:
  // Fills `box` with one texel of the image's format.
  void fill(Image& image, const D3DBOX& box, const std::uint8_t* texel);
  // Writes depth and/or stencil (null: keep) into `box` of a depth image.
  void fillDepthStencil(Image& image, const D3DBOX& box, const float* depth,
                        const std::uint32_t* stencil);

  bool empty() const { return fills_.empty(); }
  // The rows any fill reaches: [top(), bottom()), empty when top() >= bottom().
  UINT top() const;
  UINT bottom() const;
  // What the fills write, in bytes.
  std::size_t bytes() const;
  // Writes rows [top, bottom) of every fill, in the order they were added.
  void rows(UINT top, UINT bottom) const;
  // Once every row is written: the images are marked changed, and nothing
  // is left to fill.
  void done();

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
