#pragma once
// The per-pixel tests between shading and blending, in the pipeline's
// order: the alpha test, then the stencil and depth tests with their
// buffer updates. A pixel that fails the alpha test touches neither depth
// nor stencil.
//
// Comparisons read "new FUNC stored": the pixel's alpha against ALPHAREF,
// the pixel's depth against the buffer's, and for the stencil the masked
// reference against the masked stored value:
//   (STENCILREF & STENCILMASK) FUNC (stencil & STENCILMASK).

#include <cstdint>
#include <cstring>

#include <platform/d3d9/state/DrawCall.h>

namespace platform::d3d9 {

// a FUNC b; unknown functions pass.
bool compare(DWORD func, std::uint32_t a, std::uint32_t b);

struct AlphaTest {
  bool enabled = false;
  DWORD func = D3DCMP_ALWAYS;
  std::uint32_t ref = 0;
};

AlphaTest prepareAlphaTest(const DeviceState& state);

// Clears live[i] where the pixel's alpha fails.
void alphaTestRun(const AlphaTest& test, const std::uint32_t* colors, int count,
                  std::uint8_t* live);

struct DepthStencil {
  struct Side {
    DWORD func = D3DCMP_ALWAYS;
    DWORD fail = D3DSTENCILOP_KEEP;
    DWORD depthFail = D3DSTENCILOP_KEEP;
    DWORD pass = D3DSTENCILOP_KEEP;
  };

  bool active = false;  // anything to test or write
  std::uint8_t* bits = nullptr;
  int pitch = 0;
  int bytes = 0;
  Channel depth;
  Channel stencil;
  bool floatDepth = false;

  bool depthTest = false;
  bool depthWrite = false;
  DWORD depthFunc = D3DCMP_LESSEQUAL;

  bool stencilTest = false;
  bool twoSided = false;
  Side clockwise;
  Side counterClockwise;  // used by counter-clockwise triangles with two-sided stencil
  std::uint32_t ref = 0;
  std::uint32_t mask = 0;
  std::uint32_t writeMask = 0;

  bool needsDepth() const { return depthTest || depthWrite; }
};

DepthStencil prepareDepthStencil(const DeviceState& state, const SurfaceView& buffer);

// Depths tested before shading may skip rows whose stored depths hide
// every pixel: where depth is tested alone (no stencil) in an integer
// buffer with LESS or LESSEQUAL, a pixel whose depth is `nearest` (0..1)
// or more fails wherever the stored depth is at most hidingDepth(ds,
// nearest); -1 where no stored depth is sure to hide it.
std::int64_t hidingDepth(const DepthStencil& ds, double nearest);

// Whether every stored depth of row y's pixels [x0, x1), which lie inside
// the buffer, is at most `hiding` (hidingDepth, not -1).
bool depthHidesRow(const DepthStencil& ds, int x0, int x1, int y, std::int64_t hiding);

// The live bytes of `n` (1 to 8) pixels as one word, the first the
// lowest, the rest zero, for the vector loops over a run's pixels, whose
// last eight may be partial: nothing past the n bytes is read. In two
// reads of whole words that may overlap, where a byte at a time would be
// stored to the stack and read back as one word, which the processor
// cannot forward.
inline std::uint64_t readFirstBytes(const std::uint8_t* bytes, int n) {
  if (n >= 4) {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + n - 4, 4);
    return low | (std::uint64_t{high} << (8 * (n - 4)));
  }
  return bytes[0] | (std::uint64_t{bytes[n / 2]} << (8 * (n / 2))) |
         (std::uint64_t{bytes[n - 1]} << (8 * (n - 1)));
}

// Tests `count` pixels of row y from x, whose depths are z (0..1; null
// when the depth test is off), updates the buffer, and clears live[i]
// for pixels that fail. `counterClockwise`: the primitive's facing.
void depthStencilRun(const DepthStencil& ds, int x, int y, int count, const float* z,
                     bool counterClockwise, std::uint8_t* live);

}  // namespace platform::d3d9
