/*
 * Checks the image sizes of the water pass, how it steps down when memory is short, and what the
 * water and reflection passes draw. For each water object the water pass first draws the
 * sub-passes its quality allows and then composes the whole list of water objects, so the CallLog
 * repeats the same sequence per object. Tests that need another screen size replace the fixture's
 * device before they make a pass.
 */
#include <gtest/gtest.h>

#include <render3d/base/PassTargets.h>
#include <render3d/passes/RenderPassReflection.h>
#include <render3d/passes/RenderPassWater.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::MyQuality;
using Zelvo::RenderPassTechnique;

class WaterPassTest : public PipelineTest {
 protected:
  std::unique_ptr<Zelvo::RenderPassWater> waterPass(const wchar_t* quality) {
    const Zelvo::XMLNode node = parse(std::wstring(L"<RENDERPASS NAME=\"W\" TYPE=\"WATER\" ") +
                                      L"QUALITY=\"" + quality + L"\"/>");
    return std::make_unique<Zelvo::RenderPassWater>(&node, render3d_test::loneContext());
  }
  // A missing texture counts as side 0.
  static UINT side(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    return texture && SUCCEEDED(texture->GetLevelDesc(0, &desc)) ? desc.Width : 0;
  }
};

TEST_F(WaterPassTest, ImageSizeFollowsTheScreenAndTheQuality) {
  struct Case {
    UINT width, height;
    MyQuality quality;
    std::uint32_t side;
  };
  // In both screens MED has the largest power of two below the width: 1024 for 1280, but 512 for
  // 1024. LOW is half of that and HIGH double. OFF has no image, hence 0.
  const Case cases[] = {{1280, 720, MyQuality::LOW, 512},   {1280, 720, MyQuality::MED, 1024},
                        {1280, 720, MyQuality::HIGH, 2048}, {1024, 768, MyQuality::LOW, 256},
                        {1024, 768, MyQuality::MED, 512},   {1024, 768, MyQuality::HIGH, 1024},
                        {1024, 768, MyQuality::OFF, 0}};
  for (const Case& c : cases) {
    // The scene open on the current device is ended before startDevice sets up the next one.
    device()->EndScene();
    startDevice(c.width, c.height);
    EXPECT_EQ(Zelvo::screenImageSize(c.quality, d3d()), c.side) << c.width << " " << c.side;
  }
}

TEST_F(WaterPassTest, ImagesStepDownWhenMemoryRunsShort) {
  device()->EndScene();
  startDevice(1280, 720);
  // Beside the back buffer there is room for three 1024 images and their
  // depth buffer (16 MiB), not for 2048 ones (64 MiB).
  platform::d3d9::capVideoMemory(40u << 20);
  const std::unique_ptr<Zelvo::RenderPassWater> pass = waterPass(L"HIGH");
  pass->activate();
  EXPECT_TRUE(pass->areTargetsReady());
  // The pass reports the quality it ended with, not the HIGH its node asked for.
  EXPECT_EQ(pass->getQuality(), MyQuality::MED);
  EXPECT_EQ(side(pass->getReflectionTexture()), 1024u);
  EXPECT_NE(log().find(" Zelvo::RenderPassWater::createRenderToTexture Line: "), std::string::npos);
  // Lifts the limit, so that later tests are not short of memory.
  platform::d3d9::capVideoMemory(0);
}

TEST_F(WaterPassTest, EachWaterObjectDrawsItsImagesAndComposesTheList) {
  struct Case {
    const wchar_t* quality;
    std::vector<std::wstring> perWater;  // the sub-passes' objects, then the compose
  };
  // NONE draws no images, LOW just the reflection with shore, and MEDIUM adds depth and
  // refraction, which both draw ground. Each row ends with both water objects, as the compose step
  // draws the full list. The row appears twice in a render, once per water object, so MEDIUM makes
  // ten calls.
  const Case cases[] = {
      {L"NONE", {L"lake", L"pond"}},
      {L"LOW", {L"shore", L"lake", L"pond"}},
      {L"MEDIUM", {L"shore", L"ground", L"ground", L"lake", L"pond"}},
  };
  for (const Case& c : cases) {
    CallLog calls;
    Zelvo::SceneGraph graph;
    Zelvo::Effect* effect = makeEffect(L"E");
    TestObjekt shore(L"shore", calls, {{L"W", L"REFLECTION"}});
    TestObjekt ground(L"ground", calls, {{L"W", L"REFRACTION"}, {L"W", L"DEPTH"}});
    TestWater lake(L"lake", calls, {{L"W", L"WATER"}});
    TestWater pond(L"pond", calls, {{L"W", L"WATER"}});
    for (TestObjekt* o : {&shore, &ground}) {
      o->effect = effect;
      graph.addObject(o);
    }
    for (TestWater* w : {&lake, &pond}) {
      w->effect = effect;
      graph.addObject(w);
    }
    const std::unique_ptr<Zelvo::RenderPassWater> pass = waterPass(c.quality);
    pass->setSceneGraph(&graph);
    pass->activate();
    const auto cam = camera({0, 3, -8}, {0, 0, 0});
    // This has to be a copy, as getViewMatrix returns a reference and the matrix behind it may
    // change during render.
    const D3DXMATRIX viewBefore = cam->getViewMatrix();
    pass->render(cam.get());
    std::vector<std::wstring> drawn;
    for (const ObjectCall& call : calls) {
      drawn.push_back(call.object);
    }
    std::vector<std::wstring> expected = c.perWater;
    expected.insert(expected.end(), c.perWater.begin(), c.perWater.end());
    EXPECT_EQ(drawn, expected) << std::string(c.quality, c.quality + wcslen(c.quality));
    // The camera's view has to be restored to the last bit once the images are drawn.
    EXPECT_EQ(std::memcmp(&viewBefore, &cam->getViewMatrix(), sizeof viewBefore), 0);
    if (std::wstring(c.quality) == L"MEDIUM") {
      // Call 0 is shore in the reflection; call 1 is the first of the two draws of ground, so
      // depth comes before refraction.
      EXPECT_EQ(calls[1].technique, RenderPassTechnique::T_DEPTH_WATER);
      // Starts at -1, so that a read that fails is not taken for the expected height of 0.
      float height = -1.0f;
      effect->getD3DXEffect()->GetFloat("g_fWaterHeight", &height);
      EXPECT_FLOAT_EQ(height, 0.0f);
    }
  }
}

TEST_F(WaterPassTest, ReflectionPassMirrorsOnlyReflectingObjects) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  Zelvo::Effect* effect = makeEffect(L"E");
  TestObjekt tower(L"tower", calls, {{L"R", L"REFLECTION"}});
  // The water object takes part in the compose step but asks for no mirror image in this pass.
  TestWater lake(L"lake", calls, {{L"R", L"COMPOSE"}});
  TestMirror mirror(L"mirror", calls, {{L"R", L"COMPOSE"}});
  for (TestObjekt* o : {&tower}) {
    o->effect = effect;
    graph.addObject(o);
  }
  lake.effect = effect;
  mirror.effect = effect;
  graph.addObject(&lake);
  graph.addObject(&mirror);
  const Zelvo::XMLNode node =
      parse(L"<RENDERPASS NAME=\"R\" TYPE=\"REFLECTION\" QUALITY=\"LOW\"/>");
  Zelvo::RenderPassReflection pass(&node, render3d_test::loneContext());
  pass.setSceneGraph(&graph);
  pass.activate();
  pass.render(camera({0, 3, -8}, {0, 0, 0}).get());
  std::vector<std::wstring> drawn;
  for (const ObjectCall& call : calls) {
    drawn.push_back(call.object);
  }
  // One tower stands for one reflection image, the one made for mirror. Had lake made one too,
  // tower would be listed twice.
  EXPECT_EQ(drawn, (std::vector<std::wstring>{L"tower", L"lake", L"mirror"}));
}

}  // namespace
}  // namespace pipeline_test
