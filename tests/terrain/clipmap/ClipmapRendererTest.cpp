/*
 * Checks what the renderer accepts, how it lays out its instance records and which draws it
 * issues. Unsuitable settings and a failing device must leave it unready, yet still callable. The
 * other two tests look at the draws from both ends: one counts what the device recorded during
 * render, the other reads the list levelDraws returns for the finest level.
 */
#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/Effect.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <terrain/clipmap/ClipmapRenderer.h>
#include <tests/terrain/clipmap/ClipmapTestSupport.h>

namespace clipmap_test {
namespace {

// Limits the renderer cannot draw with, and a device that makes nothing:
// logged, unready, and update and render do nothing.
TEST_F(ClipmapTest, RefusedSettingsLeaveTheRendererUnready) {
  struct Case {
    std::uint32_t levels, n, size;
  };
  const PlaneParameter flat(0.0f, 0.0f, 0.0f);
  // A usable n has the form 4m - 1, which 5 and 29 lack. 63 vertices do not fit 32 texels, while
  // 2047 has the form and fits 4096 but is refused all the same.
  for (const Case& c : {Case{4, 5, 64}, Case{0, 31, 64}, Case{17, 31, 64}, Case{4, 63, 32},
                        Case{4, 2047, 4096}, Case{4, 29, 64}}) {
    Zelvo::ClipmapRenderer renderer(device());
    EXPECT_FALSE(renderer.init(nullptr, &flat, Zelvo::EDGE_ZERO, c.levels, c.n, c.size))
        << c.levels << " levels, n " << c.n << ", S " << c.size;
    EXPECT_FALSE(renderer.isReady());
    renderer.update(D3DXVECTOR3(5.0f, 0.0f, 5.0f));
    renderer.render();
  }
  // The settings below are ones the other tests initialise with, so only the failed creation can
  // be the cause of the refusal.
  ASSERT_TRUE(platform::d3d9::failNextCreation(device()));
  Zelvo::ClipmapRenderer renderer(device());
  EXPECT_FALSE(renderer.init(nullptr, &flat, Zelvo::EDGE_ZERO, 4, 31, 64));
  renderer.update(D3DXVECTOR3(5.0f, 0.0f, 5.0f));
  EXPECT_EQ(renderer.instances().size(), 0u);
}

// The finest level takes six draws (two for its trims), every other four;
// both stream frequencies are back at 1 afterwards.
TEST_F(ClipmapTest, DrawsEveryLevelAndRestoresTheStreams) {
  const PlaneParameter flat(0.0f, 0.0f, 0.0f);
  Zelvo::Effect* effect = makeRoutineEffect("TerrainClipmap");
  Zelvo::ClipmapRenderer renderer(device());
  ASSERT_TRUE(renderer.init(effect, &flat, Zelvo::EDGE_WRAP, 5, 31, 64));
  renderer.update(D3DXVECTOR3(3.0f, 0.0f, -6.0f));
  // Five levels take 5 x 12 ring blocks, then 4 centre blocks, then one record per level: 60 + 4 +
  // 5 = 69. Level 2's own record is thus at 64 + 2 = 66.
  EXPECT_EQ(renderer.instances().size(), 69u);
  EXPECT_EQ(renderer.levelSlot(2), 66u);
  EXPECT_EQ(renderer.centreBlockCount(), 4u);
  // Recording starts after init and update, so that only render's draws are counted.
  ASSERT_TRUE(platform::d3d9::recordDraws(device()));
  renderer.render();
  const platform::d3d9::DrawRecording recording = platform::d3d9::recordedDraws(device());
  platform::d3d9::recordDraws(device(), false);
  EXPECT_EQ(recording.draws.size(), 6u + 4u * 4u);
  UINT frequency = 0;
  // A stream frequency is device state that outlasts the draw, so an instancing value left behind
  // would upset later draws without instances.
  device()->GetStreamSourceFreq(0, &frequency);
  EXPECT_EQ(frequency, 1u);
  device()->GetStreamSourceFreq(1, &frequency);
  EXPECT_EQ(frequency, 1u);
}

// The finest level: trims 1 and 3 whole, its centre's four blocks, then
// its ring, fix-ups and perimeter, each from the mesh's first triangle.
TEST_F(ClipmapTest, TheFinestLevelDrawsTrimsOneAndThreeWholeAndItsCentre) {
  constexpr std::uint32_t kM = 8;
  const PlaneParameter flat(0.0f, 0.0f, 0.0f);
  Zelvo::ClipmapRenderer renderer(device());
  ASSERT_TRUE(renderer.init(nullptr, &flat, Zelvo::EDGE_ZERO, 3, 4 * kM - 1, 64));
  renderer.update(D3DXVECTOR3(3.0f, 0.0f, -6.0f));
  using Kind = Zelvo::ClipmapMeshKind;
  // Order matters, as the draws are compared one by one. With three levels the ring blocks fill
  // slots 0 to 35 and the centre's start at 36; trims, fix-ups and perimeter share the level's own
  // record.
  const struct {
    Kind mesh;
    std::uint32_t instances;
    std::uint32_t slot;
  } expected[] = {{Kind::Trim1, 1, renderer.levelSlot(0)},
                  {Kind::Trim3, 1, renderer.levelSlot(0)},
                  {Kind::Block, 4, 12 * 3},
                  {Kind::Block, 12, 0},
                  {Kind::Fixup, 1, renderer.levelSlot(0)},
                  {Kind::Perimeter, 1, renderer.levelSlot(0)}};
  const std::vector<Zelvo::ClipmapDraw> draws = renderer.levelDraws(0);
  ASSERT_EQ(draws.size(), std::size(expected));
  for (std::size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].mesh, expected[i].mesh);
    EXPECT_EQ(draws[i].instances, expected[i].instances);
    EXPECT_EQ(draws[i].slot, expected[i].slot);
    EXPECT_EQ(draws[i].firstTriangle, 0u);
  }
  // 8 x 8 - 2 = 62 triangles is a whole trim mesh.
  EXPECT_EQ(draws[0].triangles, 8 * kM - 2);
  EXPECT_EQ(draws[1].triangles, 8 * kM - 2);
}

}  // namespace
}  // namespace clipmap_test
