// The row writers (copyRows, blendRows) of every kernel set this processor
// runs against PixelMath.h's scalar arithmetic: the texels modulated by
// the colour channel by channel, then written, or blended over the target
// with their own alpha, rounded as div255 rounds. Channels at the ends of
// their range (0, 1, 127, 128, 254, 255) are where a shortcut in the
// vector arithmetic would show; rows of every length up to a few
// registers take the partly loaded last register too.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>

namespace d3d9_test {
namespace {

namespace d3d9 = platform::d3d9;

// Words whose channels are mostly the ends of the range, some anything.
std::uint32_t edgyWord(std::mt19937& random) {
  constexpr std::uint32_t kEdges[] = {0, 1, 127, 128, 254, 255};
  std::uint32_t word = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t pick = random() % 8;
    const std::uint32_t channel = pick < 6 ? kEdges[pick] : random() & 0xFF;
    word |= channel << shift;
  }
  return word;
}

std::uint32_t blendScalar(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = d3d9::alphaOf(s);
  return d3d9::perChannel(
      s, d, [a](std::uint32_t x, std::uint32_t y) { return d3d9::div255(x * a + y * (255 - a)); });
}

TEST(RowWritersTest, CopyAndBlendRoundAsTheScalarArithmetic) {
  std::mt19937 random(7);
  constexpr int kLongest = 37;  // beyond two registers of the widest kernels
  std::vector<std::uint32_t> source(kLongest);
  std::vector<std::uint32_t> target(kLongest);
  std::vector<std::uint32_t> written(kLongest);
  for (const d3d9::RasterKernels* k : d3d9::runnableKernels()) {
    for (int trial = 0; trial < 400; ++trial) {
      const int count = 1 + trial % kLongest;
      // White leaves the texels as they are; the others modulate.
      const std::uint32_t color = trial % 5 == 0 ? 0xFFFFFFFFu : edgyWord(random);
      const std::uint32_t alphaOr = trial % 3 == 0 ? 0xFF000000u : 0u;
      for (int i = 0; i < count; ++i) {
        source[static_cast<std::size_t>(i)] = edgyWord(random);
        target[static_cast<std::size_t>(i)] = edgyWord(random);
      }
      for (const bool blend : {false, true}) {
        written = target;
        const d3d9::RowSpan row{written.data(), source.data(), count};
        (blend ? k->blendRows : k->copyRows)(&row, 1, alphaOr, color);
        for (std::size_t i = 0; i < written.size(); ++i) {
          const std::uint32_t s = d3d9::modulateArgb(source[i] | alphaOr, color);
          const std::uint32_t expected = static_cast<int>(i) >= count ? target[i]
                                         : blend                      ? blendScalar(s, target[i])
                                                                      : s;
          ASSERT_EQ(written[i], expected)
              << k->name << (blend ? " blend" : " copy") << ", pixel " << i << " of " << count
              << ", source " << std::hex << source[i] << ", target " << target[i] << ", colour "
              << color << ", alphaOr " << alphaOr;
        }
      }
    }
  }
}

// Several rows in one call, as the sprites hand them over: the writers
// may carry a register's work over from one row to the next, which must
// leave each row as it leaves it alone. Lengths of whole registers, parts
// of one and none, in an order that has each kind follow each other kind.
TEST(RowWritersTest, RowsOfOneCallAreWrittenAsEachAlone) {
  std::mt19937 random(11);
  constexpr int kLengths[] = {16, 8, 0, 37, 3, 32, 0, 0, 24, 9, 16};
  constexpr int kRows = sizeof(kLengths) / sizeof(kLengths[0]);
  std::vector<std::uint32_t> source[kRows];
  std::vector<std::uint32_t> target[kRows];
  for (const d3d9::RasterKernels* k : d3d9::runnableKernels()) {
    for (int trial = 0; trial < 40; ++trial) {
      const std::uint32_t color = trial % 5 == 0 ? 0xFFFFFFFFu : edgyWord(random);
      const std::uint32_t alphaOr = trial % 3 == 0 ? 0xFF000000u : 0u;
      for (const bool blend : {false, true}) {
        d3d9::RowSpan rows[kRows];
        for (int r = 0; r < kRows; ++r) {
          source[r].resize(static_cast<std::size_t>(kLengths[r]));
          target[r].resize(static_cast<std::size_t>(kLengths[r]));
          for (std::size_t i = 0; i < source[r].size(); ++i) {
            source[r][i] = edgyWord(random);
            target[r][i] = edgyWord(random);
          }
          rows[r] = {target[r].data(), source[r].data(), kLengths[r]};
        }
        std::vector<std::uint32_t> before[kRows];
        std::copy(target, target + kRows, before);
        (blend ? k->blendRows : k->copyRows)(rows, kRows, alphaOr, color);
        for (int r = 0; r < kRows; ++r) {
          for (std::size_t i = 0; i < source[r].size(); ++i) {
            const std::uint32_t s = d3d9::modulateArgb(source[r][i] | alphaOr, color);
            ASSERT_EQ(target[r][i], blend ? blendScalar(s, before[r][i]) : s)
                << k->name << (blend ? " blend" : " copy") << ", row " << r << ", pixel " << i
                << ", colour " << std::hex << color << ", alphaOr " << alphaOr;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace d3d9_test
