/*
 * Checks the passes that draw into textures or depth images: sizes and clear flags read from their
 * nodes, the depth range handed to an effect, and when the z-buffer pass draws afresh. The passes
 * are built from parsed text or taken from a RenderManager, and what they did is read from the
 * call log, the effect's parameters or the texture itself.
 */
#include <gtest/gtest.h>

#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPassCubeMap.h>
#include <render3d/passes/RenderPassDepthLinear.h>
#include <render3d/passes/RenderPassToTexture.h>
#include <render3d/passes/RenderPassZBuffer.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::RenderPassTechnique;

class DepthPassesTest : public PipelineTest {};

TEST_F(DepthPassesTest, TextureSizeRoundsUpWhileTheViewportKeepsIt) {
  struct Case {
    const wchar_t* size;  // null: no key
    UINT width, height, viewportWidth, viewportHeight;
  };
  // Each side goes up to a power of two by itself: 640 becomes 1024 and 480 becomes 512, while the
  // viewport stays 640 by 480. One number stands for both sides; without the key both are 512.
  const Case cases[] = {{L"300", 512, 512, 300, 300},
                        {L"640 480", 1024, 512, 640, 480},
                        {nullptr, 512, 512, 512, 512}};
  for (const Case& c : cases) {
    std::wstring text = L"<RENDERPASS NAME=\"T\" TYPE=\"TO_TEXTURE\"";
    if (c.size) {
      text += std::wstring(L" SIZE_TEXTURE=\"") + c.size + L"\"";
    }
    const Zelvo::XMLNode node = parse(text + L"/>");
    Zelvo::RenderPassToTexture pass(&node, render3d_test::loneContext());
    EXPECT_EQ(pass.getTexture(), nullptr);  // only while in use
    pass.activate();
    D3DSURFACE_DESC desc{};
    ASSERT_NE(pass.getTexture(), nullptr);
    pass.getTexture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, c.width);
    EXPECT_EQ(desc.Height, c.height);
    EXPECT_EQ(pass.getViewport().Width, c.viewportWidth);
    EXPECT_EQ(pass.getViewport().Height, c.viewportHeight);
    pass.deactivate();
    EXPECT_EQ(pass.getTexture(), nullptr);
  }
}

TEST_F(DepthPassesTest, CubeMapClearWords) {
  struct Case {
    const wchar_t* clear;  // null: no CLEAR_PARAMS
    DWORD flags;
  };
  // Without CLEAR_PARAMS only the depth buffer is cleared. The lower-case word in the third row
  // neither adds a flag nor keeps COLOR after it from counting.
  const Case cases[] = {{nullptr, D3DCLEAR_ZBUFFER},
                        {L"COLOR STENCIL", D3DCLEAR_TARGET | D3DCLEAR_STENCIL},
                        {L"ZBUFFER color COLOR", D3DCLEAR_ZBUFFER | D3DCLEAR_TARGET},
                        {L"", 0}};
  for (const Case& c : cases) {
    std::wstring text = L"<RENDERPASS NAME=\"C\" TYPE=\"CUBE_MAP\">";
    if (c.clear) {
      text += std::wstring(L"<CLEAR_PARAMS CLEAR=\"") + c.clear + L"\"/>";
    }
    const Zelvo::XMLNode node = parse(text + L"</RENDERPASS>");
    const Zelvo::RenderPassCubeMap pass(&node, render3d_test::loneContext());
    EXPECT_EQ(pass.getClearFlags(), c.flags);
  }
}

TEST_F(DepthPassesTest, LinearDepthHandsTheConfiguredOrTheCamerasRange) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  // The range is read back from this object's effect, so its path has to match the pass's NAME, D.
  TestObjekt object(L"o", calls, {{L"D"}});
  object.effect = makeEffect(L"E");
  graph.addObject(&object);
  const auto cam = camera({0, 0, -5}, {0, 0, 0});
  cam->setZNearFar(2.0, 50.0);
  struct Case {
    const wchar_t* fromCamera;
    float near, far;
  };
  // With 0 the node's MIN and MAX of 3 and 7 count, with 1 the camera's 2 and 50.
  const Case cases[] = {{L"0", 3.0f, 7.0f}, {L"1", 2.0f, 50.0f}};
  for (const Case& c : cases) {
    const Zelvo::XMLNode node =
        parse(std::wstring(L"<RENDERPASS NAME=\"D\" TYPE=\"DEPTH_LINEAR\" ") + L"FROMCAMERA=\"" +
              c.fromCamera + L"\" MIN=\"3\" MAX=\"7\"/>");
    Zelvo::RenderPassDepthLinear pass(&node, render3d_test::loneContext());
    pass.setSceneGraph(&graph);
    pass.activate();
    pass.render(cam.get());
    float range[2] = {};
    ASSERT_EQ(object.effect->getD3DXEffect()->GetValue("g_depth", range, sizeof range), D3D_OK);
    EXPECT_FLOAT_EQ(range[0], c.near);
    EXPECT_FLOAT_EQ(range[1], c.far);
  }
}

TEST_F(DepthPassesTest, ZBufferRedrawsOnlyWhenMovedForcedOrDue) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt object(L"o", calls, {});
  object.effect = makeEffect(L"E");
  graph.addObject(&object);
  Zelvo::RenderManager manager;
  manager.setSceneGraph(&graph);
  Zelvo::RenderPassZBuffer* pass = manager.getZBufferPass();
  // Asking again gives the same pass and leaves its use count at 1; the test itself does not
  // activate it.
  EXPECT_EQ(manager.getZBufferPass(), pass);
  EXPECT_EQ(pass->getUseCount(), 1u);
  const auto cam = camera({0, 0, -5}, {0, 0, 0});
  clock.advance(std::chrono::seconds(10));
  pass->render(cam.get());
  // Neither the camera nor the clock has moved since the first render, so the log stays at one
  // call.
  pass->render(cam.get());
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.back().technique, RenderPassTechnique::T_DEPTH_LINEAR);
  clock.advance(std::chrono::milliseconds(250));
  pass->render(cam.get());
  EXPECT_EQ(calls.size(), 2u);
  cam->setPosition({0, 1, -5});
  pass->render(cam.get());
  EXPECT_EQ(calls.size(), 3u);
  D3DXVECTOR3 point;
  // The last argument 1 forces a redraw though nothing has moved; with -1 the image at hand is
  // used and the count stays at 4.
  EXPECT_TRUE(pass->screenToWorld(point, cam.get(), {0.5f, 0.5f}, 1));
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_TRUE(pass->screenToWorld(point, cam.get(), {0.5f, 0.5f}, -1));
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(DepthPassesTest, ScreenCentreOfAnEmptyDepthImageLiesOnTheFarPlaneAhead) {
  Zelvo::SceneGraph graph;
  Zelvo::RenderManager manager;
  manager.setSceneGraph(&graph);
  const auto cam = camera({0, 0, -5}, {0, 0, 10});
  cam->setZNearFar(1.0, 100.0);
  D3DXVECTOR3 point;
  // Nothing is drawn, so the depth read is the far plane's. The camera stands at z -5 and looks
  // along +z, which puts the point at -5 + 100 = 95 on its axis.
  ASSERT_TRUE(manager.getZBufferPass()->screenToWorld(point, cam.get(), {0.5f, 0.5f}, 1));
  EXPECT_NEAR(point.x, 0.0f, 1e-3f);
  EXPECT_NEAR(point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(point.z, 95.0f, 1e-3f);
}

}  // namespace
}  // namespace pipeline_test
