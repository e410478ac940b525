// A depth test alone in an integer buffer runs four pixels at a time, and
// the pixels of runs too short for a four (and the rest of longer runs)
// one at a time without the stencil's steps; in 32-bit words on
// processors with AVX2 it runs eight at a time, a last partial eight (a
// short run's only one) in its lanes alone, read through a mask at the
// row's end. With a stencil test it runs a pixel at a time. All
// must store the same depth (clamped to 0..1 with NaN as 0, scaled in
// double, rounded half up) and reach the same verdicts, for every buffer
// format and comparison, with depths on either side of the rounding steps.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3d9/rasterizer/FragmentTests.h>
#include <platform/d3d9/state/DeviceState.h>

namespace d3d9_test {
namespace {

using platform::d3d9::DepthStencil;

constexpr D3DFORMAT kDepthRunFormats[] = {D3DFMT_D16,   D3DFMT_D15S1,   D3DFMT_D24S8,
                                          D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D32};

std::uint32_t depthMaxOf(D3DFORMAT format) {
  const int bits = platform::d3d9::formatInfo(format)->depth.bits;
  return static_cast<std::uint32_t>(bits >= 32 ? ~0ull : (1ull << bits) - 1);
}

// One row of a depth buffer, with the test prepared from the device state.
struct DepthRow {
  DepthRow(D3DFORMAT bufferFormat, int width, DWORD func, bool write)
      : format(bufferFormat), texels(static_cast<std::size_t>(width) * 4) {
    platform::d3d9::DeviceState state{};
    platform::d3d9::setDefaultState(state, true, 64, 1);
    state.renderStates[D3DRS_ZFUNC] = func;
    state.renderStates[D3DRS_ZWRITEENABLE] = write;
    platform::d3d9::SurfaceView buffer;
    buffer.bits = texels.data();
    buffer.width = width;
    buffer.height = 1;
    buffer.format = platform::d3d9::formatInfo(bufferFormat);
    buffer.pitch = width * buffer.format->bytes;
    test = platform::d3d9::prepareDepthStencil(state, buffer);
  }

  // The same depth test behind a stencil test that passes and writes nothing.
  DepthStencil withStencil() const {
    DepthStencil ds = test;
    ds.stencilTest = true;
    ds.clockwise = {};
    ds.writeMask = 0;
    return ds;
  }

  std::uint32_t word(int x) const {
    std::uint32_t value = 0;
    std::memcpy(&value, texels.data() + x * test.bytes, static_cast<std::size_t>(test.bytes));
    return value;
  }

  void setWord(int x, std::uint32_t value) {
    std::memcpy(texels.data() + x * test.bytes, &value, static_cast<std::size_t>(test.bytes));
  }

  std::uint32_t depthAt(int x) const { return (word(x) >> test.depth.shift) & depthMaxOf(format); }

  D3DFORMAT format;
  std::vector<std::uint8_t> texels;
  DepthStencil test;
};

// Clamp edges and special values, and at rounding steps spread over the
// whole range (the first and the last among them) the float nearest to
// the step and its neighbours on either side.
std::vector<float> edgeDepths(std::uint32_t depthMax) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> depths = {std::numeric_limits<float>::quiet_NaN(),
                               -inf,
                               -1.0f,
                               -0.0f,
                               0.0f,
                               std::numeric_limits<float>::denorm_min(),
                               1e-30f,
                               0.5f,
                               std::nextafter(1.0f, 0.0f),
                               1.0f,
                               std::nextafter(1.0f, 2.0f),
                               inf};
  const auto addStep = [&](std::uint64_t k) {
    const auto nearest = static_cast<float>((static_cast<double>(k) + 0.5) / depthMax);
    depths.insert(depths.end(),
                  {std::nextafter(nearest, 0.0f), nearest, std::nextafter(nearest, 2.0f)});
  };
  const std::uint64_t stride = depthMax / 16384 + 1;
  for (std::uint64_t k = 0; k < depthMax; k += stride) {
    addStep(k);
  }
  addStep(depthMax - 1);
  if (depths.size() % 4 == 0) {
    depths.push_back(0.25f);  // the run ends in a partial four
  }
  return depths;
}

TEST(DepthRun, FourAtATimeMatchesThePixelPathAtEveryRoundingEdge) {
  for (const D3DFORMAT format : kDepthRunFormats) {
    const std::uint32_t depthMax = depthMaxOf(format);
    const std::vector<float> z = edgeDepths(depthMax);
    const int count = static_cast<int>(z.size());
    const int width = count + 1;  // the run starts at x = 1
    // The stored depths: what the pixel path writes, then one less, the
    // same or one more, beside other bits set.
    DepthRow reference(format, width, D3DCMP_ALWAYS, true);
    std::vector<std::uint8_t> all(static_cast<std::size_t>(count), 1);
    platform::d3d9::depthStencilRun(reference.withStencil(), 1, 0, count, z.data(), false,
                                    all.data());
    std::vector<std::uint32_t> stored(static_cast<std::size_t>(width));
    const std::uint32_t field = depthMax << reference.test.depth.shift;
    for (int x = 1; x < width; ++x) {
      const std::uint32_t depth = reference.depthAt(x) + static_cast<std::uint32_t>(x % 3) - 1;
      stored[static_cast<std::size_t>(x)] =
          (0xA5C3A5C3u & ~field) | ((depth << reference.test.depth.shift) & field);
    }
    std::vector<std::uint8_t> live(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      live[static_cast<std::size_t>(i)] =
          (i % 5 == 2 || (i >= 8 && i < 12)) ? 0 : static_cast<std::uint8_t>(1 + i % 2);
    }
    for (DWORD func = 0; func <= D3DCMP_ALWAYS + 1; ++func) {
      for (const bool write : {false, true}) {
        DepthRow fours(format, width, func, write);
        DepthRow pieces(format, width, func, write);
        DepthRow pixels(format, width, func, write);
        for (int x = 0; x < width; ++x) {
          fours.setWord(x, stored[static_cast<std::size_t>(x)]);
          pieces.setWord(x, stored[static_cast<std::size_t>(x)]);
          pixels.setWord(x, stored[static_cast<std::size_t>(x)]);
        }
        std::vector<std::uint8_t> foursLive = live;
        std::vector<std::uint8_t> piecesLive = live;
        std::vector<std::uint8_t> pixelsLive = live;
        platform::d3d9::depthStencilRun(fours.test, 1, 0, count, z.data(), false, foursLive.data());
        // Runs of 1, 2 and 3 pixels in turn.
        for (int at = 0, n = 1; at < count; at += n, n = n % 3 + 1) {
          const int run = std::min(n, count - at);
          platform::d3d9::depthStencilRun(pieces.test, 1 + at, 0, run, z.data() + at, false,
                                          piecesLive.data() + at);
        }
        platform::d3d9::depthStencilRun(pixels.withStencil(), 1, 0, count, z.data(), false,
                                        pixelsLive.data());
        for (int x = 0; x < width; ++x) {
          ASSERT_EQ(fours.word(x), pixels.word(x))
              << "format " << format << ", func " << func << ", write " << write << ", z "
              << (x > 0 ? z[static_cast<std::size_t>(x - 1)] : 0.0f) << " at " << x;
          ASSERT_EQ(pieces.word(x), pixels.word(x))
              << "in short runs: format " << format << ", func " << func << ", write " << write
              << " at " << x;
        }
        ASSERT_EQ(foursLive, pixelsLive) << "format " << format << ", func " << func;
        ASSERT_EQ(piecesLive, pixelsLive)
            << "in short runs: format " << format << ", func " << func;
      }
    }
  }
}

TEST(DepthRun, StoresDepthsScaledAndRoundedHalfUp) {
  struct Case {
    D3DFORMAT format;
    float z;
    std::uint32_t stored;
  };
  const Case cases[] = {
      {D3DFMT_D16, 0.5f, 32768},   // 32767.5 rounds up
      {D3DFMT_D16, 0.25f, 16384},  // 16383.75
      {D3DFMT_D16, std::numeric_limits<float>::quiet_NaN(), 0},
      {D3DFMT_D15S1, 1.0f, 32767},
      {D3DFMT_D24S8, 1.0f, 0xFFFFFF},
      {D3DFMT_D24S8, 0.1f, 1677722},  // 1677721.52...
      {D3DFMT_D24X8, -3.0f, 0},
      {D3DFMT_D32, 0.75f, 3221225471u},  // 3221225471.25
      {D3DFMT_D32, 2.0f, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    DepthRow row(c.format, 4, D3DCMP_ALWAYS, true);
    const float z[4] = {c.z, c.z, c.z, c.z};
    std::uint8_t live[4] = {1, 1, 1, 1};
    platform::d3d9::depthStencilRun(row.test, 0, 0, 4, z, false, live);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(row.depthAt(x), c.stored) << "format " << c.format << ", z " << c.z;
    }
  }
}

// A row said to be hidden must be one where the depth test fails every
// pixel at the nearest depth given or beyond it, at every rounding edge;
// one stored depth behind that depth, another comparison, a stencil test
// or a depth that is no number keep the row from being hidden.
TEST(DepthRun, ARowIsHiddenOnlyWhereEveryPixelFails) {
  constexpr int kWidth = 11;  // a whole eight and a rest
  using platform::d3d9::depthHidesRow;
  using platform::d3d9::hidingDepth;
  for (const D3DFORMAT format : kDepthRunFormats) {
    const std::uint32_t depthMax = depthMaxOf(format);
    for (const DWORD func : {D3DCMP_LESS, D3DCMP_LESSEQUAL}) {
      DepthRow row(format, kWidth, func, true);
      // Every stored depth what a pixel at 0.5 stores.
      DepthStencil fill = row.test;
      fill.depthFunc = D3DCMP_ALWAYS;
      const std::vector<float> half(kWidth, 0.5f);
      std::vector<std::uint8_t> all(kWidth, 1);
      platform::d3d9::depthStencilRun(fill, 0, 0, kWidth, half.data(), false, all.data());
      const std::vector<std::uint8_t> stored = row.texels;
      // Besides the rounding edges, those of the stored depth's neighbours.
      std::vector<float> depths = edgeDepths(depthMax);
      for (std::uint32_t k = row.depthAt(0) - 1; k <= row.depthAt(0) + 1; ++k) {
        const auto step = static_cast<float>((static_cast<double>(k) + 0.5) / depthMax);
        depths.insert(depths.end(), {std::nextafter(step, 0.0f), step, std::nextafter(step, 1.0f)});
      }
      int hidden = 0;
      for (const float nearest : depths) {
        const std::int64_t hiding = hidingDepth(row.test, nearest);
        if (hiding < 0 || !depthHidesRow(row.test, 0, kWidth, 0, hiding)) {
          continue;
        }
        ++hidden;
        const std::vector<float> z(kWidth, nearest);
        std::vector<std::uint8_t> live(kWidth, 1);
        platform::d3d9::depthStencilRun(row.test, 0, 0, kWidth, z.data(), false, live.data());
        EXPECT_EQ(std::count(live.begin(), live.end(), 0), kWidth)
            << "format " << format << ", func " << func << ", nearest " << nearest;
        ASSERT_EQ(row.texels, stored);
      }
      EXPECT_GT(hidden, 0) << "format " << format << ", func " << func;
      EXPECT_TRUE(depthHidesRow(row.test, 0, kWidth, 0, hidingDepth(row.test, 0.75)));
      EXPECT_EQ(hidingDepth(row.test, std::numeric_limits<double>::quiet_NaN()), -1);
      EXPECT_EQ(hidingDepth(row.withStencil(), 0.75), -1);
      DepthStencil greater = row.test;
      greater.depthFunc = D3DCMP_GREATER;
      EXPECT_EQ(hidingDepth(greater, 0.75), -1);
      row.setWord(kWidth - 1, 0xFFFFFFFFu);  // one stored depth at the far end
      EXPECT_FALSE(depthHidesRow(row.test, 0, kWidth, 0, hidingDepth(row.test, 0.75)));
    }
  }
}

}  // namespace
}  // namespace d3d9_test
