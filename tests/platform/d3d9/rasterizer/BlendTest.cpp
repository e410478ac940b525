// Float colours written to a 32-bit target take, channel by channel, the
// byte the scalar rule gives (clamped to 0..1, NaN as 0, scaled, rounded
// half up), in runs of any length, with or without a live mask. Colours
// replacing a 32-bit target through a live mask (eight at a time where
// the processor has AVX2) change the live pixels' written channels alone,
// and nothing beside the run, whether or not the row ends with the run.

#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/rasterizer/Blend.h>
#include <platform/d3d9/state/DeviceState.h>

namespace d3d9_test {
namespace {

using platform::d3d9::Blend;

// A one-row A8R8G8B8 target over `row`.
platform::d3d9::SurfaceView rowTarget(std::vector<std::uint32_t>& row) {
  platform::d3d9::SurfaceView target;
  target.bits = reinterpret_cast<std::uint8_t*>(row.data());
  target.width = static_cast<int>(row.size());
  target.height = 1;
  target.pitch = target.width * 4;
  target.format = platform::d3d9::formatInfo(D3DFMT_A8R8G8B8);
  return target;
}

TEST(Blend, FloatRunsReachA32BitTargetAsEachPixelConvertsAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Edges of the clamp and of the rounding: 0.5 / 255 lies between 0 and 1.
  const float channels[] = {nan,           -inf,          -1.0f,   -0.0f, 0.0f,  1e-9f,
                            0.5f / 255.0f, 1.5f / 255.0f, 0.25f,   0.5f,  0.75f, 254.5f / 255,
                            0.9999f,       1.0f,          1.0001f, 2.0f,  inf};
  const int kinds = static_cast<int>(std::size(channels));
  platform::d3d9::DeviceState state{};
  platform::d3d9::setDefaultState(state, true, 64, 1);
  for (const int count : {1, 3, 4, 7, 64, 131}) {
    std::vector<float> rgba(static_cast<std::size_t>(count) * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
      rgba[i] = channels[(i * 7 + i / 4) % static_cast<std::size_t>(kinds)];
    }
    std::vector<std::uint8_t> live(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < live.size(); ++i) {
      live[i] = static_cast<std::uint8_t>(i % 3 != 1);
    }
    for (const bool masked : {false, true}) {
      std::vector<std::uint32_t> row(static_cast<std::size_t>(count), 0x12345678u);
      const Blend blend = platform::d3d9::prepareBlend(state, rowTarget(row));
      ASSERT_EQ(blend.mode, Blend::Mode::Replace);
      platform::d3d9::writeRun(blend, 0, 0, count, rgba.data(), masked ? live.data() : nullptr);
      for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::uint32_t expected =
            masked && !live[at] ? 0x12345678u : platform::d3d9::rgbaToArgb(rgba.data() + 4 * i);
        EXPECT_EQ(row[at], expected) << "count " << count << ", pixel " << i;
      }
    }
  }
}

TEST(Blend, LiveRunsReplaceTheWrittenChannelsOfTheirLivePixelsAlone) {
  struct Case {
    DWORD channels;  // COLORWRITEENABLE
    int liveEvery;   // pixel i is live where i % liveEvery == 0 (0: none)
  };
  const Case cases[] = {{0xF, 1}, {0xF, 2}, {0xF, 3}, {0xF, 0}, {0x7, 1}, {0x8, 3}, {0x5, 2}};
  platform::d3d9::DeviceState state{};
  platform::d3d9::setDefaultState(state, true, 64, 1);
  for (const Case& c : cases) {
    state.renderStates[D3DRS_COLORWRITEENABLE] = c.channels;
    for (const int count : {1, 3, 4, 5, 6, 8, 9, 15, 17, 131}) {
      // One pixel before the run, one or nine after it: the run's last
      // eight may end the row or lie inside it.
      const int width = count + (count % 2 == 0 ? 2 : 10);
      std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
      std::vector<std::uint32_t> colors(static_cast<std::size_t>(count));
      std::vector<std::uint8_t> live(static_cast<std::size_t>(count));
      for (int i = 0; i < width; ++i) {
        row[static_cast<std::size_t>(i)] = 0x01020304u * static_cast<std::uint32_t>(i + 1);
      }
      for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        colors[at] = 0xA0B0C0D0u ^ (static_cast<std::uint32_t>(i) * 0x11111111u);
        live[at] = static_cast<std::uint8_t>(c.liveEvery != 0 && i % c.liveEvery == 0);
      }
      const std::vector<std::uint32_t> before = row;
      const Blend blend = platform::d3d9::prepareBlend(state, rowTarget(row));
      ASSERT_EQ(blend.mode, Blend::Mode::Replace);
      platform::d3d9::writeRun(blend, 1, 0, count, colors.data(), live.data());
      for (int i = 0; i < width; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool written = i >= 1 && i <= count && live[at - 1];
        const std::uint32_t expected =
            written ? (colors[at - 1] & blend.writeMask) | (before[at] & ~blend.writeMask)
                    : before[at];
        EXPECT_EQ(row[at], expected) << "channels " << c.channels << ", live every " << c.liveEvery
                                     << ", count " << count << ", pixel " << i;
      }
    }
  }
}

}  // namespace
}  // namespace d3d9_test
