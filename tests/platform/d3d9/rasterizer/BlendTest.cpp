// Float colours written to a 32-bit target take, channel by channel, the
// byte the scalar rule gives (clamped to 0..1, NaN as 0, scaled, rounded
// half up), in runs of any length, with or without a live mask.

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
      platform::d3d9::SurfaceView target;
      target.bits = reinterpret_cast<std::uint8_t*>(row.data());
      target.width = count;
      target.height = 1;
      target.pitch = count * 4;
      target.format = platform::d3d9::formatInfo(D3DFMT_A8R8G8B8);
      const Blend blend = platform::d3d9::prepareBlend(state, target);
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

}  // namespace
}  // namespace d3d9_test
