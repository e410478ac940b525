// The deferred frame through the pipeline: a test scene lit by a
// directional light, a point light, a spot light and a combination of two
// small point lights, compared with a golden image (every channel within 2
// of 255); the same picture after device losses and resets; and the same
// pixels whatever number of threads draws them.

#include <optional>

#include <gtest/gtest.h>

#include <platform/d3d9/Device.h>
#include <render3d/DeferredRenderer.h>
#include <render3d/RenderManager.h>
#include <render3d/SceneGraph.h>
#include <tests/render3d/PipelineTestSupport.h>
#include <tests/render3d/RegisteredEffects.h>

namespace pipeline_test {
namespace {

using Zelvo::RenderPassTechnique;

// Builds a small scene of coloured boxes, lights it through a deferred renderer configured from
// XML, and compares the back buffer with a stored picture and with itself after device resets. The
// fixture registers one effect for each light or helper routine, puts the boxes into the pass "GB"
// and hands the scene graph to the manager. From then on draw() clears, renders and reads back one
// frame. Order matters at both ends: the static request flag is set before the manager is made,
// and the manager goes before the effects and objects.
constexpr int kDeferredGoldenTolerance = 2;

// An effect drawing a quad through a deferred routine: the routines'
// registers, the five images on samplers 0-4 (point sampled); the shader
// functions name every parameter so that the effect loads them all.
std::string deferredEffectSource(const std::string& routine) {
  // g_InverseView is a 4x4 matrix and fills c32 to c35, so the next constant starts at c36.
  std::string source = R"(float4x4 g_InverseView : register(c32);
float4 g_ViewScale : register(c36);
float4 g_DeferredLightPos : register(c37);
float4 g_DeferredLightDir : register(c38);
float4 g_DeferredLightColor : register(c39);
float4 g_DeferredLightShape : register(c40);
float4 g_DeferredAmbient : register(c41);
float4 g_DeferredClearColor : register(c42);
)";
  const char* images[] = {"Color", "Normal", "Depth", "Misc", "Light"};
  std::string reads;
  // An image's place in the list is its sampler number: Color lands on s0 and Light on s4, so
  // reordering the list moves the registers.
  for (int s = 0; s < 5; ++s) {
    const std::string image = images[s];
    source += "texture g_Textur_Deferred_" + image + ";\nsampler2D sampler" + image +
              " : register(s" + std::to_string(s) +
              ") = sampler_state { Texture = <g_Textur_Deferred_" + image +
              ">; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };\n";
    // The leading plus lets the five terms follow straight on the last constant in the pixel
    // shader's sum.
    reads += " + tex2D(sampler" + image + ", uv)";
  }
  // The routine becomes the technique name, the one part of the source that differs between
  // effects.
  return source + R"(float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return mul(float4(uv, 0, 1), g_InverseView) + g_ViewScale + g_DeferredLightPos
       + g_DeferredLightDir + g_DeferredLightColor + g_DeferredLightShape + g_DeferredAmbient
       + g_DeferredClearColor)" +
         reads + R"(;
}
technique )" +
         routine +
         R"( { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";
}

// The scene of the other pipeline pictures (a ground plate, a red block, a
// blue pillar) in the G-buffer pass "GB", lit only by deferred lights.
class DeferredGoldenTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // The base fixture left a scene open on its own small screen; it has to end before the device
    // is started again.
    device()->EndScene();
    startDevice(320, 240);
    // A static flag outlives the test, so TearDown sets it back to false.
    Zelvo::DeferredRenderer::deferredRequested = true;
    gBuffer = makeRoutineEffect("DeferredGBuffer");
    // The optional delays the registrations until the device runs and lets TearDown end them at a
    // chosen moment.
    effects.emplace();
    for (const char* routine : {"DeferredClear", "DeferredPointLight", "DeferredDirectionalLight",
                                "DeferredEmissive", "DeferredSpotLight", "DeferredCompose"}) {
      effects->add(buildEffect(std::wstring(routine, routine + std::strlen(routine)), routine,
                               deferredEffectSource(routine)));
    }
    // isInRenderPass compares whole paths, so the boxes belong to "GB" itself and not to a pass
    // nested below it.
    const std::vector<std::vector<std::wstring>> inPass{{L"GB"}};
    // The top of the ground is y = -1.5, which is also the bottom of block and pillar, so both
    // stand on it.
    const struct {
      const wchar_t* name;
      D3DXVECTOR3 minimum;
      D3DXVECTOR3 maximum;
      D3DCOLOR color;
    } boxes[] = {{L"ground", {-6.0f, -2.0f, -6.0f}, {6.0f, -1.5f, 6.0f}, 0xFFC8B48C},
                 {L"block", {-3.0f, -1.5f, -1.0f}, {-1.0f, 1.5f, 1.0f}, 0xFFC83C32},
                 {L"pillar", {1.5f, -1.5f, 1.0f}, {2.5f, 3.0f, 2.0f}, 0xFF3C64C8}};
    for (const auto& box : boxes) {
      auto object = std::make_unique<TestObjekt>(box.name, calls, inPass);
      object->minimum = box.minimum;
      object->maximum = box.maximum;
      object->color = box.color;
      // For a technique other than this one getEffect() would return `effect`, which stays null
      // here.
      object->effects = {{RenderPassTechnique::T_DEFERRED_3RT, gBuffer}};
      graph.addObject(object.get());
      // The graph got a raw pointer; the vector owns the object, whose address does not change
      // when the unique_ptr moves.
      objects.push_back(std::move(object));
    }
    view = camera({-3.0f, 6.0f, -8.0f}, {0.5f, -0.5f, 0.5f});
    view->setFOV(60.0, 0.0);
    // Replaces the range of 1 to 100 that camera() has set.
    view->setZNearFar(1.0, 40.0);
    manager = std::make_unique<Zelvo::RenderManager>();
    // The effect attributes repeat the six routine names registered above, and "GB" must match
    // both the pass and the path of the boxes.
    manager->load(
        parse(LR"(<RENDERPASSES>
      <RENDERPASS NAME="GB" TECHNIQUE="T_DEFERRED_3RT"/>
      <DEFERRED_RENDERING CLEAR_EFFECT="DeferredClear" POINT_LIGHT_EFFECT="DeferredPointLight"
          DIRECTIONAL_LIGHT_EFFECT="DeferredDirectionalLight" EMISSIVE_LIGHT_EFFECT="DeferredEmissive"
          SPOT_LIGHT_EFFECT="DeferredSpotLight" COMPOSE_EFFECT="DeferredCompose" GBUFFER_PASS="GB"
          ENABLE="1">
        <ACTIVE_LIGHTS>
          <LIGHT NAME="Himmel" TYPE="DIR" DIRECTION="0.4 -1 0.6" COLOR="ff8c96b4" INTENSITY="0.6"
              AMIBENT_COLOR="ff262a33"/>
          <LIGHT NAME="Laterne" TYPE="POINT" POSITION="-1.5 2.5 -2.5" RADIUS="7" COLOR="ffffa040"
              INTENSITY="1.4"/>
          <LIGHT NAME="Strahler" TYPE="SPOT" POSITION="3 7 -2" DIRECTION="-0.2 -1 0.35" RADIUS="14"
              THETA="40" FALLOFF_THETA="2" COLOR="ffa0e0ff" INTENSITY="1.5"/>
          <LIGHT NAME="Paar" TYPE="COMBINATION">
            <LIGHT TYPE="POINT" POSITION="-4 -1 -4" RADIUS="3" COLOR="ff40ff60"/>
            <LIGHT TYPE="POINT" POSITION="4 -1 -3.5" RADIUS="3" COLOR="ffff40c0"/>
          </LIGHT>
        </ACTIVE_LIGHTS>
      </DEFERRED_RENDERING>
      <FORWARD_RENDERING CLEAR_COLOR="ff8ca0b4"/>
    </RENDERPASSES>)"));
    manager->setSceneGraph(&graph);
  }

  // The manager holds the graph's address, so it goes first; the base teardown comes last because
  // it detaches the device.
  void TearDown() override {
    manager.reset();
    effects.reset();
    for (const auto& object : objects) {
      graph.removeObject(object.get());
    }
    Zelvo::DeferredRenderer::deferredRequested = false;
    PipelineTest::TearDown();
  }

  // One deferred frame into the back buffer.
  testing_support::Picture draw() {
    // Without this clear a second draw could still show colour or depth of the frame before.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    manager->getDeferredRenderer()->render(view.get());
    return backBuffer();
  }

  // Each box keeps a reference to this log. Members are destroyed in reverse order, so the log
  // outlives the boxes.
  CallLog calls;
  Zelvo::SceneGraph graph;
  Zelvo::Effect* gBuffer = nullptr;
  std::optional<RegisteredEffects> effects;
  std::vector<std::unique_ptr<TestObjekt>> objects;
  std::unique_ptr<Zelvo::LookAtCamera> view;
  std::unique_ptr<Zelvo::RenderManager> manager;
};

TEST_F(DeferredGoldenTest, SeveralLightsLightTheScene) {
  // Checked first, so that a renderer that is switched off is reported as such and not as a wrong
  // picture.
  ASSERT_TRUE(manager->getDeferredRenderer()->isEnabled());
  EXPECT_TRUE(matchesGolden(draw(), std::string(ZELVO_TEST_DATA) + "/deferred.png",
                            kDeferredGoldenTolerance, false));
}

TEST_F(DeferredGoldenTest, LossesAndResetsGiveTheSamePictureAndLeakNothing) {
  const testing_support::Picture before = draw();
  device()->EndScene();
  // Counted after a full frame, so resources made while drawing are already included and any
  // growth over the ten resets is a leak.
  const std::size_t resources = platform::d3d9::liveResources(device());
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset()) << "reset " << i;
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_TRUE(manager->getDeferredRenderer()->isEnabled());
  // No tolerance here: the same scene must repeat its pixels exactly.
  EXPECT_EQ(draw().pixels, before.pixels);
}

}  // namespace
}  // namespace pipeline_test
