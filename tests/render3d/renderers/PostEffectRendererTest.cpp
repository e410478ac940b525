// The post-effect renderer's images and extra targets through the switches
// that make and let them go: "ENABLE", the HDR "POST" bit, deferred mode,
// device loss and reset, creation that fails part of the way.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <platform/d3d9/DeviceTestHooks.h>
#include <tests/render3d/renderers/PostEffectTestSupport.h>

namespace pipeline_test {
namespace {

using testing::HasSubstr;

// Loads small configuration nodes into a render manager and checks when its post-effect renderer
// holds its vertex buffer, its images and its extra targets. The switches go through the manager
// or the renderer itself; a loss goes either through the whole device or straight to the
// renderer's onLostDevice and onResetDevice. The outcome is read from the renderer's fields, the
// use counts of passes, the log and the number of live device resources. Hooks on the device make
// creations fail, and they are reset after each test.
class PostEffectRendererTest : public PostEffectTest {
 protected:
  // The hooks go first, so the base class releases the manager and the registered effects without
  // them, and a size cap left by a test that ended early does not reach the next one.
  void TearDown() override {
    platform::d3d9::resetTestHooks();
    PostEffectTest::TearDown();
  }

  static D3DFORMAT formatOf(IDirect3DTexture9* texture) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    return desc.Format;
  }

  // Expects an open scene, closes it around the loss and opens a new one, so the caller can go on
  // drawing afterwards. The answer tells whether the device is usable again.
  static bool loseAndReset() {
    device()->EndScene();
    const bool usable = graphics_test::ProgramDevice::loseAndReset();
    device()->BeginScene();
    return usable;
  }

  std::size_t countInLog(const std::string& text) const {
    const std::string all = log();
    std::size_t count = 0;
    // The search moves on by one character after a hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
      ++count;
    }
    return count;
  }
};

TEST_F(PostEffectRendererTest, EnableDecidesWhetherTheImagesExist) {
  loadManager(LR"(<R><POSTEFFECT_RENDERING ENABLE="0"/></R>)");
  EXPECT_FALSE(renderer().hasBuffers());
  EXPECT_EQ(countInLog("PostEffect Buffer gelöscht!"), 1u);
  ASSERT_TRUE(loseAndReset());
  EXPECT_FALSE(renderer().hasBuffers()) << "switched off, a reset makes nothing";
  // A second load into the same manager, so this checks the switch from off to on, not a fresh
  // start.
  manager->load(parse(LR"(<R><POSTEFFECT_RENDERING ENABLE="1"/></R>)"));
  EXPECT_TRUE(renderer().hasBuffers()) << "made at once, the device being there";
  ASSERT_NE(renderer().m_dsttarget_tex, nullptr);
  D3DSURFACE_DESC desc{};
  renderer().m_dsttarget_tex->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, kWidth);
  EXPECT_EQ(desc.Height, kHeight);
  // The manager's images twice; the deferred renderer's light post-effect
  // images three times, being made with it and following the device: at
  // the start, on the reset and on the new render size the reset brings.
  EXPECT_EQ(countInLog("PostEffect Buffer erstellt!"), 5u);
}

TEST_F(PostEffectRendererTest, OnlyThePostBitOfTheHdrModeChangesTheImages) {
  loadManager(L"<R/>");
  IDirect3DTexture9* const first = renderer().m_original_tex.get();
  EXPECT_EQ(formatOf(first), D3DFMT_A8R8G8B8);
  manager->setHDRMode(1);
  EXPECT_EQ(renderer().m_original_tex, first) << "the forward bit is not the renderer's";
  // 4 carries the bit the renderer looks at. From here on the old pointer in first may be dangling
  // and is not used again.
  manager->setHDRMode(4);
  for (IDirect3DTexture9* image :
       {renderer().m_original_tex.get(), renderer().m_srctarget_tex.get(),
        renderer().m_dsttarget_tex.get()}) {
    EXPECT_EQ(formatOf(image), D3DFMT_A16B16G16R16F);
  }
  manager->setHDRMode(0);
  EXPECT_EQ(formatOf(renderer().m_srctarget_tex.get()), D3DFMT_A8R8G8B8);
}

TEST_F(PostEffectRendererTest, ExtraTargetsFollowTheDrawingModeAndActivateTheirPass) {
  loadManager(
      LR"(<R><RENDERPASS NAME="TIEFE"/>
    <POSTEFFECT NAME="V"><EXTRA_PASS NAME="VORN" USE_TYPE="FORWARD"/></POSTEFFECT>
    <POSTEFFECT NAME="T"><EXTRA_PASS NAME="TIEFE" USE_TYPE="ALWAYS" CLEAR_COLOR="ff00ff00"/></POSTEFFECT>
    <POSTEFFECT NAME="T2"><EXTRA_PASS NAME="TIEFE" USE_TYPE="DEFERRED"/></POSTEFFECT>
    <ACTIVE_POSTEFFECTS> "|V|" "|T|" "|T2|" </ACTIVE_POSTEFFECTS></R>)");
  Zelvo::PostEffectRenderer& images = renderer();
  Zelvo::RenderPass* pass = manager->getRenderPass(L"TIEFE");
  const Zelvo::PassEntry* forwardOnly = images.findPass(L"VORN");
  const Zelvo::PassEntry* depth = images.findPass(L"TIEFE");
  ASSERT_TRUE(forwardOnly && depth);
  EXPECT_NE(forwardOnly->m_rendertarget_tex, nullptr);
  // T2 names the same pass without a colour, and T's colour has to survive that.
  EXPECT_EQ(depth->clearColor, 0xFF00FF00u);
  // ALWAYS counts in both modes and DEFERRED only in one: T adds 1 forward and 1 deferred, T2 adds
  // 1 deferred, which makes 1 and 2.
  EXPECT_EQ(depth->forwardUsers, 1);
  EXPECT_EQ(depth->deferredUsers, 2);
  EXPECT_EQ(pass->getUseCount(), 1u) << "activated once for its target";
  images.initAllPasses();
  EXPECT_EQ(pass->getUseCount(), 1u) << "and still once";
  // VORN has no deferred user, so its texture goes, but its entry stays and the pointer taken
  // above remains usable.
  images.setDeferred(true);
  EXPECT_EQ(forwardOnly->m_rendertarget_tex, nullptr);
  EXPECT_NE(depth->m_rendertarget_tex, nullptr);
  images.setDeferred(false);
  ASSERT_TRUE(loseAndReset());
  EXPECT_EQ(pass->getUseCount(), 1u) << "let go with the loss, activated again at the reset";
  EXPECT_NE(depth->m_rendertarget_sur, nullptr);
  manager->removeActivePostEffect(manager->findPostEffect(L"T"));
  // Only the entry is checked, not its texture: the renderer is back in forward mode, where T2
  // does not count.
  EXPECT_EQ(images.findPass(L"TIEFE"), depth) << "T2 still counts on it";
  manager->removeActivePostEffect(manager->findPostEffect(L"T2"));
  EXPECT_EQ(images.findPass(L"TIEFE"), nullptr);
  EXPECT_EQ(pass->getUseCount(), 0u) << "the pass is no longer kept for a target";
}

TEST_F(PostEffectRendererTest, ALossAndResetBringsBackTheFullQuad) {
  const std::wstring half = registerEffect(postEffectSource(
      "PostBlur", "float4 g_BlurTexels[4] : register(c43);\n", "g_BlurTexels[0] + ",
      "pass <float fScaleX = 0.5; float fScaleY = 0.25;> { PixelShader = compile ps_3_0 "
      "PostBlur(); }"));
  loadManager(L"<R><POSTEFFECT NAME=\"H\" EFFECT=\"" + half +
              L"\"/><ACTIVE_POSTEFFECTS> \"|H|\" </ACTIVE_POSTEFFECTS></R>");
  auto view = camera({0, 1, -4}, {0, 0, 0});
  frame(*view);
  // The scales of the last pass drawn stay in the renderer after the frame, which gives the reset
  // something to undo.
  EXPECT_FLOAT_EQ(renderer().uMax, 0.5f);
  EXPECT_FLOAT_EQ(renderer().vMax, 0.25f);
  const std::size_t resources = platform::d3d9::liveResources(device());
  ASSERT_TRUE(loseAndReset());
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  EXPECT_FLOAT_EQ(renderer().uMax, 1.0f);
  EXPECT_FLOAT_EQ(renderer().vMax, 1.0f);
  // Direct3D 9 puts pixel centres on whole coordinates, so the quad's far corner lies half a pixel
  // short of the full size to match texels with pixels.
  EXPECT_FLOAT_EQ(renderer().quad[3].x, kWidth - 0.5f);
  EXPECT_FLOAT_EQ(renderer().quad[3].y, kHeight - 0.5f);
  EXPECT_FLOAT_EQ(renderer().quad[3].tu1, 1.0f);
}

TEST_F(PostEffectRendererTest, CreationFailingPartWayIsLoggedAndLeavesNothingBehind) {
  loadManager(L"<R/>");
  Zelvo::PostEffectRenderer& images = renderer();
  // The loss comes first so that the count below is taken without the renderer's images; each
  // failed attempt has to return to exactly that number.
  images.onLostDevice();
  const std::size_t resources = platform::d3d9::liveResources(device());
  // The quad's buffer refused; then images larger than the device makes,
  // after the buffer was made.
  platform::d3d9::failNextCreation(device());
  images.onResetDevice();
  // The number and the spelled-out call are part of the expected text, so a change to either in
  // the log fails this test.
  EXPECT_THAT(log(), HasSubstr(" Zelvo::PostEffectRenderer::onResetDevice Line: 77 "
                               "d3d.getDevice()->CreateVertexBuffer( sizeof(PostEffectVertex) * "
                               "4, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, "
                               "&m_VB, NULL ) failed!"));
  EXPECT_FALSE(images.hasBuffers());
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  // The images are wider than 64, so the first texture is refused while the vertex buffer, which
  // has no such limit, is still created.
  platform::d3d9::capTextureSize(64);
  images.onResetDevice();
  EXPECT_THAT(log(), HasSubstr(" Zelvo::PostEffectRenderer::onResetDevice Line: 86 "
                               "d3d.getDevice()->CreateTexture(width,height,1,D3DUSAGE_"
                               "RENDERTARGET,(m_usehdr & HDRRenderer::HDR_POSTEFFECTS)?D3DFMT_"
                               "A16B16G16R16F:D3DFMT_A8R8G8B8,D3DPOOL_DEFAULT,&m_original_tex,"
                               "NULL) failed!"));
  EXPECT_FALSE(images.hasBuffers());
  EXPECT_EQ(images.m_VB, nullptr);
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources) << "the buffer made went again";
  platform::d3d9::capTextureSize(0);
  // No further loss is announced before this call: a failed attempt has to leave the renderer
  // ready for another try.
  images.onResetDevice();
  EXPECT_TRUE(images.hasBuffers());
}

}  // namespace
}  // namespace pipeline_test
