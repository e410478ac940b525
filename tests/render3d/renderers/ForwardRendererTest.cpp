/*
 * Checks how the forward renderer shares out pass uses between its two lists, and how its
 * off-screen buffer follows the settings. The fixture loads two passes, "A" and "B", that no list
 * names, so their use counts depend on what a test adds. List 0 counts in plain mode and list 1 in
 * deferred mode; changing the mode moves the uses from one to the other. The buffer tests send
 * nodes through configure() and read the result back from the texture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/renderers/ForwardRenderer.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::RenderPass;

class ForwardRendererTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    manager = std::make_unique<Zelvo::RenderManager>();
    manager->load(parse(LR"(<R><RENDERPASS NAME="A"/><RENDERPASS NAME="B"/></R>)"));
  }
  void TearDown() override {
    manager.reset();
    PipelineTest::TearDown();
  }
  Zelvo::ForwardRenderer& forward() { return manager->getForwardRenderer(); }
  RenderPass* pass(const wchar_t* name) { return manager->getRenderPass(name); }
  // Gives D3DFMT_UNKNOWN when there is no buffer, so a check fails cleanly instead of calling
  // through a null pointer.
  D3DFORMAT bufferFormat() {
    D3DSURFACE_DESC desc{};
    IDirect3DTexture9* texture = forward().getForwardTexture();
    return texture && SUCCEEDED(texture->GetLevelDesc(0, &desc)) ? desc.Format : D3DFMT_UNKNOWN;
  }

  std::unique_ptr<Zelvo::RenderManager> manager;
};

TEST_F(ForwardRendererTest, OnlyThePassesOfTheListInUseAreActive) {
  forward().addPass(pass(L"A"), 0);
  // Adding a pass twice or adding null changes nothing: list 0 stays at one entry, and A at one
  // use.
  forward().addPass(pass(L"A"), 0);
  forward().addPass(pass(L"A"), 1);
  forward().addPass(pass(L"B"), 1);
  forward().addPass(nullptr, 0);
  EXPECT_EQ(forward().getPasses(0).size(), 1u);
  EXPECT_EQ(pass(L"A")->getUseCount(), 1u);
  EXPECT_EQ(pass(L"B")->getUseCount(), 0u);
  forward().setDeferredMode(true);
  // A is in both lists, so it gives up one use and takes another; B is in list 1 alone and goes
  // from 0 to 1.
  EXPECT_EQ(pass(L"A")->getUseCount(), 1u);
  EXPECT_EQ(pass(L"B")->getUseCount(), 1u);
  forward().setDeferredMode(false);
  EXPECT_EQ(pass(L"A")->getUseCount(), 1u);
  EXPECT_EQ(pass(L"B")->getUseCount(), 0u);
  // Removing a pass that is not listed still gives up one use.
  forward().removePass(pass(L"A"), -1);
  // The count was 1 before these two calls, so the second must stop at 0 rather than go below it.
  forward().removePass(pass(L"A"), -1);
  EXPECT_EQ(pass(L"A")->getUseCount(), 0u);
  EXPECT_TRUE(forward().getPasses(0).empty());
}

TEST_F(ForwardRendererTest, BufferFormatFollowsTheHDRBitAndAlpha) {
  EXPECT_EQ(bufferFormat(), D3DFMT_A8R8G8B8);
  forward().setHDRMode(1);
  EXPECT_EQ(bufferFormat(), D3DFMT_A16B16G16R16F);
  forward().configure(parse(L"<FORWARD_RENDERING USE_ALPHA=\"0\"/>"));
  EXPECT_EQ(bufferFormat(), D3DFMT_A16B16G16R16F);
  // 6 is 4 + 2 and lacks bit 1, so the buffer returns to 8 bits a channel. The earlier
  // USE_ALPHA="0" was kept meanwhile and now shows as X8 in place of A8.
  forward().setHDRMode(6);
  EXPECT_EQ(bufferFormat(), D3DFMT_X8R8G8B8);
  forward().configure(parse(L"<FORWARD_RENDERING CLEAR_COLOR=\"0xFF336699\"/>"));
  // Blue is the lowest byte of the colour: 0x99 is 153, and 153 / 255 = 0.6.
  EXPECT_FLOAT_EQ(forward().getClearColor().b, 0x99 / 255.0f);
}

TEST_F(ForwardRendererTest, DisablingReleasesTheBufferOnce) {
  ASSERT_TRUE(forward().hasBuffers());
  forward().configure(parse(L"<FORWARD_RENDERING ENABLE=\"0\"/>"));
  EXPECT_FALSE(forward().hasBuffers());
  forward().configure(parse(L"<FORWARD_RENDERING ENABLE=\"0\"/>"));
  const std::string text = log();
  EXPECT_THAT(text, testing::HasSubstr("Forward Rendering Buffer gelöscht!"));
  // The first and the last match being at the same place means the message was logged once,
  // although the buffer was disabled twice.
  EXPECT_EQ(text.find("gelöscht!"), text.rfind("gelöscht!"));
  forward().configure(parse(L"<FORWARD_RENDERING ENABLE=\"1\"/>"));
  EXPECT_TRUE(forward().hasBuffers());
}

}  // namespace
}  // namespace pipeline_test
