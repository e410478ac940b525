/*
 * Draws a skinned, animated figure into the back buffer and judges it by its pixels: against a
 * golden image, on one thread against four, before and after device resets, and against the bare
 * background when it must not appear. The fixture loads the mesh before the world whose object
 * uses it. Each test first takes worker(), which also places the camera that advance() and draw()
 * pass on. advance() moves the fixture's clock and poses the figure, while draw() renders the pose
 * without moving time, so two draws with no advance between them must agree pixel for pixel.
 */
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <core/PerfTimer.h>
#include <graphics/AniMesh.h>
#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <scene/objects/AnimatedMeshObjekt.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/scene/objects/LakeWorldTest.h>
#include <tests/support/ResetRounds.h>
#include <tests/support/ThreadCounts.h>

namespace objekt_test {
namespace {

using ::testing::HasSubstr;

// How far each channel of the worker's pictures may be off.
constexpr int kWorkerTolerance = 2;

std::vector<std::uint8_t> workerFile() {
  std::ifstream in(std::string(ZELVO_TEST_WORLD) + "/postbote.glb", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures of equal height next to each other.
testing_support::Picture sideBySide(const std::vector<testing_support::Picture>& pictures) {
  // Needs at least one picture, since the first sets the height. Two pictures of 640 by 480 give
  // one of 1280 by 480, where pixel (x, y) of the second lands at index y * 1280 + 640 + x.
  testing_support::Picture out;
  out.height = pictures.front().height;
  for (const testing_support::Picture& p : pictures) {
    out.width += p.width;
  }
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  int left = 0;
  for (const testing_support::Picture& p : pictures) {
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                   static_cast<std::size_t>(left + x)] = p.at(x, y);
      }
    }
    left += p.width;
  }
  return out;
}

// The archive's post worker (the lake world's "Postbote" on the mesh
// "postbote", made from data/meshes at build time) drawn with the
// archive's effect by the lit mesh routine, seen from his front right.
class WorkerDrawingTest : public LakeWorldTest {
 protected:
  void SetUp() override {
    // Calls the SetUp of ObjektTest, not that of LakeWorldTest, so that the device is started at
    // 640 by 480 and the mesh is loaded before loadLakeWorld() runs.
    ObjektTest::SetUp();
    device()->EndScene();
    startDevice(640, 480);
    // Records of earlier tests were made on their devices.
    d3d().getMeshManager()->clear();
    const std::vector<std::uint8_t> bytes = workerFile();
    ASSERT_TRUE(
        d3d().getMeshManager()->loadGltf(L"postbote", bytes.data(), bytes.size(), device()));
    loadLakeWorld();
  }

  // The worker, and the camera on him where he stands.
  Zelvo::Retained<Zelvo::AnimatedMeshObjekt> worker() {
    auto object = Zelvo::Retained<Zelvo::AnimatedMeshObjekt>::adopt(
        new Zelvo::AnimatedMeshObjekt(objectNode(L"Postbote"), context));
    // The camera is placed once from the position at creation and looks at a point 0.9 above the
    // feet; it does not follow the object afterwards.
    const D3DXVECTOR3 feet = object->getPosition();
    eye = camera(feet + D3DXVECTOR3(-1.5f, 1.3f, -1.2f), feet + D3DXVECTOR3(0.0f, 0.9f, 0.0f));
    return object;
  }

  void advance(Zelvo::AnimatedMeshObjekt& object, double seconds) {
    // The clock has to step before the object updates, because the object takes the length of the
    // step from it.
    gameClock.setFixedStep(seconds);
    gameClock.update();
    object.update(eye.get());
  }

  testing_support::Picture draw(Zelvo::AnimatedMeshObjekt& object) {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
    object.setLightParams(D3DXVECTOR3(0.5f, 0.8f, -0.4f), D3DXCOLOR(1.0f, 0.96f, 0.88f, 1.0f),
                          D3DXCOLOR(0.35f, 0.38f, 0.45f, 1.0f));
    // As a render pass draws: inside the effect's first pass.
    ID3DXEffect* effect = object.getEffect()->getD3DXEffect();
    // Only pass 0 is drawn, so the count is not read. With flags 0, Begin() saves the device state
    // and End() restores it, which keeps one draw's states out of the next.
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    object.render(eye.get());
    effect->EndPass();
    effect->End();
    return backBuffer();
  }

  // Declared before context, whose initialiser uses it: members are built in the order of their
  // declaration.
  Zelvo::PerfTimer gameClock{true};
  Zelvo::ObjektContext context = loneContext(programServices(gameClock));
  std::unique_ptr<Zelvo::LookAtCamera> eye;
};

TEST_F(WorkerDrawingTest, TheWorkerWalksAndTheSameFrameDoesNotDependOnTheThreads) {
  auto object = worker();
  ASSERT_NE(object->getAnimationController(), nullptr);

  advance(*object, 0.05);  // the left leg back
  // The lambda does not advance the clock, so both pictures show the same pose and are compared
  // without a tolerance.
  const auto [one, four] = testing_support::onOneAndFourThreads([&] { return draw(*object); });
  EXPECT_EQ(one.pixels, four.pixels);
  advance(*object, 0.5);  // the left leg forward
  const testing_support::Picture later = draw(*object);
  EXPECT_NE(later.pixels, one.pixels) << "his legs swung";
  // The golden image holds both poses in one picture, 0.05 s on the left and 0.55 s on the right.
  EXPECT_TRUE(testing_support::matchesGolden(sideBySide({one, later}),
                                             std::string(ZELVO_TEST_DATA) + "/worker_walking.png",
                                             kWorkerTolerance, false));
}

TEST_F(WorkerDrawingTest, LossesAndResetsLeaveNothingBehindAndTheSamePicture) {
  auto first = worker();
  // The clone is neither advanced nor drawn, but it lives through the resets, so whatever it holds
  // is part of both counts.
  auto second = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(first->clone());
  advance(*first, 0.4);
  const testing_support::Picture before = draw(*first);
  // Counted after a draw, so that resources made on first use are already included.
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < testing_support::kDeviceResetRounds; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  device()->BeginScene();  // a reset ends the scene, as the next frame begins one
  EXPECT_EQ(draw(*first).pixels, before.pixels);
}

TEST_F(WorkerDrawingTest, SkinnedContainersAreLeftOutWhenSkippedOrWithoutTheirBones) {
  auto object = worker();
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
  // The cleared background in the colour that draw() clears to: a picture equal to it has no pixel
  // of the figure.
  const testing_support::Picture sky = backBuffer();
  Zelvo::AniMesh& mesh = *object->getAniMesh();
  mesh.m_skipSkinning = 1;
  EXPECT_EQ(draw(*object).pixels, sky.pixels) << "the worker has skinned containers only";
  mesh.m_skipSkinning = 0;
  auto* figure =
      static_cast<Zelvo::MeshContainer*>(D3DXFrameFind(mesh.m_rootFrame, "figur")->pMeshContainer);
  ASSERT_NE(figure, nullptr);
  // The bone list belongs to the mesh, so a copy is kept to put it back. It is spoilt first by a
  // null entry, then also by being one entry short; the last draw shows that the figure returns
  // once the list is whole.
  const std::vector<D3DXMATRIX*> bones = figure->boneMatrixPointers;
  figure->boneMatrixPointers[2] = nullptr;
  EXPECT_EQ(draw(*object).pixels, sky.pixels);
  figure->boneMatrixPointers.pop_back();
  EXPECT_EQ(draw(*object).pixels, sky.pixels);
  figure->boneMatrixPointers = bones;
  EXPECT_NE(draw(*object).pixels, sky.pixels);
  EXPECT_THAT(log(), HasSubstr("AnimatedMeshObjekt Postbote: a skinned container of \"postbote\" "
                               "misses bones or its source vertices; it is not drawn"));
}

}  // namespace
}  // namespace objekt_test
