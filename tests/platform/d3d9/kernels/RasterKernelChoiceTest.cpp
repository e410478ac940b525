// The kernels ZELVO_RASTER_KERNELS chooses: the named ones where the
// processor runs them; otherwise the widest it runs, with a log line
// that says why.

#include <string>

#include <gtest/gtest.h>

#include <platform/d3d9/kernels/RasterKernels.h>

namespace d3d9_test {
namespace {

namespace d3d9 = platform::d3d9;

TEST(RasterKernelChoiceTest, TheSettingChoosesTheKernelsOrTheWidestWithALogLine) {
  const d3d9::RasterKernels* avx2 = d3d9::avx2Kernels();
  const d3d9::RasterKernels* avx512 = d3d9::avx512Kernels();
  const std::string widest = avx512 ? "avx512" : avx2 ? "avx2" : "sse2";
  struct Case {
    const char* value;
    std::string kernels;
    const char* logged;  // a part of the log line; null: none
  };
  const Case cases[] = {
      {"sse2", "sse2", nullptr},
      {"avx2", avx2 ? "avx2" : widest, avx2 ? nullptr : "cannot run the avx2 kernels"},
      {"avx512", avx512 ? "avx512" : widest, avx512 ? nullptr : "cannot run the avx512 kernels"},
      {"AVX2", widest, "ZELVO_RASTER_KERNELS=AVX2 names no kernels"},
      {"neon", widest, "ZELVO_RASTER_KERNELS=neon names no kernels"},
      {"", widest, nullptr},
      {nullptr, widest, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    ::testing::internal::CaptureStderr();
    const std::string chosen = d3d9::kernelsForSetting(c.value).name;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(chosen, c.kernels);
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      EXPECT_NE(log.find("drawing with " + widest), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

// Kernels chosen by name in a test hold until the name is cleared, which
// brings back those the environment chose; a name the processor cannot
// run changes nothing.
TEST(RasterKernelChoiceTest, AChoiceByNameHoldsUntilCleared) {
  const std::string atStart = d3d9::rasterKernels().name;
  ASSERT_TRUE(d3d9::chooseRasterKernels("sse2"));
  EXPECT_STREQ(d3d9::rasterKernels().name, "sse2");
  EXPECT_FALSE(d3d9::hasAvx2());
  EXPECT_FALSE(d3d9::chooseRasterKernels("neon"));
  EXPECT_STREQ(d3d9::rasterKernels().name, "sse2");
  ASSERT_TRUE(d3d9::chooseRasterKernels(""));
  EXPECT_EQ(d3d9::rasterKernels().name, atStart);
}

}  // namespace
}  // namespace d3d9_test
