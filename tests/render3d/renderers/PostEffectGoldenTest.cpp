// Every kind of post effect drawn over the same small scene through the
// render manager, compared with its golden image (every channel within 2 of
// 255); after a device loss and reset each draws the same picture again.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <tests/render3d/renderers/PostEffectTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::RenderPassTechnique;

// Applies to the stored image alone; the picture after a reset has to equal the first one exactly.
constexpr int kPostGoldenTolerance = 2;

// A 64 x 48 image, white inside an ellipse and black outside, as an
// uncompressed top-down 32-bit TGA file.
std::string ellipseTga() {
  constexpr int kW = 64;
  constexpr int kH = 48;
  // The TGA header is 18 bytes. Left at zero it has no image ID, no colour map and its origin at
  // 0, 0; the lines below fill in the rest.
  std::string bytes(18, '\0');
  // Type 2 is uncompressed true colour.
  bytes[2] = 2;
  // Sizes are 16-bit little-endian values. Writing the low byte alone is enough here, but a size
  // above 255 would need the high bytes 13 and 15 as well.
  bytes[12] = static_cast<char>(kW);
  bytes[14] = static_cast<char>(kH);
  bytes[16] = 32;
  // 0x20 puts the first row at the top, and 0x08 declares eight bits of alpha.
  bytes[17] = 0x28;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Measured from texel centres, with radii of 0.4 of the size: 25.6 by 19.2 texels. Near the
      // middle row x = 57 gives 25.5 / 25.6, still inside, and x = 58 gives 26.5 / 25.6, outside.
      const float dx = (static_cast<float>(x) + 0.5f - kW / 2.0f) / (kW * 0.4f);
      const float dy = (static_cast<float>(y) + 0.5f - kH / 2.0f) / (kH * 0.4f);
      const char c = dx * dx + dy * dy < 1.0f ? '\xFF' : '\0';
      // The colour bytes are equal, so their order does not matter. Alpha is 255 inside and
      // outside alike, so the shape is carried by the colour alone.
      bytes += {c, c, c, '\xFF'};
    }
  }
  return bytes;
}

struct PostGoldenCase {
  // Also part of the golden image's file name and of the test's name, so it has to be unique and
  // made of letters, digits and underscores.
  const char* name;
  // The effects' sources, each put in place of its token in `file`.
  std::vector<std::pair<std::wstring, std::string>> effects;
  // Nodes placed inside RENDERPASSES by load(), after the passes. An effect appears as a token
  // such as {h}, because its registered name is not known until the source has been registered.
  std::wstring file;
  bool moving = false;  // a frame from elsewhere first (motion blur)
  // Lowers the sun and turns the camera towards it, for an effect that needs the sun in view.
  bool facingSun = false;
};

// GoogleTest evaluates this while it registers the tests, before a fixture's SetUp has run, so it
// may gather sources and text but must not need a device.
std::vector<PostGoldenCase> postGoldenCases() {
  const std::string dof = postEffectSource("PostDOFCombine");
  return {
      {"blur",
       {{L"{h}", blurSource(false)}},
       LR"(<POSTEFFECT NAME="Weich" EFFECT="{h}"><FLOAT_PARAM_1 VALUE="1.5"/></POSTEFFECT>
       <ACTIVE_POSTEFFECTS> "|Weich|" </ACTIVE_POSTEFFECTS>)"},
      {"combination",
       {{L"{h}", blurSource(false)}, {L"{v}", blurSource(true)}},
       LR"(<POSTEFFECT NAME="Beide" TYPE="COMBINATION">
         <POSTEFFECT NAME="Quer" EFFECT="{h}"><FLOAT_PARAM_1 VALUE="1"/></POSTEFFECT>
         <POSTEFFECT NAME="Hoch" EFFECT="{v}"><FLOAT_PARAM_1 VALUE="2"/></POSTEFFECT>
       </POSTEFFECT>
       <ACTIVE_POSTEFFECTS> "|Beide|" </ACTIVE_POSTEFFECTS>)"},
      {"dof",
       {{L"{h}", blurSource(false)}, {L"{d}", dof}},
       LR"(<POSTEFFECT NAME="Weich" EFFECT="{h}" PRIORITY="LOW" MAKE_ORIGINAL="0">
         <FLOAT_PARAM_1 VALUE="2"/></POSTEFFECT>
       <POSTEFFECT NAME="Fokus" TYPE="DOF_COMBINE" EFFECT="{d}">
         <EXTRA_PASS NAME="DEPTH" SPECIAL_FORMAT="R32F"/>
         <FOCAL FOCAL_DIST="9" FOCAL_LENGTH="2" USE_CAMERA_PARAMS="0"/></POSTEFFECT>
       <ACTIVE_POSTEFFECTS> "|Fokus|" "|Weich|" </ACTIVE_POSTEFFECTS>)"},
      {"mask",
       {{L"{m}", postEffectSource("PostMask")}},
       LR"(<POSTEFFECT NAME="Rahmen" TYPE="MASK" EFFECT="{m}">
         <MASK_PARAMS SRC="ORIGINAL" DST="COLOR" MASK="EXTRA" DST_COLOR="ff283040"
           USE_ONLY_MASK_ALPHA="0"/>
         <STATIC_TEXTURE NAME="Oval" TEXTURE_NAME="Ellipse">
           <TEXTUREN><TEXTUR2D NAME="Ellipse"><FILE FILENAME="data\textures\ellipse.tga"/></TEXTUR2D></TEXTUREN>
         </STATIC_TEXTURE></POSTEFFECT>
       <ACTIVE_POSTEFFECTS> "|Rahmen|" </ACTIVE_POSTEFFECTS>)"},
      {"motion_blur",
       {{L"{b}", postEffectSource("PostMotionBlur")}},
       LR"(<POSTEFFECT NAME="Bewegung" TYPE="MOTION_BLUR" EFFECT="{b}">
         <EXTRA_PASS NAME="DEPTH" SPECIAL_FORMAT="R32F"/>
         <FLOAT_PARAM_1 VALUE="20"/><FLOAT_PARAM_2 VALUE="12"/></POSTEFFECT>
       <ACTIVE_POSTEFFECTS> "|Bewegung|" </ACTIVE_POSTEFFECTS>)",
       true},
      {"weather",
       {{L"{w}", postEffectSource("PostWeather")}},
       LR"(<POSTEFFECT NAME="Regen" TYPE="WEATHER" EFFECT="{w}">
         <VEC4_PARAM_1 X="0.85" Y="0.9" Z="1" W="0.8"/>
         <VEC4_PARAM_2 X="40" Y="5" Z="2"/><VEC4_PARAM_3 Y="0.3"/>
         <WEATHER_PARAMS STRETCH_MULTIPLIKATOR="2.5" ALPHA_MULTIPLIKATOR="0.5"/></POSTEFFECT>
       <ACTIVE_POSTEFFECTS> "|Regen|" </ACTIVE_POSTEFFECTS>)"},
      {"godrays",
       {{L"{g}", postEffectSource("PostGodrays")}},
       LR"(<POSTEFFECT NAME="Strahlen" TYPE="GODRAYS" EFFECT="{g}">
         <STRING_MAPPING STRING="S" MAPPING="FLOAT" PARAM_NR="0"/>
         <STRING_MAPPING STRING="L" MAPPING="FLOAT" PARAM_NR="1"/>
         <STRING_MAPPING STRING="E" MAPPING="FLOAT" PARAM_NR="2"/>
         <STRING_MAPPING STRING="R" MAPPING="FLOAT" PARAM_NR="3"/>
         <STRING_MAPPING STRING="Farbe" MAPPING="VECTOR" PARAM_NR="4"/></POSTEFFECT>
       <ACTIVE_POSTEFFECTS> "|Strahlen|" </ACTIVE_POSTEFFECTS>
       <POSTEFFECTS_STRING_MAPPINGS>
         <STRING_MAPPING POSTEFFECT_NAME="Strahlen" STRING="Staerke" PARAM_TO_CHANGE="S" INITIAL_VALUE="3"/>
         <STRING_MAPPING POSTEFFECT_NAME="Strahlen" STRING="Abfall" PARAM_TO_CHANGE="L" INITIAL_VALUE="0.8"/>
         <STRING_MAPPING POSTEFFECT_NAME="Strahlen" STRING="Daempfung" PARAM_TO_CHANGE="E" INITIAL_VALUE="0.93"/>
         <STRING_MAPPING POSTEFFECT_NAME="Strahlen" STRING="Weite" PARAM_TO_CHANGE="R" INITIAL_VALUE="1"/>
         <STRING_MAPPING POSTEFFECT_NAME="Strahlen" STRING="Licht" PARAM_TO_CHANGE="Farbe"
           INITIAL_VECTOR="1 0.85 0.5 0"/>
       </POSTEFFECTS_STRING_MAPPINGS>)",
       false,
       true},
  };
}

// The scene: a ground plate, a red block and a blue pillar, the sun from
// the upper left; each drawn lit in the pass "SCENE" and as depth in the
// pass "DEPTH", which draws while an effect reads the extra target of its
// name.
class PostEffectGoldenTest : public PostEffectTest,
                             public ::testing::WithParamInterface<PostGoldenCase> {
 protected:
  void SetUp() override {
    PostEffectTest::SetUp();
    mesh = makeRoutineEffect("Mesh");
    depth = makeRoutineEffect("MeshDepth");
    graph.getSunLightSystem().setLight({-0.6f, 1.0f, -0.5f}, {1.0f, 0.96f, 0.88f, 1.0f},
                                       {0.35f, 0.38f, 0.45f, 1.0f});
    // Each object takes part in both passes, so the depth pass sees the same geometry as the
    // scene.
    const std::vector<std::vector<std::wstring>> paths{{L"SCENE"}, {L"DEPTH"}};
    const struct {
      const wchar_t* name;
      D3DXVECTOR3 minimum, maximum;
      D3DCOLOR color;
    } boxes[] = {{L"ground", {-6, -2, -6}, {6, -1.5f, 6}, 0xFFC8B48C},
                 {L"block", {-3, -1.5f, -1}, {-1, 1.5f, 1}, 0xFFC83C32},
                 {L"pillar", {1.5f, -1.5f, 1}, {2.5f, 3, 2}, 0xFF3C64C8}};
    // The ground's top lies at y = -1.5, where the block and the pillar begin, so both stand on
    // it.
    for (const auto& box : boxes) {
      auto object = std::make_unique<TestObjekt>(box.name, calls, paths);
      object->minimum = box.minimum;
      object->maximum = box.maximum;
      object->color = box.color;
      // The technique of the pass picks the effect: "DEPTH" is loaded with T_DEPTH and gets the
      // depth shader, the lit scene gets T_DIFFUSE.
      object->effects = {{RenderPassTechnique::T_DIFFUSE, mesh},
                         {RenderPassTechnique::T_DEPTH, depth}};
      // The graph is handed a plain pointer while the vector owns the object. Moving the
      // unique_ptr does not move the object, so the pointer stays good until TearDown takes it out
      // of the graph.
      graph.addObject(object.get());
      objects.push_back(std::move(object));
    }
    // Has to be on disk before load(), since the mask case names this file in its static texture.
    writeFile("data/textures/ellipse.tga", ellipseTga());
  }

  void TearDown() override {
    // The manager goes first, then the objects leave the graph, and the base class tears down the
    // rest last, so nothing is left pointing at an object that is gone.
    manager.reset();
    for (auto& object : objects) {
      graph.removeObject(object.get());
    }
    PostEffectTest::TearDown();
  }

  void load(const PostGoldenCase& c) {
    // A copy, so the case keeps its tokens and the parameter can be used again.
    std::wstring file = c.file;
    for (const auto& [token, source] : c.effects) {
      const std::wstring name = registerEffect(source);
      // The search starts again from the front after each replacement, which ends only because a
      // registered name does not contain the token itself.
      for (auto at = file.find(token); at != std::wstring::npos; at = file.find(token)) {
        file.replace(at, token.size(), name);
      }
    }
    loadManager(
        LR"(<RENDERPASSES><RENDERPASS NAME="SCENE"/>
      <RENDERPASS NAME="DEPTH" TECHNIQUE="T_DEPTH"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" </ACTIVE_RENDERPASSES>)" +
        file + L"</RENDERPASSES>");
  }

  // The case's picture, time moving on by `step`.
  testing_support::Picture draw(const PostGoldenCase& c, double step) {
    if (c.facingSun) {
      // Low in the sky, hidden behind the pillar as the camera sees it.
      graph.getSunLightSystem().setLight({-0.6f, 0.35f, -0.5f}, {1.0f, 0.96f, 0.88f, 1.0f},
                                         {0.35f, 0.38f, 0.45f, 1.0f});
    }
    auto view = c.facingSun ? camera({6.9f, -0.87f, 5.56f}, {2.0f, 2.5f, 1.5f})
                            : camera({-3.0f, 6.0f, -8.0f}, {0.5f, -0.5f, 0.5f});
    view->setFOV(60.0, 0.0);
    view->setZNearFar(1.0, 40.0);
    // Motion blur compares this frame's camera with the one before. Drawing the other view first
    // in both calls of draw() gives the picture before and after the reset the same predecessor.
    // Its own picture is dropped, and time moves on by the step twice.
    if (c.moving) {
      auto before = camera({-4.0f, 6.2f, -7.5f}, {0.2f, -0.5f, 0.4f});
      before->setFOV(60.0, 0.0);
      before->setZNearFar(1.0, 40.0);
      frame(*before, step);
    }
    return frame(*view, step, c.facingSun ? 0xFFC8D2E6 : 0xFF8CA0B4);
  }

  // The objects are built with this log, so it is declared before them and destroyed after them.
  CallLog calls;
  Zelvo::Effect* mesh = nullptr;
  Zelvo::Effect* depth = nullptr;
  std::vector<std::unique_ptr<TestObjekt>> objects;
};

TEST_P(PostEffectGoldenTest, DrawsItsPictureAndTheSameAfterADeviceReset) {
  const PostGoldenCase& c = GetParam();
  load(c);
  const testing_support::Picture picture = draw(c, 0.25);
  EXPECT_TRUE(matchesGolden(picture, std::string(ZELVO_TEST_DATA) + "/post_" + c.name + ".png",
                            kPostGoldenTolerance, false));
  // The scene is closed for the reset and opened again before the second picture is drawn.
  device()->EndScene();
  ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset());
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  // A step of 0 keeps the clock where the first picture left it, so an animated effect has no
  // reason to differ and the pixels can be compared exactly.
  EXPECT_EQ(draw(c, 0.0).pixels, picture.pixels) << "after the reset";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PostEffectGoldenTest, ::testing::ValuesIn(postGoldenCases()),
                         [](const ::testing::TestParamInfo<PostGoldenCase>& kind) {
                           // Names each test after its case, for example "motion_blur", in place
                           // of a bare index.
                           return std::string(kind.param.name);
                         });

}  // namespace
}  // namespace pipeline_test
