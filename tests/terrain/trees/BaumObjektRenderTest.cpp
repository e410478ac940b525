// Drawing trees: instanced draws of at most 75 trees, culling by cells against the
// camera's own test for any number of threads, the far distance per cell,
// the visible box, device loss and failed buffers, the wind clock.

#include <cstring>
#include <iomanip>
#include <iostream>
#include <omp.h>

#include <platform/d3d9/DeviceTestHooks.h>
#include <terrain/trees/BaumRecord.h>
#include <tests/terrain/trees/TreeTestSupport.h>

namespace tree_test {
namespace {

using Zelvo::BaumInstanz;
using Zelvo::BaumObjekt;
using Zelvo::BaumZelle;

class TreeRenderTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    platform::d3d9::recordDraws(device());
  }
  void TearDown() override {
    platform::d3d9::recordDraws(device(), false);
    TreeTest::TearDown();
  }

  static std::vector<platform::d3d9::DrawRecord> drawn() {
    return platform::d3d9::recordedDraws(device()).draws;
  }

  // The camera over the middle of the terrain that sees all of it.
  std::unique_ptr<Zelvo::LookAtCamera> overview() {
    return farCamera(D3DXVECTOR3(50, 250, -150), D3DXVECTOR3(50, 0, 50));
  }
};

// The visible trees are instanced draws of a tree's slices, at most 75
// trees each, whatever the number of threads; their instances read the
// records of the trees in the order they were gathered, their turn and
// their sway at the wind clock worked out once per tree.
TEST_F(TreeRenderTest, AHundredVisibleTreesDrawAs75Then25OnAnyNumberOfThreads) {
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="100")", threeKinds(), LR"(EFFECT="TreeFx")");
  ASSERT_TRUE(object->areBuffersReady());
  object->advanceWindClock(0.7f);
  auto eye = overview();
  ID3DXEffect* effect = object->getEffect()->getD3DXEffect();
  const int threads = omp_get_max_threads();
  for (int n : {1, 4}) {
    SCOPED_TRACE(std::to_string(n) + " threads");
    omp_set_num_threads(n);
    platform::d3d9::recordDraws(device());
    // Twice in one pass: the declaration is set for the first draw only.
    Zelvo::BaseObjekt::clearDeclarationCache();
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    object->render(eye.get());
    object->render(eye.get());
    // The records as the last draw left them, before the effect restores the streams.
    Zelvo::Retained<IDirect3DVertexBuffer9> records;
    UINT offset = 0;
    UINT stride = 0;
    ASSERT_EQ(device()->GetStreamSource(1, records.out(), &offset, &stride), D3D_OK);
    effect->EndPass();
    effect->End();
    omp_set_num_threads(threads);
    EXPECT_EQ(object->getAnzVisible(), 100u);
    const auto draws = drawn();
    ASSERT_EQ(draws.size(), 4u);
    for (std::size_t i = 0; i < draws.size(); ++i) {
      EXPECT_EQ(draws[i].instances, i % 2 == 0 ? 75u : 25u) << "draw " << i;
      EXPECT_EQ(draws[i].numVertices, 16u) << "two slices of 8 vertices";
      EXPECT_EQ(draws[i].primitiveCount, 8u);
      EXPECT_EQ(draws[i].routine, "Trees");
    }
    EXPECT_EQ(platform::d3d9::recordedDraws(device()).declarationsSet, 1u);

    std::vector<Zelvo::BaumRecord> expected;
    for (std::size_t i = 0; i < 100; ++i) {
      expected.push_back(Zelvo::baumRecord(object->getPositionen()[i], object->getScales()[i],
                                           object->getWind()[i], 0.7f));
    }
    ASSERT_NE(records.get(), nullptr);
    EXPECT_EQ(offset, 75 * sizeof(Zelvo::BaumRecord)) << "the last draw reads from tree 75 on";
    EXPECT_EQ(stride, sizeof(Zelvo::BaumRecord));
    void* locked = nullptr;
    ASSERT_EQ(records->Lock(0, 0, &locked, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(locked, expected.data(), expected.size() * sizeof(Zelvo::BaumRecord)), 0);
    records->Unlock();
  }
}

// The gathered trees, whatever the number of threads, are exactly those of
// the cells the camera's own frustum test accepts.
TEST_F(TreeRenderTest, CullingGathersTheCellsTheCameraSeesOnAnyNumberOfThreads) {
  platform::crt::srand(5);
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="5000" RANDOM="1")", threeKinds(),
                      LR"(EFFECT="TreeFx")");
  struct Pose {
    const char* name;
    D3DXVECTOR3 eye;
    D3DXVECTOR3 at;
  };
  const Pose poses[] = {
      {"overview", {50, 250, -150}, {50, 0, 50}},
      {"corner, low", {-5, 3, -5}, {20, 0, 20}},
      {"inside, looking north", {50, 5, 50}, {50, 5, 100}},
      {"inside, looking down", {30, 40, 70}, {30.1f, 0, 70}},
      {"looking away", {50, 5, -20}, {50, 5, -100}},
  };
  std::cout << std::left << std::setw(24) << "pose"
            << "cells  trees  threads 1 2 8\n";
  const int threads = omp_get_max_threads();
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.name);
    auto eye = farCamera(pose.eye, pose.at);
    std::vector<D3DXVECTOR4> reference;
    std::size_t cells = 0;
    for (const auto& cell : object->getZellen()) {
      if (eye->isBoundingBoxInFrustum(cell->box) != 0) {
        ++cells;
        for (const BaumInstanz& tree : cell->trees) {
          reference.emplace_back(tree.position.x, tree.position.y, tree.position.z, tree.rotation);
        }
      }
    }
    const auto expected = treeSet(reference, static_cast<std::uint32_t>(reference.size()));
    std::cout << std::setw(24) << pose.name << std::setw(7) << cells << std::setw(7)
              << reference.size();
    for (int n : {1, 2, 8}) {
      omp_set_num_threads(n);
      const std::uint32_t count = object->gatherVisibleTrees(*eye);
      const bool same = treeSet(object->getPositionen(), count) == expected;
      EXPECT_TRUE(same) << n << " threads";
      std::cout << (same ? "  same" : "  DIFFERENT");
    }
    std::cout << "\n";
    omp_set_num_threads(threads);
  }
}

TEST_F(TreeRenderTest, CellsBeyondTheFarDistanceAreNotDrawnYetTheObjectStaysDrawable) {
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="400")", threeKinds(),
                      LR"(EFFECT="TreeFx" FAR_DIST="1 0 0 20 30")");
  auto away = farCamera(D3DXVECTOR3(50, 300, -400), D3DXVECTOR3(50, 0, 50));
  object->updateCameraDistance(away.get(), nullptr);
  EXPECT_TRUE(object->isDrawable());
  draw(*object, *away);
  EXPECT_EQ(object->getAnzVisible(), 0u);
  EXPECT_TRUE(drawn().empty());

  auto close = farCamera(D3DXVECTOR3(10, 5, 10), D3DXVECTOR3(50, 0, 50));
  object->updateCameraDistance(close.get(), nullptr);
  std::size_t near = 0;
  for (const auto& cell : object->getZellen()) {
    bool cornerWithin = false;
    for (const D3DXVECTOR3& corner : cell->box.getCorners()) {
      const D3DXVECTOR3 d = corner - D3DXVECTOR3(10, 5, 10);
      cornerWithin = cornerWithin || D3DXVec3LengthSq(&d) < 30.0f * 30.0f;
    }
    EXPECT_EQ(cell->near, cornerWithin);
    near += cell->near ? 1 : 0;
  }
  EXPECT_GT(near, 0u);
  EXPECT_LT(near, object->getZellen().size());
  draw(*object, *close);
  EXPECT_GT(object->getAnzVisible(), 0u);
}

TEST_F(TreeRenderTest, TheVisibleBoxIsTheUnionOfTheSeenCellsOrThePointAtTheEye) {
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="400")", threeKinds());
  auto away = farCamera(D3DXVECTOR3(50, 5, -20), D3DXVECTOR3(50, 5, -100));
  const Zelvo::AABB* none = object->getBoundingBox(away.get());
  EXPECT_EQ(none->min, D3DXVECTOR3(50, 5, -20));
  EXPECT_EQ(none->max, D3DXVECTOR3(50, 5, -20));
  auto all = overview();
  const Zelvo::AABB* seen = object->getBoundingBox(all.get());
  EXPECT_EQ(seen->min, object->getBoundingBox(nullptr)->min);
  EXPECT_EQ(seen->max, object->getBoundingBox(nullptr)->max);
}

TEST_F(TreeRenderTest, AfterADeviceLossAndResetTheTreesDrawAgainWithoutARebuild) {
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="16")", threeKinds(), LR"(EFFECT="TreeFx")");
  auto eye = overview();
  d3d().deviceLost.emit();
  EXPECT_FALSE(object->areBuffersReady());
  draw(*object, *eye);
  EXPECT_TRUE(drawn().empty());

  // A failed creation is logged with the call, and leaves nothing to draw
  // with until the next reset.
  ASSERT_TRUE(platform::d3d9::failNextCreation(device()));
  const std::size_t logBefore = log().size();
  object->onResetDevice();
  const std::string written = log().substr(logBefore);
  EXPECT_NE(written.find(" Zelvo::BaumObjekt::createBuffer Line: "), std::string::npos) << written;
  EXPECT_NE(written.find("CreateVertexBuffer(m_maxShaderInstances * m_anzSlices*4*2 * "
                         "sizeof(BaumVertex),0,0,D3DPOOL_DEFAULT,&m_vertexbuffer,NULL) failed!"),
            std::string::npos)
      << written;
  EXPECT_FALSE(object->areBuffersReady());

  d3d().deviceReset.emit();
  ASSERT_TRUE(object->areBuffersReady());
  draw(*object, *eye);
  EXPECT_EQ(drawn().size(), 1u);
}

TEST_F(TreeRenderTest, TheWindClockIsHandedToTheEffect) {
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="4")", threeKinds(), LR"(EFFECT="TreeFx")");
  object->advanceWindClock(0.25f);
  object->advanceWindClock(0.5f);
  auto eye = overview();
  draw(*object, *eye);
  float time = 0.0f;
  object->getEffect()->getD3DXEffect()->GetFloat("g_time", &time);
  EXPECT_FLOAT_EQ(time, 0.75f);
}

}  // namespace
}  // namespace tree_test
