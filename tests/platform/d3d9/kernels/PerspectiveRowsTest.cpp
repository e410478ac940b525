// The perspective rows kernel of every kernel set this processor runs
// against the scalar arithmetic it stands for, bit for bit: runs of whole
// registers, of pairs of them and of a few pixels more or fewer, with no
// attribute plane, one, and as many as a draw may have.

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/VertexProcessor.h>

namespace d3d9_test {
namespace {

namespace d3d9 = platform::d3d9;

TEST(PerspectiveRows, EachPixelIsItsPlaneTimesWAsTheScalarCodeGivesIt) {
  constexpr float kRef = 3.5f;
  constexpr int kX = 5;
  const d3d9::PlaneRow inverse = {0.75f, -1.0e-3f, nullptr};
  const struct {
    int count, rows;
  } cases[] = {{1, 1},  {7, 2},  {8, 0},
               {9, 3},  {16, 1}, {17, d3d9::kMaxVaryings},
               {31, 4}, {32, 2}, {48, d3d9::kMaxVaryings},
               {61, 5}};
  for (const d3d9::RasterKernels* k : d3d9::runnableKernels()) {
    for (const auto& c : cases) {
      std::vector<float> w(static_cast<std::size_t>(c.count));
      std::vector<std::vector<float>> outs(static_cast<std::size_t>(c.rows), w);
      std::array<d3d9::PlaneRow, d3d9::kMaxVaryings> rows{};
      for (int r = 0; r < c.rows; ++r) {
        rows[static_cast<std::size_t>(r)] = {0.5f * static_cast<float>(r) - 1.25f,
                                             0.01f * static_cast<float>(r + 1),
                                             outs[static_cast<std::size_t>(r)].data()};
      }
      d3d9::PlaneRow inverseW = inverse;
      inverseW.out = w.data();
      k->perspectiveRows(inverseW, rows.data(), c.rows, kRef, kX, c.count);
      int differing = 0;
      for (int i = 0; i < c.count; ++i) {
        const float offset = static_cast<float>(kX + i) - kRef;
        const float expectedW = 1.0f / (inverse.origin + inverse.step * offset);
        differing += w[static_cast<std::size_t>(i)] != expectedW;
        for (int r = 0; r < c.rows; ++r) {
          const d3d9::PlaneRow& row = rows[static_cast<std::size_t>(r)];
          differing += row.out[i] != (row.origin + row.step * offset) * expectedW;
        }
      }
      EXPECT_EQ(differing, 0) << k->name << ", " << c.count << " pixels, " << c.rows << " rows";
    }
  }
}

}  // namespace
}  // namespace d3d9_test
