// The deferred renderer: its switch and images through the device's life,
// the "DEFERRED_RENDERING" keys, its lights and templates, and the dumps of
// its images.

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <core/TypedConsoleCommand.h>
#include <platform/d3dx9/ImageFile.h>
#include <platform/win32/FileSystem.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/passes/RenderPassCubeMap.h>
#include <render3d/passes/RenderPassPSSMShadowMap.h>
#include <tests/render3d/renderers/RegisteredEffects.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

// Keeps each value it hears in order, so a test can tell a switch that was announced twice or with
// the wrong value from one that was announced once.
class SwitchListener : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  void onEnabled(const bool& on) { heard.push_back(on); }
  std::vector<bool> heard;
};

// The texture must not be null. The zeroed description makes a failed GetLevelDesc come out as
// D3DFMT_UNKNOWN (0), which matches none of the formats expected here.
D3DFORMAT formatOf(IDirect3DTexture9* texture) {
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  return desc.Format;
}

// Order matters in this fixture: the effect is registered before the manager loads, because the
// node refers to it by name, and the listener is connected once loading is over. TearDown goes the
// other way and drops the manager before the effects.
class DeferredRendererTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // The request flag is static and outlives the manager, so it is cleared before and after a
    // test; otherwise one test's request could switch on the next one's renderer.
    Zelvo::DeferredRenderer::deferredRequested = false;
    registered.emplace();
    registered->add(makeEffect(L"Licht"));
    manager = std::make_unique<Zelvo::RenderManager>();
    // The node mixes names that resolve with names that do not ("Fehlt", "Kugel") and with a pass
    // of the wrong type ("Plain" as the point shadow pass), and it repeats the names "L1" and
    // "Laterne" to show which of two entries stays.
    manager->load(
        parse(LR"(<RENDERPASSES>
      <RENDERPASS NAME="GB" TECHNIQUE="T_DEFERRED_3RT"/>
      <RENDERPASS NAME="PSSM" TYPE="SHADOW_MAP"/>
      <RENDERPASS NAME="Plain"/>
      <DEFERRED_RENDERING POINT_LIGHT_EFFECT="Licht" COMPOSE_EFFECT="Fehlt" KUGEL_MESH="Kugel"
          GBUFFER_PASS="GB" SHADOWPASS_DIRECTION="PSSM" SHADOWPASS_POINT="Plain" ENABLE="1">
        <ACTIVE_LIGHTS>
          <LIGHT NAME="L1" TYPE="POINT" POSITION="1 0 0"/>
          <LIGHT NAME="L1" TYPE="POINT" POSITION="2 0 0"/>
          <LIGHT NAME="L2" TYPE="DIR"/>
        </ACTIVE_LIGHTS>
        <VORLAGE_LIGHTS>
          <LIGHT NAME="Laterne" TYPE="POINT" RADIUS="3"/>
          <LIGHT NAME="Laterne" TYPE="POINT" RADIUS="4"/>
        </VORLAGE_LIGHTS>
        <LIGHT_POSTEFFECTS ENABLE="1" ENABLE_ONLY_WITH_SOFT_SHADOWS="0"/>
      </DEFERRED_RENDERING>
      <ACTIVE_RENDERPASSES_FORWARD> "|Plain|" </ACTIVE_RENDERPASSES_FORWARD>
    </RENDERPASSES>)"));
    // Connected after the load, so the listener hears just the switching done by the test itself.
    deferred().enabledChanged.connect(&listener, &SwitchListener::onEnabled);
  }
  void TearDown() override {
    manager.reset();
    registered.reset();
    Zelvo::DeferredRenderer::deferredRequested = false;
    // The caps on render targets, texture size and video memory are set through free functions,
    // not on a device of the test's own, so they would otherwise carry over into later tests.
    platform::d3d9::resetTestHooks();
    PipelineTest::TearDown();
  }

  Zelvo::DeferredRenderer& deferred() { return *manager->getDeferredRenderer(); }

  // Hands the manager a console line as if it had been typed and returns the answer. The "known"
  // flag is dropped here, so callers judge a command by its answer and its effect.
  std::wstring run(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    bool known = false;
    manager->onExecute(line, known);
    return line.getAnswer();
  }

  // Declared before the manager so that it is destroyed after it, should TearDown not have reset
  // the manager already.
  SwitchListener listener;
  std::optional<RegisteredEffects> registered;
  std::unique_ptr<Zelvo::RenderManager> manager;
};

TEST_F(DeferredRendererTest, TheFileReadsWhatItNamesAndLogsWhatItCannotFind) {
  Zelvo::DeferredRenderer& d = deferred();
  EXPECT_NE(d.getEffect(Zelvo::DeferredRenderer::kPointLight), nullptr);
  EXPECT_EQ(d.getEffect(Zelvo::DeferredRenderer::kCompose), nullptr);
  EXPECT_EQ(d.getSphereMesh(), nullptr);
  EXPECT_EQ(d.getGBufferPass(), manager->getRenderPass(L"GB"));
  EXPECT_EQ(d.getDirectionalShadowPass(), manager->getRenderPass(L"PSSM"));
  EXPECT_EQ(d.getPointShadowPass(), nullptr);  // "Plain" is no cube map
  // The G-buffer pass counts one use straight after loading, although the renderer itself is still
  // off.
  EXPECT_EQ(manager->getRenderPass(L"GB")->getUseCount(), 1u);
  for (const char* line :
       {"COMPOSE_EFFECT: \"Fehlt\" is no effect", "KUGEL_MESH: \"Kugel\" is no mesh",
        "SHADOWPASS_POINT: \"Plain\" is no CUBE_MAP pass"}) {
    EXPECT_NE(log().find(line), std::string::npos) << line;
  }
  // Two lights of one name leave the second.
  ASSERT_EQ(d.getActiveLights().size(), 2u);
  EXPECT_EQ(d.findActiveLight(L"L1")->position, D3DXVECTOR3(2, 0, 0));
  ASSERT_EQ(d.getVorlageLights().size(), 1u);
  EXPECT_FLOAT_EQ(d.findVorlageLight(L"Laterne")->radius, 4.0f);
  EXPECT_TRUE(d.areLightPostEffectsEnabled());
  EXPECT_FALSE(d.areLightPostEffectsOnlyWithSoftShadows());
}

TEST_F(DeferredRendererTest, TheFileAloneDoesNotSwitchItOnTheConsoleDoes) {
  // ENABLE="1" in the node is not enough while deferredRequested is false.
  EXPECT_FALSE(deferred().isEnabled());
  EXPECT_EQ(run(L"RP_DEF 1"), L"gesetzt");
  EXPECT_TRUE(deferred().isEnabled());
  // Null at first; getGBufferTextures fills the four pointers by reference and returns false when
  // the renderer has no images to hand out.
  IDirect3DTexture9* textures[4] = {};
  ASSERT_TRUE(deferred().getGBufferTextures(textures[0], textures[1], textures[2], textures[3]));
  EXPECT_EQ(formatOf(textures[0]), D3DFMT_A8R8G8B8);
  EXPECT_EQ(formatOf(textures[2]), D3DFMT_R32F);
  EXPECT_EQ(formatOf(deferred().getLightTexture()), D3DFMT_A8R8G8B8);
  EXPECT_NE(log().find("Deferred Rendering Buffer erstellt!"), std::string::npos);
  // The deferred list is in use: the forward-only pass rests.
  EXPECT_EQ(manager->getRenderPass(L"Plain")->getUseCount(), 0u);
  run(L"RP_DEF 0");
  EXPECT_FALSE(deferred().getGBufferTextures(textures[0], textures[1], textures[2], textures[3]));
  // One entry for each real change, in order: on, then off.
  EXPECT_EQ(listener.heard, (std::vector<bool>{true, false}));
}

TEST_F(DeferredRendererTest, ThreeTargetsRefuseTheSwitchWithoutAWord) {
  // Three simultaneous targets are one short of the four images that make up the G-buffer.
  platform::d3d9::limitRenderTargets(3);
  Zelvo::DeferredRenderer::deferredRequested = true;
  // Refused although it was requested: the return value is the only sign, since a state that did
  // not change is not announced.
  EXPECT_FALSE(deferred().setEnabled(true));
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(DeferredRendererTest, LossAndResetRebuildTheImagesQuietly) {
  run(L"RP_DEF 1");
  // The scene is found open, and a reset belongs outside BeginScene and EndScene. The test opens
  // it again at its end to leave the device as it found it.
  device()->EndScene();
  // Render targets live in the default pool, and a Direct3D 9 reset fails while one is still held,
  // so the renderer has to let go of its images on the loss and make new ones afterwards.
  ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset());
  EXPECT_TRUE(deferred().isEnabled());
  EXPECT_TRUE(deferred().hasBuffers());
  EXPECT_EQ(listener.heard, (std::vector<bool>{true}));
  // A reset whose images do not fit leaves it off, again without a word.
  platform::d3d9::capVideoMemory(1);
  ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset());
  EXPECT_FALSE(deferred().isEnabled());
  // The last value heard is still true while isEnabled() is false. Whoever follows the signal has
  // to ask isEnabled() again after a reset.
  EXPECT_EQ(listener.heard, (std::vector<bool>{true}));
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
}

TEST_F(DeferredRendererTest, ImagesBeyondTheDevicesCapsAreRefusedAndNothingLeaks) {
  device()->EndScene();
  // The baseline is taken with the renderer off, so a refused switch has to come back to exactly
  // this count.
  const std::size_t before = platform::d3d9::liveResources(device());
  // The screen is 160 wide.
  platform::d3d9::capTextureSize(128);
  // The answer is "gesetzt" even when the switch is refused, which is why success is read from
  // isEnabled().
  EXPECT_EQ(run(L"RP_DEF 1"), L"gesetzt");
  EXPECT_FALSE(deferred().isEnabled());
  EXPECT_EQ(platform::d3d9::liveResources(device()), before);
  // The search stops before the line number, so moving code inside createBuffers does not break
  // the test.
  EXPECT_NE(log().find(" Zelvo::DeferredRenderer::createBuffers Line: "), std::string::npos);
  platform::d3d9::resetTestHooks();
  // Video memory growing by half an image at a time: refused, with nothing
  // left behind, until all six images fit.
  std::size_t memory = 0;
  int refusals = 0;
  // The bound of 16 MiB ends the loop if the images never fit; the check after the loop then fails
  // instead of the test hanging.
  while (!deferred().isEnabled() && memory < (16u << 20)) {
    // Two bytes a texel are half of an image with four bytes a texel, so the limit falls both
    // between images and in the middle of one.
    memory += kWidth * kHeight * 2;
    platform::d3d9::capVideoMemory(memory);
    run(L"RP_DEF 1");
    if (!deferred().isEnabled()) {
      ++refusals;
      // Images made before the one that did not fit must be released again, or the count would
      // grow with the refusals.
      EXPECT_EQ(platform::d3d9::liveResources(device()), before) << memory << " bytes";
    }
  }
  EXPECT_TRUE(deferred().isEnabled());
  // Six images at two steps each are worth twelve steps, so more refusals than that mean the loop
  // also stopped with room for some of the images but not for the whole set.
  EXPECT_GT(refusals, 12) << "some refusals came part of the way";
  // The many refusals were silent; just the final success was announced.
  EXPECT_EQ(listener.heard, (std::vector<bool>{true}));
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
}

TEST_F(DeferredRendererTest, TheDeferredHDRBitMakesTheLightImagesFloat) {
  run(L"RP_DEF 1");
  // Bit 2 chooses float light images. In both cases here the post effects of the lights get the
  // low two bits, plus 4 if bit 2 is set: 2 becomes 2 + 4 = 6, while 5 (4 + 1) becomes 1.
  deferred().setHDRMode(2);
  EXPECT_EQ(formatOf(deferred().getLightTexture()), D3DFMT_A16B16G16R16F);
  EXPECT_EQ(formatOf(deferred().getBackbufferTexture()), D3DFMT_A16B16G16R16F);
  EXPECT_EQ(deferred().getLightPostEffectRenderer().getHDRMode(), 6u);
  deferred().setHDRMode(5);
  EXPECT_EQ(formatOf(deferred().getLightTexture()), D3DFMT_A8R8G8B8);
  EXPECT_EQ(deferred().getLightPostEffectRenderer().getHDRMode(), 1u);
  // Changing the format rebuilds the images without announcing a switch.
  EXPECT_EQ(listener.heard, (std::vector<bool>{true}));
}

TEST_F(DeferredRendererTest, TemplatesAreUniqueByNameAndClonedForObjects) {
  Zelvo::DeferredRenderer& d = deferred();
  Zelvo::DeferredLight* old = d.findVorlageLight(L"Laterne");
  // The maker holds one reference of its own, given back by the release below; the list keeps the
  // light alive after that.
  auto* rival = Zelvo::createPointLight(L"Laterne", D3DXCOLOR(1, 0, 0, 1), {0, 0, 0}, 9, 1,
                                        *Zelvo::D3DInterface::getInstance());
  // The second argument says whether a template of the same name may be replaced. Without it the
  // old one stays and the call returns false.
  EXPECT_FALSE(d.addVorlageLight(rival, false));
  EXPECT_EQ(d.findVorlageLight(L"Laterne"), old);
  EXPECT_TRUE(d.addVorlageLight(rival, true));
  EXPECT_EQ(d.findVorlageLight(L"Laterne"), rival);
  EXPECT_EQ(d.getVorlageLights().size(), 1u);
  rival->release();
  // What a scene object does to light itself, and to stop.
  Zelvo::NamedObject holder(L"Haus");
  Zelvo::DeferredLight* own = d.findVorlageLight(L"Laterne")->clone();
  own->setAttachObjekt(&holder);
  EXPECT_TRUE(d.addActiveLight(own));
  EXPECT_FALSE(d.addActiveLight(own));
  // One reference is the caller's and one the list's; the refused second add took none. Removing
  // gives back the list's, leaving 1 for the caller to release.
  EXPECT_EQ(own->getRefCount(), 2);
  EXPECT_TRUE(d.removeActiveLight(own));
  EXPECT_FALSE(d.removeActiveLight(own));
  EXPECT_EQ(own->getRefCount(), 1);
  own->release();
}

TEST_F(DeferredRendererTest, SavedImagesReadBackAsTheyWere) {
  run(L"RP_DEF 1");
  IDirect3DTexture9* textures[4] = {};
  ASSERT_TRUE(deferred().getGBufferTextures(textures[0], textures[1], textures[2], textures[3]));
  IDirect3DSurface9* colour = nullptr;
  ASSERT_EQ(textures[0]->GetSurfaceLevel(0, &colour), D3D_OK);
  ASSERT_EQ(device()->ColorFill(colour, nullptr, 0xFF336699), D3D_OK);
  // GetSurfaceLevel added a reference, which has to be given back or the surface would keep its
  // texture alive.
  colour->Release();
  EXPECT_EQ(run(L"RP_DEF_SaveAll dumps"), L"gespeichert!");
  struct File {
    const wchar_t* name;
    D3DFORMAT format;
  };
  // Four G-buffer images, the light and back buffer images and the forward renderer's buffer make
  // seven files. Depth goes into a DDS file because PNG has no floating-point format.
  for (const File& f :
       {File{L"m_light_tex.dds", D3DFMT_A8R8G8B8}, File{L"m_color_tex.png", D3DFMT_A8R8G8B8},
        File{L"m_normal_tex.png", D3DFMT_A8R8G8B8}, File{L"m_depth_tex.dds", D3DFMT_R32F},
        File{L"m_misc_tex.dds", D3DFMT_A8R8G8B8}, File{L"m_forward_tex.dds", D3DFMT_A8R8G8B8},
        File{L"m_backbuffer_tex.dds", D3DFMT_A8R8G8B8}}) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::win32::readFile(std::wstring(L"dumps\\") + f.name, bytes));
    platform::d3dx9::DecodedImage image;
    ASSERT_TRUE(platform::d3dx9::decodeImage(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.info.Width, kWidth);
    EXPECT_EQ(image.info.Height, kHeight);
    EXPECT_EQ(image.info.Format, f.format);
    if (std::wstring(f.name) == L"m_color_tex.png") {
      // The filled colour is 0xAARRGGBB. In little-endian memory its bytes run blue, green, red,
      // alpha, so 0xFF336699 reads 99 66 33 FF.
      const std::uint8_t* texel = image.surface(0, 0).bytes.data();
      EXPECT_EQ(std::vector<std::uint8_t>(texel, texel + 4),
                (std::vector<std::uint8_t>{0x99, 0x66, 0x33, 0xFF}));
    }
  }
  // Into a folder that exists nothing is written, and the log says so.
  EXPECT_EQ(deferred().saveAll(L"dumps"), 0);
  EXPECT_NE(log().find("the folder \"dumps\" exists"), std::string::npos);
}

}  // namespace
}  // namespace pipeline_test
