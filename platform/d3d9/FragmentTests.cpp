/*
 * Decides which pixels of a horizontal run survive the alpha, depth and stencil tests, and updates
 * the depth-stencil buffer. The prepare functions condense the render states into small structs,
 * which the run functions then apply to a whole run. The tests share the live array: a zero entry
 * is skipped by the depth and stencil loops, and a failing pixel has its entry cleared, never set
 * again. Depth and stencil values are handled as bit fields of one word of up to 32 bits per
 * pixel.
 */
#include "platform/d3d9/FragmentTests.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

namespace platform::d3d9 {
namespace {

// A shift by 64 would be undefined, hence the separate case; 0 bits give an empty mask and 24 give
// 0xFFFFFF.
std::uint64_t maskOf(int bits) {
  return bits >= 64 ? ~0ull : ((1ull << bits) - 1);
}

// Four-byte buffers (D24S8, D32) take a copy of constant size, which
// becomes one load or store instead of a call per pixel.
std::uint32_t readWord(const std::uint8_t* p, int bytes) {
  // Bytes the copy does not reach stay 0, so a two-byte format yields a clean word; bytes must not
  // exceed 4.
  std::uint32_t word = 0;
  if (bytes == 4) {
    std::memcpy(&word, p, 4);
  } else {
    std::memcpy(&word, p, static_cast<std::size_t>(bytes));
  }
  return word;
}

void writeWord(std::uint8_t* p, int bytes, std::uint32_t word) {
  if (bytes == 4) {
    std::memcpy(p, &word, 4);
  } else {
    std::memcpy(p, &word, static_cast<std::size_t>(bytes));
  }
}

// Expects value within 0..max, where max is the stencil field's mask, and returns a result in the
// same range.
std::uint32_t stencilOp(DWORD op, std::uint32_t value, std::uint32_t ref, std::uint32_t max) {
  switch (op) {
    case D3DSTENCILOP_ZERO:
      return 0;
    case D3DSTENCILOP_REPLACE:
      return ref & max;
    case D3DSTENCILOP_INCRSAT:
      return value < max ? value + 1 : max;
    case D3DSTENCILOP_DECRSAT:
      return value > 0 ? value - 1 : 0;
    case D3DSTENCILOP_INVERT:
      return ~value & max;
    case D3DSTENCILOP_INCR:
      // Wraps instead of saturating: with max 255, 255 becomes 0, and in the decrement below 0
      // becomes 255.
      return (value + 1) & max;
    case D3DSTENCILOP_DECR:
      return (value - 1) & max;
    // D3DSTENCILOP_KEEP lands here, as does any unknown operation.
    default:
      return value;
  }
}

DepthStencil::Side sideOf(const DeviceState& state, D3DRENDERSTATETYPE func,
                          D3DRENDERSTATETYPE fail, D3DRENDERSTATETYPE depthFail,
                          D3DRENDERSTATETYPE pass) {
  return {state.renderStates[func], state.renderStates[fail], state.renderStates[depthFail],
          state.renderStates[pass]};
}

// Depth alone in an integer buffer, the common case: the comparison is
// chosen once per run, and the word is written only when the depth is.
template <class Passes>
void depthOnlyRun(const DepthStencil& ds, std::uint8_t* texel, int count, const float* z,
                  std::uint8_t* live, Passes passes) {
  const auto depthMax = static_cast<std::uint32_t>(maskOf(ds.depth.bits));
  const std::uint32_t depthField = depthMax << ds.depth.shift;
  for (int i = 0; i < count; ++i, texel += ds.bytes) {
    if (!live[i]) {
      continue;
    }
    const std::uint32_t word = readWord(texel, ds.bytes);
    // NaN and anything below 0 count as 0, as in depthStencilRun.
    const float depth = z[i] > 0.0f ? (z[i] < 1.0f ? z[i] : 1.0f) : 0.0f;
    // Worked in double because a float's 24-bit significand cannot hold every step of the sum.
    // With 24 bits, depth 0.5 gives 8388607.5 + 0.5, stored as 8388608.
    const auto newDepth = static_cast<std::uint32_t>(static_cast<double>(depth) * depthMax + 0.5);
    if (!passes(newDepth, (word & depthField) >> ds.depth.shift)) {
      live[i] = 0;
    } else if (ds.depthWrite) {
      // Only the depth field is replaced, so stencil bits sharing the word survive.
      writeWord(texel, ds.bytes, (word & ~depthField) | (newDepth << ds.depth.shift));
    }
  }
}

}  // namespace

// The incoming value or reference is a and the stored one is b, so D3DCMP_LESS passes when the new
// value is smaller.
bool compare(DWORD func, std::uint32_t a, std::uint32_t b) {
  switch (func) {
    case D3DCMP_NEVER:
      return false;
    case D3DCMP_LESS:
      return a < b;
    case D3DCMP_EQUAL:
      return a == b;
    case D3DCMP_LESSEQUAL:
      return a <= b;
    case D3DCMP_GREATER:
      return a > b;
    case D3DCMP_NOTEQUAL:
      return a != b;
    case D3DCMP_GREATEREQUAL:
      return a >= b;
    default:
      return true;
  }
}

AlphaTest prepareAlphaTest(const DeviceState& state) {
  AlphaTest test;
  test.func = state.renderStates[D3DRS_ALPHAFUNC];
  test.ref = state.renderStates[D3DRS_ALPHAREF] & 0xFF;
  // A test that passes everything counts as disabled; alphaTestRun does not look at this flag
  // itself.
  test.enabled = state.renderStates[D3DRS_ALPHATESTENABLE] && test.func != D3DCMP_ALWAYS;
  return test;
}

void alphaTestRun(const AlphaTest& test, const std::uint32_t* colors, int count,
                  std::uint8_t* live) {
  for (int i = 0; i < count; ++i) {
    // Alpha is the top byte of the colour, compared as 0..255 with the reference cut to the same
    // range.
    if (!compare(test.func, colors[i] >> 24, test.ref)) {
      live[i] = 0;
    }
  }
}

DepthStencil prepareDepthStencil(const DeviceState& state, const SurfaceView& buffer) {
  DepthStencil ds;
  if (!buffer || buffer.format->kind != FormatKind::Depth) {
    return ds;
  }
  const auto& rs = state.renderStates;
  ds.bits = buffer.bits;
  ds.pitch = buffer.pitch;
  ds.bytes = buffer.format->bytes;
  ds.depth = buffer.format->depth;
  ds.stencil = buffer.format->stencil;
  ds.floatDepth = buffer.format->encoding == Encoding::Float32;
  ds.depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  ds.depthWrite = ds.depthTest && rs[D3DRS_ZWRITEENABLE];
  ds.depthFunc = rs[D3DRS_ZFUNC];
  // Such a test neither rejects nor changes anything; dropping it can leave the whole stage
  // inactive.
  if (ds.depthTest && !ds.depthWrite && ds.depthFunc == D3DCMP_ALWAYS) {
    ds.depthTest = false;
  }
  // A format without stencil bits turns the stencil test off whatever the state says.
  ds.stencilTest = rs[D3DRS_STENCILENABLE] && ds.stencil.bits != 0;
  ds.twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
  ds.clockwise =
      sideOf(state, D3DRS_STENCILFUNC, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS);
  ds.counterClockwise = sideOf(state, D3DRS_CCW_STENCILFUNC, D3DRS_CCW_STENCILFAIL,
                               D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS);
  ds.ref = rs[D3DRS_STENCILREF];
  ds.mask = rs[D3DRS_STENCILMASK];
  ds.writeMask = rs[D3DRS_STENCILWRITEMASK];
  ds.active = ds.depthTest || ds.stencilTest;
  return ds;
}

void depthStencilRun(const DepthStencil& ds, int x, int y, int count, const float* z,
                     bool counterClockwise, std::uint8_t* live) {
  std::uint8_t* texel = ds.bits + static_cast<std::ptrdiff_t>(y) * ds.pitch +
                        static_cast<std::ptrdiff_t>(x) * ds.bytes;
  // Float depth is excluded because depthOnlyRun scales to integers, and stencil because its
  // operations may write even for failing pixels.
  if (ds.depthTest && !ds.stencilTest && !ds.floatDepth) {
    // The two functions given their own case are passed as function objects, so the compiler can
    // inline the comparison into the loop.
    switch (ds.depthFunc) {
      case D3DCMP_LESS:
        depthOnlyRun(ds, texel, count, z, live, std::less<>());
        return;
      case D3DCMP_LESSEQUAL:
        depthOnlyRun(ds, texel, count, z, live, std::less_equal<>());
        return;
      default:
        depthOnlyRun(ds, texel, count, z, live, [&ds](std::uint32_t a, std::uint32_t b) {
          return compare(ds.depthFunc, a, b);
        });
        return;
    }
  }
  // Counter-clockwise states count only in two-sided mode; otherwise both windings use the first
  // set.
  const DepthStencil::Side& side =
      ds.twoSided && counterClockwise ? ds.counterClockwise : ds.clockwise;
  const std::uint32_t depthMax = static_cast<std::uint32_t>(maskOf(ds.depth.bits));
  const std::uint32_t depthField = depthMax << ds.depth.shift;
  const std::uint32_t stencilMax = static_cast<std::uint32_t>(maskOf(ds.stencil.bits));
  const std::uint32_t stencilField = stencilMax << ds.stencil.shift;
  // Limiting the mask to the stencil field keeps a wide write mask from reaching depth bits. With
  // 8 bits at shift 24, mask 0x0F gives 0x0F000000.
  const std::uint32_t writeBits = (ds.writeMask & stencilMax) << ds.stencil.shift;
  for (int i = 0; i < count; ++i, texel += ds.bytes) {
    if (!live[i]) {
      continue;
    }
    std::uint32_t word = readWord(texel, ds.bytes);
    bool depthPass = true;
    std::uint32_t newDepth = 0;
    if (ds.depthTest) {
      // NaN and anything below 0 count as 0.
      const float depth = z[i] > 0.0f ? (z[i] < 1.0f ? z[i] : 1.0f) : 0.0f;
      if (ds.floatDepth) {
        // Non-negative floats order like their bit patterns.
        newDepth = std::bit_cast<std::uint32_t>(depth);
        // The whole word is the depth here, so no field is extracted.
        depthPass = compare(ds.depthFunc, newDepth, word);
      } else {
        newDepth = static_cast<std::uint32_t>(static_cast<double>(depth) * depthMax + 0.5);
        depthPass = compare(ds.depthFunc, newDepth, (word & depthField) >> ds.depth.shift);
      }
    }
    std::uint32_t stencil = (word & stencilField) >> ds.stencil.shift;
    bool stencilPass = true;
    if (ds.stencilTest) {
      stencilPass = compare(side.func, ds.ref & ds.mask & stencilMax, stencil & ds.mask);
      // A stencil failure takes precedence over the depth result; depthFail applies only once the
      // stencil test has passed.
      const DWORD op = !stencilPass ? side.fail : !depthPass ? side.depthFail : side.pass;
      const std::uint32_t updated = stencilOp(op, stencil, ds.ref, stencilMax) << ds.stencil.shift;
      // Stencil bits outside the write mask keep their stored values.
      word = (word & ~writeBits) | (updated & writeBits);
    }
    const bool pass = stencilPass && depthPass;
    if (pass && ds.depthWrite) {
      word = ds.floatDepth ? newDepth : ((word & ~depthField) | (newDepth << ds.depth.shift));
    }
    // Written even when the pixel fails, since the fail and depthFail operations must still reach
    // the buffer.
    writeWord(texel, ds.bytes, word);
    if (!pass) {
      live[i] = 0;
    }
  }
}

}  // namespace platform::d3d9
