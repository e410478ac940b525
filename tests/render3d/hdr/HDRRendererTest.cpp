// The HDR renderer: its mode words and the request that gates them, the
// work textures (sizes, formats, a refusal part-way that leaves nothing
// behind, device events), the "HDR_RENDERING" keys with bad values logged
// and kept, the glare and star presets, the dump written and read back, the
// adapted luminance and the after-image over time, ghosts, a star that turns
// with the view, and colours parting along the streaks.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/Effect.h>
#include <platform/d3d9/formats/HalfFloat.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <platform/d3dx9/ImageFile.h>
#include <platform/win32/FileSystem.h>
#include <render3d/hdr/GlareDefinition.h>
#include <render3d/hdr/HDRRenderer.h>
#include <render3d/manager/RenderManager.h>
#include <tests/render3d/hdr/HDRTestSupport.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::HDRRenderer;
using Zelvo::HDRSettings;

// Drives an HDR renderer through its render manager and checks what it leaves behind. Settings
// arrive as XML attributes through loadHDR(), the request for HDR through setHDRMode(), and
// pictures built texel by texel through render(). Results are read from the work textures with
// levelBytes() and halfTexels(), from the log, or from the constants of the effect. A drawing test
// needs the effect named, the mode requested and the textures made before it calls render(). The
// requested mode is static, so it is set to zero before a fixture's first manager is made and
// again after the last one is gone.
class HDRRendererTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // Must precede the manager, so that it does not start with a request left over from elsewhere.
    HDRRenderer::requestedHDRMode = 0;
    manager = std::make_unique<Zelvo::RenderManager>();
  }
  void TearDown() override {
    // The manager's textures belong to the device, so it goes while the device is still attached.
    manager.reset();
    HDRRenderer::requestedHDRMode = 0;
    // Lifts what a test may have left on the device, such as the cap on video memory, even when
    // the test stopped early at a failed assertion.
    platform::d3d9::resetTestHooks();
    PipelineTest::TearDown();
  }

  // The attributes are pasted in as they are, so the caller supplies the quotes. A test may load
  // again on the same manager to change single settings.
  void loadHDR(const std::wstring& attributes) {
    manager->load(parse(L"<RENDERPASSES><HDR_RENDERING " + attributes + L"/></RENDERPASSES>"));
  }

  HDRRenderer& hdr() { return manager->getHDRRenderer(); }

  // Level 0 of a texture as the device holds it, rows packed tightly.
  static std::vector<std::uint8_t> levelBytes(IDirect3DTexture9* texture, std::size_t texelBytes) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DLOCKED_RECT locked{};
    std::vector<std::uint8_t> bytes;
    // A render target in the default pool cannot be locked, so its level is first copied to a
    // system memory surface, which must have the same size and format. If a step fails, the chain
    // stops and the result is empty.
    if (SUCCEEDED(texture->GetSurfaceLevel(0, &level)) &&
        SUCCEEDED(device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                        D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device()->GetRenderTargetData(level, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      // The locked pitch may be wider than the texels of a row, so each row is copied from its own
      // start. texelBytes has to fit the format: 8 for A16B16G16R16F, 4 for G16R16F or A8R8G8B8.
      const std::size_t row = desc.Width * texelBytes;
      for (UINT y = 0; y < desc.Height; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
        bytes.insert(bytes.end(), from, from + row);
      }
      copy->UnlockRect();
    }
    // Runs after success and failure alike; a surface that was never made is still null.
    for (IDirect3DSurface9* surface : {level, copy}) {
      if (surface) {
        surface->Release();
      }
    }
    return bytes;
  }

  // A float picture at the screen's size, grey value(x, y) at (x, y).
  IDirect3DTexture9* floatPicture(const std::function<float(UINT, UINT)>& value) {
    IDirect3DTexture9* texture = nullptr;
    // A managed texture can be locked directly and needs no remaking after a reset. The caller
    // gets the only reference and has to release it.
    EXPECT_EQ(device()->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED,
                                      &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < kHeight; ++y) {
      // The pitch counts bytes, so the row is found on a byte pointer before it is taken as
      // floats. Texel x then starts at float 4 * x.
      auto* row =
          reinterpret_cast<float*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < kWidth; ++x) {
        row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = value(x, y);
        row[4 * x + 3] = 1.0f;
      }
    }
    texture->UnlockRect(0);
    return texture;
  }

  // Level 0 of a four-half texture as floats, four per texel.
  static std::vector<float> halfTexels(IDirect3DTexture9* texture) {
    // Eight bytes make one texel of four halves, so a texture of 40 by 30 gives 9600 bytes and
    // 4800 floats.
    const std::vector<std::uint8_t> bytes = levelBytes(texture, 8);
    std::vector<float> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::uint16_t half = 0;
      // Copied rather than read through a cast pointer, because the byte buffer is not an array of
      // 16-bit values.
      std::memcpy(&half, bytes.data() + 2 * i, 2);
      out[i] = platform::d3d9::halfToFloat(half);
    }
    return out;
  }

  // Black but for a white-hot square of side 4 whose top-left texel is
  // (x, y).
  IDirect3DTexture9* spotPicture(UINT x, UINT y) {
    return floatPicture([x, y](UINT px, UINT py) {
      // With x = 78 the columns 78 to 81 are lit; 16 texels hold 40 and the others 0.
      return px >= x && px < x + 4 && py >= y && py < y + 4 ? 40.0f : 0.0f;
    });
  }

  // Ready to draw with the HDR effect and the glare preset `glare`.
  void drawWithGlare(std::int32_t glare) {
    // The bright pass threshold drops from its default of 5 to 1 and the offset from 10 to 1.
    loadHDR(L"HDR_EFFECT=\"" + registerHDREffect() + L"\" BRIGHT_PASS=\"1 1\"");
    manager->setHDRMode(1);
    // Comes last because making the textures applies the glare type held in the settings; set
    // here, the preset takes effect at once.
    hdr().setGlareType(glare);
  }

  const Zelvo::HDRTarget& starTexture(std::size_t i) { return hdr().getBuffers().star[i]; }

  // The luminance the renderer has adapted to.
  float adaptedLuminance() {
    // The texture is a single G16R16F texel of four bytes, and its first half, red, holds the
    // luminance.
    const std::vector<std::uint8_t> texel =
        levelBytes(hdr().getBuffers().adaptedLumCur.texture.get(), 4);
    std::uint16_t half = 0;
    std::memcpy(&half, texel.data(), 2);
    return platform::d3d9::halfToFloat(half);
  }

  std::unique_ptr<Zelvo::RenderManager> manager;
};

// A listener of the renderer's announcements.
struct ModeLog : sigslot::has_slots<sigslot::single_threaded> {
  // The base class ends its connections when it is destroyed, so a log on a test's stack may go
  // before the renderer does.
  void heard(const std::uint32_t& bits) { modes.push_back(bits); }
  std::vector<std::uint32_t> modes;
};

TEST_F(HDRRendererTest, ModeWordsGiveTheirBits) {
  // HDR is requested up front, since without a request a parsed mode falls back to 0 and the cases
  // could not be told apart.
  manager->setHDRMode(7);
  struct Case {
    const wchar_t* words;
    std::uint32_t bits;
  };
  // FORWARD or F gives 1, DEFERRED or D gives 2, POST or P gives 4, and words add up. A digit
  // counts the modes from one, so "3" gives 4 and "1 2" gives 1 + 2 = 3. Words in small letters do
  // not match, which leaves "forward" at 0.
  const Case cases[] = {{L"FORWARD POST", 5}, {L"3", 4},   {L"forward", 0},   {L"ALL", 7},
                        {L"F D", 3},          {L"1 2", 3}, {L"P DEFERRED", 6}};
  for (const Case& c : cases) {
    loadHDR(std::wstring(L"HDR_MODE=\"") + c.words + L"\"");
    EXPECT_EQ(hdr().getMode(), c.bits) << std::string(c.words, c.words + wcslen(c.words));
  }
  EXPECT_NE(log().find("HDR_RENDERING: HDR_MODE \"forward\" is no mode word; adds nothing"),
            std::string::npos);
}

TEST_F(HDRRendererTest, WithoutARequestAModeIsAnnouncedAndFallsBack) {
  ModeLog heard;
  hdr().modeChanged.connect(&heard, &ModeLog::heard);
  // setMode() is not a request: listeners hear the 2 that was asked for, although the mode in
  // force stays 0.
  hdr().setMode(2);
  EXPECT_EQ(heard.modes, std::vector<std::uint32_t>{2});
  EXPECT_EQ(hdr().getMode(), 0u);
  EXPECT_FALSE(hdr().hasBuffers());
  loadHDR(L"HDR_MODE=\"ALL\"");
  EXPECT_EQ(hdr().getMode(), 0u);
  EXPECT_FALSE(hdr().hasBuffers());
  // The mode in the file is remembered as a wish for textures, even while no request allows them.
  EXPECT_TRUE(hdr().isInitHDR());
  // Asked for now: the textures come, with the mode.
  manager->setHDRMode(5);
  EXPECT_TRUE(hdr().hasBuffers());
  EXPECT_EQ(hdr().getMode(), 5u);
  // Mode 5 contains the forward bit, so the forward renderer must now have a texture to draw into.
  EXPECT_EQ(manager->getForwardRenderer().getForwardTexture() != nullptr, true);
  manager->setHDRMode(0);
  EXPECT_FALSE(hdr().hasBuffers());
  const std::string text = log();
  EXPECT_NE(text.find("HDR Buffer erstellt!"), std::string::npos);
  EXPECT_NE(text.find("HDR Buffer gelöscht!"), std::string::npos);
}

TEST_F(HDRRendererTest, TexturesHaveTheirSizesAndFormats) {
  // The manager goes before the device is started again, so that nothing made for the small screen
  // is carried over.
  manager.reset();
  device()->EndScene();
  // This size is one of the display modes the base fixture offers, so the back buffer gets exactly
  // these dimensions.
  startDevice(1024, 768);
  manager = std::make_unique<Zelvo::RenderManager>();
  manager->setHDRMode(7);
  ASSERT_TRUE(hdr().hasBuffers());
  const Zelvo::HDRBuffers& b = hdr().getBuffers();
  struct Case {
    const char* name;
    // A reference to the live target, so the buffers must not be made again while the cases are in
    // use.
    const Zelvo::HDRTarget& target;
    UINT width;
    UINT height;
    D3DFORMAT format;
  };
  // The scaled picture is a quarter of the screen each way: 1024 / 4 = 256 and 768 / 4 = 192.
  // Bright pass and star source are two texels larger each way, 258 by 194. The bloom source
  // halves 256 by 192 and adds the same two, giving 130 by 98.
  const Case cases[] = {
      {"scene", b.scene, 1024, 768, D3DFMT_X8R8G8B8},
      {"scaled", b.scaled, 256, 192, D3DFMT_A16B16G16R16F},
      {"bright pass", b.brightPass, 258, 194, D3DFMT_A8R8G8B8},
      {"star source", b.starSource, 258, 194, D3DFMT_A8R8G8B8},
      {"bloom source", b.bloomSource, 130, 98, D3DFMT_A8R8G8B8},
      {"adapted", b.adaptedLumCur, 1, 1, D3DFMT_G16R16F},
      {"adapted before", b.adaptedLumLast, 1, 1, D3DFMT_G16R16F},
      {"tone map 0", b.toneMap[0], 1, 1, D3DFMT_G16R16F},
      {"tone map 3", b.toneMap[3], 64, 64, D3DFMT_G16R16F},
      {"bloom 0", b.bloom[0], 128, 96, D3DFMT_A8R8G8B8},
      {"bloom 2", b.bloom[2], 130, 98, D3DFMT_A8R8G8B8},
      {"star 0", b.star[0], 256, 192, D3DFMT_A16B16G16R16F},
      {"star 11", b.star[11], 256, 192, D3DFMT_A16B16G16R16F},
  };
  for (const Case& c : cases) {
    D3DSURFACE_DESC desc{};
    ASSERT_NE(c.target.texture, nullptr) << c.name;
    c.target.texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, c.width) << c.name;
    EXPECT_EQ(desc.Height, c.height) << c.name;
    EXPECT_EQ(desc.Format, c.format) << c.name;
    EXPECT_EQ(c.target.texture->GetLevelCount(), 1u) << c.name;
  }
  Zelvo::HDRBuffers odd;
  // A size that does not divide evenly: 1030 by 770 is cropped to 1024 by 768. The bright pass
  // follows the cropped width, 1024 / 4 + 2 = 258, while the scaled picture follows the full one,
  // 1030 / 4 rounded down to 257.
  ASSERT_TRUE(odd.create(device(), 1030, 770, D3DFMT_X8R8G8B8));
  EXPECT_EQ(odd.croppedWidth, 1024u);
  EXPECT_EQ(odd.croppedHeight, 768u);
  D3DSURFACE_DESC desc{};
  odd.brightPass.texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 258u);
  odd.scaled.texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 257u);
}

// Whichever texture the device refuses, what was made before it goes.
TEST_F(HDRRendererTest, ARefusalPartWayLeavesNothingBehind) {
  const std::size_t before = platform::d3d9::liveResources(device());
  Zelvo::HDRBuffers buffers;
  int refusals = 0;
  std::size_t cap = 4096;
  // The cap rises by 4 KiB for each try, so the refusal moves on from texture to texture until
  // create() succeeds. The upper bound of 8 MiB only keeps the loop from running on if it never
  // does.
  for (; cap < (8u << 20); cap += 4096) {
    platform::d3d9::capVideoMemory(cap);
    // The same object is used for each try, so a refused create() also has to leave it fit for the
    // next one.
    if (buffers.create(device(), kWidth, kHeight, D3DFMT_X8R8G8B8)) {
      break;
    }
    ++refusals;
    EXPECT_FALSE(buffers.exist());
    ASSERT_EQ(platform::d3d9::liveResources(device()), before) << "cap " << cap;
  }
  EXPECT_TRUE(buffers.exist());
  // Guards the test itself: if the cap had no effect, the first try would succeed and the loop
  // would have checked nothing.
  EXPECT_GT(refusals, 30);  // every step of the 4 KiB ladder through 230 KiB of textures
  EXPECT_NE(log().find(" Zelvo::HDRRenderer::createBuffers Line: "), std::string::npos);
  buffers.freeImages();
  EXPECT_EQ(platform::d3d9::liveResources(device()), before);
}

TEST_F(HDRRendererTest, KeysSetTheirValuesAndBadOnesAreLoggedAndKept) {
  struct Case {
    const wchar_t* attributes;
    std::function<void(HDRSettings&)> expect;
    const char* logged;  // empty: nothing
  };
  // Each lambda changes just the fields that should differ from fresh settings, so an empty one
  // means that the defaults were kept. Pairs are read value by value: LUMINANCE "0.1" sets the
  // minimum alone, and "viel 4" logs the first value but still sets the maximum to 4.
  const Case cases[] = {
      {L"TONEMAPPING=\"2\"", [](HDRSettings& s) { s.toneMapping = 2; }, ""},
      {L"TONEMAPPING=\"zwei\"", [](HDRSettings&) {},
       "TONEMAPPING \"zwei\" is no whole number; kept"},
      {L"TONEMAPPING=\"1.5\"", [](HDRSettings&) {}, "TONEMAPPING \"1.5\" is no whole number"},
      {L"BLUESHIFT=\"1\"", [](HDRSettings& s) { s.blueShift = true; }, ""},
      {L"BLUESHIFT=\"ja\"", [](HDRSettings&) {}, "BLUESHIFT \"ja\" is no whole number"},
      {L"BLOOM_SCALE=\"1.5\" STAR_SCALE=\"0.25\"",
       [](HDRSettings& s) {
         s.bloomScale = 1.5f;
         s.starScale = 0.25f;
       },
       ""},
      {L"BLOOM_SCALE=\"1e99\"", [](HDRSettings&) {}, "BLOOM_SCALE \"1e99\" is no finite number"},
      {L"MIDDLE_GRAY=\"0,5\"", [](HDRSettings&) {}, "MIDDLE_GRAY \"0,5\" is no finite number"},
      {L"MIDDLE_GRAY=\"0.18\"", [](HDRSettings& s) { s.middleGray = 0.18f; }, ""},
      {L"LUMINANCE=\"0.1 4\"",
       [](HDRSettings& s) {
         s.minLuminance = 0.1f;
         s.maxLuminance = 4.0f;
       },
       ""},
      {L"LUMINANCE=\"0.1\"", [](HDRSettings& s) { s.minLuminance = 0.1f; }, ""},
      {L"LUMINANCE=\"viel 4\"", [](HDRSettings& s) { s.maxLuminance = 4.0f; },
       "LUMINANCE \"viel\" is no finite number"},
      {L"BRIGHT_PASS=\"3 7\"",
       [](HDRSettings& s) {
         s.brightPassThreshold = 3.0f;
         s.brightPassOffset = 7.0f;
       },
       ""},
      {L"BRIGHT_PASS=\"\"", [](HDRSettings&) {}, "BRIGHT_PASS \"\" has no value; kept"},
      {L"GLARE_TYPE=\"1\"", [](HDRSettings& s) { s.glareType = 1; }, ""},
      {L"GLARE_TYPE=\"99\"", [](HDRSettings& s) { s.glareType = 99; }, ""},
      {L"HDR_EFFECT=\"Nichts\"", [](HDRSettings&) {},
       "HDR_EFFECT \"Nichts\" names no effect; HDR draws nothing"},
  };
  for (const Case& c : cases) {
    const std::string name(c.attributes, c.attributes + wcslen(c.attributes));
    // A fresh manager for each case, so that no value from the case before can pass for a default
    // that was kept.
    manager = std::make_unique<Zelvo::RenderManager>();
    // The log grows over all cases; its length before the load marks where the lines of this case
    // begin.
    const std::size_t logged = log().size();
    loadHDR(c.attributes);
    HDRSettings expected;
    c.expect(expected);
    const HDRSettings& s = hdr().getSettings();
    EXPECT_EQ(s.toneMapping, expected.toneMapping) << name;
    EXPECT_EQ(s.blueShift, expected.blueShift) << name;
    EXPECT_EQ(s.bloomScale, expected.bloomScale) << name;
    EXPECT_EQ(s.starScale, expected.starScale) << name;
    EXPECT_EQ(s.middleGray, expected.middleGray) << name;
    EXPECT_EQ(s.minLuminance, expected.minLuminance) << name;
    EXPECT_EQ(s.maxLuminance, expected.maxLuminance) << name;
    EXPECT_EQ(s.brightPassThreshold, expected.brightPassThreshold) << name;
    EXPECT_EQ(s.brightPassOffset, expected.brightPassOffset) << name;
    // A type outside the library, such as 99, is kept in the settings as given; the range matters
    // only when a preset is taken.
    EXPECT_EQ(s.glareType, expected.glareType) << name;
    const std::string added = log().substr(logged);
    if (*c.logged) {
      EXPECT_NE(added.find(std::string("HDR_RENDERING: ") + c.logged), std::string::npos)
          << name << ": " << added;
    } else {
      // Searches for the prefix and does not ask for an empty text, so lines from elsewhere do not
      // fail the case.
      EXPECT_EQ(added.find("HDR_RENDERING: "), std::string::npos) << name << ": " << added;
    }
  }
  // This is the manager of the last case, whose effect name matched nothing.
  EXPECT_EQ(hdr().getEffect(), nullptr);
}

TEST_F(HDRRendererTest, TheDefaultsAreThoseOfAFreshRenderer) {
  const HDRSettings& s = hdr().getSettings();
  EXPECT_EQ(s.glareType, 4);
  EXPECT_EQ(s.middleGray, 1.0f);
  EXPECT_EQ(s.starScale, 0.5f);
  EXPECT_EQ(s.maxLuminance, FLT_MAX);
  EXPECT_EQ(s.brightPassThreshold, 5.0f);
  EXPECT_EQ(s.brightPassOffset, 10.0f);
  EXPECT_EQ(s.toneMapping, 1);
  // The type is already 4, but its preset is not taken until the textures are made or
  // setGlareType() is called.
  EXPECT_TRUE(hdr().getGlareDefinition().name.empty());
}

TEST_F(HDRRendererTest, GlarePresetsCarryTheirStars) {
  const std::vector<Zelvo::GlareDefinition>& glares = Zelvo::glareLibrary();
  // These sizes are asserted, not just expected, because the checks below index up to glare 11 and
  // star 5 and would otherwise read past the end.
  ASSERT_EQ(glares.size(), 12u);
  ASSERT_EQ(Zelvo::starLibrary().size(), 6u);
  struct Case {
    std::size_t index;
    const wchar_t* name;
    const wchar_t* star;
    std::size_t lines;
    float starLuminance;
    float starInclination;
  };
  // The factor 0.0174532924 turns degrees into radians, so 25 degrees is about 0.436. The index is
  // the number that GLARE_TYPE and setGlareType() take, so the order of the library is part of
  // what is checked.
  const Case cases[] = {
      {0, L"Disable", L"Disable", 0, 0.0f, 0.0f},
      {1, L"Camera", L"Cross", 4, 1.0f, 0.0f},
      {4, L"Cross Screen Filter", L"CrossFilter", 4, 1.5f, 25.0f * 0.0174532924f},
      {7, L"Spectral Snow Cross", L"snowCross", 6, 1.8f, 40.0f * 0.0174532924f},
      {9, L"Spectral Sunny Cross", L"SunnyCross", 8, 1.8f, 45.0f * 0.0174532924f},
      {11, L"Cine Camera Horizontal Slits", L"Vertical", 2, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const Zelvo::GlareDefinition& glare = glares[c.index];
    EXPECT_EQ(glare.name, c.name) << c.index;
    EXPECT_EQ(glare.star.name, c.star) << c.index;
    EXPECT_EQ(glare.star.lines.size(), c.lines) << c.index;
    EXPECT_EQ(glare.starLuminance, c.starLuminance) << c.index;
    EXPECT_FLOAT_EQ(glare.starInclination, c.starInclination) << c.index;
  }
  const Zelvo::StarDefinition& snow = Zelvo::starLibrary()[3];
  // 20 degrees in radians.
  EXPECT_NEAR(snow.inclination, 0.349066f, 1e-6f);
  EXPECT_FLOAT_EQ(snow.lines[2].angle, 120.0f * 0.0174532924f);
  EXPECT_EQ(snow.lines[2].attenuation, 0.96f);
  const Zelvo::StarDefinition& sunny = Zelvo::starLibrary()[5];
  // Neighbouring lines of this star fade differently, so one of each sort is checked.
  EXPECT_EQ(sunny.lines[1].attenuation, 0.88f);
  EXPECT_EQ(sunny.lines[2].attenuation, 0.95f);
  EXPECT_FLOAT_EQ(sunny.lines[3].angle, 135.0f * 0.0174532924f);
  EXPECT_EQ(sunny.lines[3].passes, 3);

  hdr().setGlareType(1);
  const Zelvo::GlareDefinition& copied = hdr().getGlareDefinition();
  EXPECT_EQ(copied.afterImageSensitivity, 0.25f);
  EXPECT_EQ(copied.afterImageRatio, 0.9f);
  EXPECT_EQ(copied.afterImageLuminance, 1.0f);
  // 12 is one past the last preset and -1 one before the first. The type is stored all the same,
  // but the preset taken earlier stays in force.
  for (std::int32_t outside : {12, -1}) {
    hdr().setGlareType(outside);
    EXPECT_EQ(hdr().getGlareType(), outside);
    EXPECT_EQ(hdr().getGlareDefinition().name, L"Camera");
  }
  // "GLARE_TYPE" takes its preset when the textures are made.
  loadHDR(L"GLARE_TYPE=\"8\"");
  EXPECT_EQ(hdr().getGlareDefinition().name, L"Camera");
  manager->setHDRMode(1);
  EXPECT_EQ(hdr().getGlareDefinition().name, L"Sunny Cross Filter");
}

TEST_F(HDRRendererTest, TheDumpIsWrittenAndReadsBack) {
  const std::wstring effect = registerHDREffect();
  manager->setHDRMode(1);
  // The mode is already set here, which is the other order from drawWithGlare(): the effect name
  // may also arrive after the textures are made.
  loadHDR(L"HDR_EFFECT=\"" + effect + L"\" BRIGHT_PASS=\"1 1\"");
  // Dim grey with one white-hot spot.
  IDirect3DTexture9* picture = floatPicture(
      [](UINT x, UINT y) { return x >= 78 && x < 82 && y >= 58 && y < 62 ? 40.0f : 0.3f; });
  // A frame has to be drawn first, since the dump holds the work textures as they stand at that
  // moment.
  ASSERT_TRUE(hdr().render(picture, nullptr, 0.0f));
  hdr().saveAll(L"dump");
  const Zelvo::HDRBuffers& b = hdr().getBuffers();
  struct Case {
    const char* file;
    IDirect3DTexture9* texture;
    D3DFORMAT format;
    std::size_t texelBytes;
  };
  // The float formats are written as .dds and the eight-bit ones as .png. The last column is what
  // levelBytes() needs to pack the rows of that format.
  const Case cases[] = {
      {"m_hdr_scaled_tex.dds", b.scaled.texture.get(), D3DFMT_A16B16G16R16F, 8},
      {"m_hdr_brightpass_tex.png", b.brightPass.texture.get(), D3DFMT_A8R8G8B8, 4},
      {"m_hdr_AdaptedLum_Cur_tex.dds", b.adaptedLumCur.texture.get(), D3DFMT_G16R16F, 4},
      {"m_hdr_AdaptedLum_Last_tex.dds", b.adaptedLumLast.texture.get(), D3DFMT_G16R16F, 4},
      {"m_hdr_bloom_tex[0].png", b.bloom[0].texture.get(), D3DFMT_A8R8G8B8, 4},
      {"m_hdr_star_tex[0].dds", b.star[0].texture.get(), D3DFMT_A16B16G16R16F, 8},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(
        platform::win32::readFile(L"dump\\" + std::wstring(c.file, c.file + strlen(c.file)), bytes))
        << c.file;
    platform::d3dx9::DecodedImage image;
    ASSERT_TRUE(platform::d3dx9::decodeImage(bytes.data(), bytes.size(), image)) << c.file;
    EXPECT_EQ(image.info.Format, c.format) << c.file;
    // Compared byte for byte with the texture on the device, so nothing may be drawn between
    // saving and this check.
    EXPECT_EQ(image.surface(0, 0).bytes, levelBytes(c.texture, c.texelBytes)) << c.file;
  }
  // The picture is in them: the spot blooms, the star streaks.
  const std::vector<std::uint8_t> bloom = levelBytes(b.bloom[0].texture.get(), 4);
  EXPECT_GT(*std::max_element(bloom.begin(), bloom.end()), 40);
  // Into a folder that is there already nothing is written.
  std::filesystem::remove("dump/m_hdr_scaled_tex.dds");
  // One file was removed just before, so a second write would show by the file coming back.
  hdr().saveAll(L"dump");
  EXPECT_FALSE(std::filesystem::exists("dump/m_hdr_scaled_tex.dds"));
  EXPECT_NE(log().find("the folder \"dump\" cannot be made (or exists already); nothing written"),
            std::string::npos);
  picture->Release();
}

// A device reset or a new render size makes the textures again only when
// "INIT_HDR" (or a mode of the file) asked for them; otherwise HDR goes off.
TEST_F(HDRRendererTest, DeviceEventsKeepHDROnlyWhenInitHDRAskedForIt) {
  struct Case {
    const wchar_t* attributes;
    bool kept;
  };
  // The first row has only the request made by setHDRMode(). The other two also ask through the
  // file, either with the key itself or with a mode.
  const Case cases[] = {{L"", false}, {L"INIT_HDR=\"1\"", true}, {L"HDR_MODE=\"POST\"", true}};
  // The first event only announces a size, and the same one as before; the second takes the device
  // through a real loss and reset.
  const std::function<void()> events[] = {
      [] { d3d().screenSizeChanged.emit(kWidth, kHeight); },
      [] { ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()); }};
  for (const Case& c : cases) {
    for (const std::function<void()>& event : events) {
      const std::string name(c.attributes, c.attributes + wcslen(c.attributes));
      manager = std::make_unique<Zelvo::RenderManager>();
      // The request comes before the file is read, so all three rows start with textures and
      // differ only in what the event leaves.
      manager->setHDRMode(4);
      loadHDR(c.attributes);
      ASSERT_TRUE(hdr().hasBuffers()) << name;
      // The event happens between two scenes; afterwards a scene is opened again for the next
      // round and for the teardown.
      device()->EndScene();
      event();
      ASSERT_EQ(device()->BeginScene(), D3D_OK);
      EXPECT_EQ(hdr().hasBuffers(), c.kept) << name;
      // "POST" is bit 4 as well, so the rows that keep HDR agree on the same mode.
      EXPECT_EQ(hdr().getMode(), c.kept ? 4u : 0u) << name;
    }
  }
}

// The eye adapts to the first picture at once, then goes half its way to a
// new picture's luminance in a second.
TEST_F(HDRRendererTest, TheAdaptedLuminanceFollowsThePictureOverTime) {
  const std::wstring effect = registerHDREffect();
  manager->setHDRMode(1);
  loadHDR(L"HDR_EFFECT=\"" + effect + L"\"");
  // In a picture of one even grey the average luminance is the grey value itself, so the expected
  // numbers can be read off directly.
  IDirect3DTexture9* bright = floatPicture([](UINT, UINT) { return 4.0f; });
  IDirect3DTexture9* dark = floatPicture([](UINT, UINT) { return 1.0f; });
  ASSERT_TRUE(hdr().render(bright, nullptr, 0.0f));
  EXPECT_NEAR(adaptedLuminance(), 4.0f, 0.01f);
  // From 4 towards 1 in one second: 4 - 0.5 * 3 = 2.5.
  ASSERT_TRUE(hdr().render(dark, nullptr, 1.0f));
  EXPECT_NEAR(adaptedLuminance(), 2.5f, 0.01f);
  // No time passes, so the value must stay although the picture is still darker than it.
  ASSERT_TRUE(hdr().render(dark, nullptr, 0.0f));
  EXPECT_NEAR(adaptedLuminance(), 2.5f, 0.01f);
  // Each second halves what is left, so after 600 seconds nothing remains of the 1.5 between 2.5
  // and 1.
  ASSERT_TRUE(hdr().render(dark, nullptr, 600.0f));
  EXPECT_NEAR(adaptedLuminance(), 1.0f, 0.01f);
  // Without the effect nothing is drawn.
  loadHDR(L"HDR_EFFECT=\"Nichts\"");
  // Unlike a bad number, an unknown effect name does not keep the old value: the effect that drew
  // until now is gone.
  EXPECT_FALSE(hdr().render(dark, nullptr, 1.0f));
  bright->Release();
  dark->Release();
}

// The light leaves an after-image: the first picture's is the light times
// the preset's sensitivity; then the preset's ratio of it stays per 1/30 s,
// and it shows in the picture after the light has gone.
TEST_F(HDRRendererTest, TheAfterImageLingersAndFadesByItsRatio) {
  drawWithGlare(1);  // "Camera": sensitivity 0.25, ratio 0.9, luminance 1
  IDirect3DTexture9* spot = spotPicture(78, 58);
  IDirect3DTexture9* black = floatPicture([](UINT, UINT) { return 0.0f; });
  const auto afterImage = [&] {
    // Red is summed over the whole texture, so the result does not depend on where blurring has
    // spread the light.
    const std::vector<float> texels =
        halfTexels(starTexture(Zelvo::HDRBuffers::kAfterImageStar).texture.get());
    double red = 0.0;
    for (std::size_t i = 0; i < texels.size(); i += 4) {
      red += texels[i];
    }
    return red;
  };
  const auto sceneIsBlack = [&] {
    const std::vector<std::uint8_t> scene = levelBytes(hdr().getBuffers().scene.texture.get(), 4);
    for (std::size_t i = 0; i < scene.size(); i += 4) {
      // The scene is X8R8G8B8 here, so the fourth byte carries no colour and is left out.
      if (scene[i] != 0 || scene[i + 1] != 0 || scene[i + 2] != 0) {
        return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(hdr().render(spot, nullptr, 0.0f));
  const double first = afterImage();
  const std::vector<std::uint8_t> bloom = levelBytes(hdr().getBuffers().bloom[0].texture.get(), 4);
  // On the screen of 160 by 120 the bloom has 20 by 15 texels and the after-image 40 by 30. The
  // same light therefore sums to four times as much in the after-image, which the check below
  // divides out.
  double bloomRed = 0.0;
  // In memory A8R8G8B8 runs blue, green, red, alpha, so red is byte 2; in the four-half texture
  // red comes first.
  for (std::size_t i = 2; i < bloom.size(); i += 4) {
    bloomRed += bloom[i] / 255.0;
  }
  // The bloom has a quarter of the after-image's texels.
  EXPECT_NEAR(first / (4.0 * bloomRed), 0.25, 0.25 * 0.02) << "the bloom times the sensitivity";
  // The shares build on one another: 0.9 after 1/30 s, the same after no time, then 0.9 * 0.9 *
  // 0.9 = 0.729 after another 2/30 s.
  const struct {
    float seconds;
    double share;  // of the first
  } steps[] = {{1.0f / 30.0f, 0.9}, {0.0f, 0.9}, {2.0f / 30.0f, 0.9 * 0.81}};
  for (const auto& step : steps) {
    ASSERT_TRUE(hdr().render(black, nullptr, step.seconds));
    EXPECT_NEAR(afterImage() / first, step.share, step.share * 0.01) << step.seconds;
    EXPECT_FALSE(sceneIsBlack()) << step.seconds;
  }
  ASSERT_TRUE(hdr().render(black, nullptr, 600.0f));
  // Exactly zero and not merely small: 600 seconds are 18000 steps of 0.9, far below the smallest
  // value a half can hold.
  EXPECT_EQ(afterImage(), 0.0);
  EXPECT_TRUE(sceneIsBlack());
  spot->Release();
  black->Release();
}

// The ghosts of a light in the top-left lie mostly across the centre from
// it, in the bottom-right.
TEST_F(HDRRendererTest, GhostsLieAcrossTheCentreFromTheLight) {
  drawWithGlare(3);  // "Cheap Lens Camera": ghost luminance 1.5
  IDirect3DTexture9* spot = spotPicture(28, 28);
  ASSERT_TRUE(hdr().render(spot, nullptr, 0.0f));
  const std::vector<float> ghosts =
      halfTexels(starTexture(Zelvo::HDRBuffers::kGhostStar).texture.get());
  // The ghost texture is a quarter of the screen each way, 40 by 30 texels.
  const float w = kWidth / 4.0f;
  const float h = kHeight / 4.0f;
  double across = 0.0;
  double beside = 0.0;
  for (std::size_t i = 0; i < ghosts.size() / 4; ++i) {
    // Takes the texel's centre and measures from the middle of the picture: column 0 gives 0.5 -
    // 20 = -19.5, and row 0 gives 0.5 - 15 = -14.5.
    const float x = static_cast<float>(i % (kWidth / 4)) + 0.5f - w / 2;
    const float y = static_cast<float>(i / (kWidth / 4)) + 0.5f - h / 2;
    // The sum x / w + y / h splits the picture along the diagonal from bottom-left to top-right.
    // The spot at 28 falls on texel 7, where the sum is -12.5 / 40 - 7.5 / 30, about -0.56, so its
    // own half counts as beside.
    const double light = ghosts[4 * i] + ghosts[4 * i + 1] + ghosts[4 * i + 2];
    (x / w + y / h > 0.0f ? across : beside) += light;
  }
  // Asks for a real amount of light, because in an almost black texture the ratio below could hold
  // by chance.
  EXPECT_GT(across, 0.1);
  EXPECT_GT(across, 4.0 * beside);
  spot->Release();
}

// A star whose definition turns ("CrossFilter") turns with the view: its
// four streaks look the same after a quarter turn and not after an eighth.
// One that does not turn ("Vertical") stays as it is.
TEST_F(HDRRendererTest, AStarThatTurnsFollowsTheView) {
  IDirect3DTexture9* spot = spotPicture(78, 58);
  // The view along +z is the one the others are measured against; +x is 90 degrees from it and the
  // direction halfway between is 45.
  const auto ahead = camera({0, 0, 0}, {0, 0, 1});
  const auto quarter = camera({0, 0, 0}, {1, 0, 0});
  const auto eighth = camera({0, 0, 0}, {1, 0, 1});
  const auto up = camera({0, 0, 0}, {0, 1, 0});
  const auto star = [&](const Zelvo::Camera* view) {
    // The picture is the same and no time passes, so within one preset the view is all that
    // differs between two stars.
    EXPECT_TRUE(hdr().render(spot, nullptr, 0.0f, view));
    return halfTexels(starTexture(0).texture.get());
  };
  // Their difference, as a share of the first's light.
  const auto apart = [](const std::vector<float>& a, const std::vector<float>& b) {
    // 0 means equal. Dividing by the light of `a` makes the limits independent of how bright the
    // spot is, and needs an `a` that is not black.
    double difference = 0.0;
    double light = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      difference += std::fabs(a[i] - b[i]);
      light += std::fabs(a[i]);
    }
    return difference / light;
  };
  drawWithGlare(4);
  const std::vector<float> looking = star(ahead.get());
  // The four lines stand 90 degrees apart, so a quarter turn lays the star on itself. The one
  // percent leaves room for rounding in the rotated sampling.
  EXPECT_LT(apart(looking, star(quarter.get())), 0.01);
  EXPECT_LT(apart(looking, star(up.get())), 0.01);
  EXPECT_GT(apart(looking, star(eighth.get())), 0.02);
  // Equal texel for texel, which makes the view along +z the one with no turn at all.
  EXPECT_EQ(star(nullptr), looking) << "no camera, no turn";

  // Preset 11 uses the star "Vertical". The view has no part in drawing it, so exact equality can
  // be asked for.
  drawWithGlare(11);
  EXPECT_EQ(star(ahead.get()), star(eighth.get()));
  spot->Release();
}

// The preset's glare luminance scales everything the glare adds to the
// picture: bloom and star (BLOOM_SCALE 1 and STAR_SCALE 0.5 here), and the
// preset's ghosts and after-image; a preset without ghosts adds none.
TEST_F(HDRRendererTest, TheGlareLuminanceScalesAllOfTheGlare) {
  IDirect3DTexture9* spot = spotPicture(78, 58);
  // Each value is the preset's glare luminance times the scale of that part. For preset 3 that is
  // 1.25 * 1 for bloom, 1.25 * 0.5 = 0.625 for the star and 1.25 * 1.5 = 1.875 for the ghosts.
  const struct {
    std::int32_t glare;
    float bloom, star, ghosts, afterImage;
  } cases[] = {{0, 0.0f, 0.0f, 0.0f, 0.0f},        // "Disable": glare 0
               {1, 1.5f, 0.75f, 1.5f, 1.5f},       // "Camera": glare 1.5, ghosts 1
               {2, 1.5f, 0.75f, 0.0f, 0.75f},      // "Natural Bloom": no ghosts
               {3, 1.25f, 0.625f, 1.875f, 1.25f},  // "Cheap Lens Camera": glare 1.25
               {4, 1.0f, 0.5f, 1.7f, 1.0f}};       // "Cross Screen Filter": glare 1
  for (const auto& c : cases) {
    drawWithGlare(c.glare);
    ASSERT_TRUE(hdr().render(spot, nullptr, 0.0f));
    D3DXVECTOR4 scales;
    // Read back from the effect after drawing, so the check covers what reached the shader and not
    // just the settings. The components are bloom, star, ghosts and after-image in that order.
    ASSERT_EQ(hdr().getEffect()->getD3DXEffect()->GetVector("g_vBloomStarScale", &scales), D3D_OK);
    EXPECT_EQ(scales.x, c.bloom) << c.glare;
    EXPECT_EQ(scales.y, c.star) << c.glare;
    EXPECT_EQ(scales.z, c.ghosts) << c.glare;
    EXPECT_EQ(scales.w, c.afterImage) << c.glare;
  }
  spot->Release();
}

// The preset's chromatic aberration tells the routines how much further red
// reaches and how much less far blue, along the streaks and in the ghosts.
TEST_F(HDRRendererTest, ChromaticAberrationPartsTheColours) {
  IDirect3DTexture9* spot = spotPicture(78, 58);
  const struct {
    std::int32_t glare;
    float aberration;
  } cases[] = {{4, 0.5f}, {5, 1.5f}, {2, 0.0f}};
  for (const auto& c : cases) {
    drawWithGlare(c.glare);
    ASSERT_TRUE(hdr().render(spot, nullptr, 0.0f));
    D3DXVECTOR4 dispersion;
    ASSERT_EQ(hdr().getEffect()->getD3DXEffect()->GetVector("g_vDispersion", &dispersion), D3D_OK);
    // The shift is a tenth of the aberration: 1.5 gives 0.15 for red, -0.15 for blue and none for
    // green. With an aberration of 0 the value expected for blue is minus zero, which still
    // compares equal to zero.
    EXPECT_FLOAT_EQ(dispersion.x, 0.1f * c.aberration) << c.glare;
    EXPECT_EQ(dispersion.y, 0.0f) << c.glare;
    EXPECT_FLOAT_EQ(dispersion.z, -0.1f * c.aberration) << c.glare;
  }
  spot->Release();
}

}  // namespace
}  // namespace pipeline_test
