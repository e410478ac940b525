// Deferred lights: the "LIGHT" keys, clones, the object a light follows and
// the process-wide quality level.

#include <memory>

#include <gtest/gtest.h>

#include <render3d/base/MyQuality.h>
#include <render3d/lights/DeferredLight.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::DeferredLight;
using Shadow = DeferredLight::ShadowType;

// Gives the light up through release() instead of delete. Being part of the smart pointer, it also
// runs when a failed ASSERT leaves a test early.
struct LightDeleter {
  void operator()(DeferredLight* light) const { light->release(); }
};
using LightPtr = std::unique_ptr<DeferredLight, LightDeleter>;

// Brackets each test with the quality level HIGH, because the level belongs to the process and a
// test that changes it would otherwise pass its value on to the next.
class DeferredLightTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // The quality test below counts on HIGH being in force: it is the previous level that test
    // expects to be told.
    Zelvo::setCurrentQuality(Zelvo::MyQuality::HIGH);
  }
  void TearDown() override {
    Zelvo::setCurrentQuality(Zelvo::MyQuality::HIGH);
    PipelineTest::TearDown();
  }

  // Builds a light from the text of one LIGHT element. The parsed node dies on return, so whatever
  // a test reads from the light must have been taken over by the constructor.
  static LightPtr light(const std::wstring& text) {
    const Zelvo::XMLNode node = parse(text);
    return LightPtr(new DeferredLight(&node, *Zelvo::D3DInterface::getInstance()));
  }
};

TEST_F(DeferredLightTest, NodeKeysSetTheirFields) {
  const LightPtr l = light(
      LR"(<LIGHT NAME="Lampe" TYPE="SPOT" POSITION="1 2" DIRECTION="0 -1 0.5" COLOR="ff804020"
          AMIBENT_COLOR="80ffffff" RADIUS="7" FALLOFF_RADIUS="0.5" THETA="30" FALLOFF_THETA="0.25"
          INTENSITY="2" SKYLIGHT="1" CAN_USE_SOFTSHADOWS="0" PSSM_LEVELS="3" PSSM_LAMBDA="0.5"
          SHADOW_DENSITY="0.5 0.25" SHADOW_DEGRADE="1 10 20" INTENSITY_FADING="1 5"/>)");
  EXPECT_EQ(l->getName(), L"Lampe");
  EXPECT_EQ(l->kind, DeferredLight::Kind::Spot);
  // Only two numbers were given, so z stays 0.
  EXPECT_EQ(l->position, D3DXVECTOR3(1, 2, 0));
  EXPECT_EQ(l->direction, D3DXVECTOR3(0, -1, 0.5f));
  // The color is hexadecimal in the order alpha, red, green, blue: in ff804020 red is 0x80 = 128
  // and blue 0x20 = 32, each divided by 255.
  EXPECT_FLOAT_EQ(l->color.r, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(l->color.b, 32.0f / 255.0f);
  EXPECT_FLOAT_EQ(l->ambientColor.a, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(l->radius, 7.0f);
  EXPECT_FLOAT_EQ(l->falloffRadius, 0.5f);
  EXPECT_FLOAT_EQ(l->theta, 30.0f);
  EXPECT_FLOAT_EQ(l->falloffTheta, 0.25f);
  EXPECT_FLOAT_EQ(l->intensity, 2.0f);
  EXPECT_TRUE(l->skylight);
  EXPECT_FALSE(l->canUseSoftShadows);
  EXPECT_EQ(l->pssmLevels, 3);
  EXPECT_FLOAT_EQ(l->pssmLambda, 0.5f);
  // A density left out is 0, unlike the distances below, where a missing one becomes kUnset.
  EXPECT_EQ(l->shadowDensity, (std::array<float, 3>{0.5f, 0.25f, 0.0f}));
  EXPECT_TRUE(l->shadowDegrade);
  // The first number of SHADOW_DEGRADE is the flag checked above; the distances start with the
  // second, so "1 10 20" fills two of the three. INTENSITY_FADING is split the same way.
  EXPECT_EQ(l->shadowDegradeParams, (std::array<float, 3>{10.0f, 20.0f, DeferredLight::kUnset}));
  EXPECT_TRUE(l->intensityFading);
  EXPECT_EQ(l->intensityFadingParams, (std::array<float, 2>{5.0f, DeferredLight::kUnset}));
}

// The camera's distance from a light fades its intensity and takes its
// shadow down, each only while its flag is set and for lights that stand
// somewhere.
TEST_F(DeferredLightTest, TheCamerasDistanceFadesTheIntensityAndDegradesTheShadow) {
  // With the distances 4 and 8 the intensity is full up to 4 and falls linearly to nothing at 8:
  // at 6 it is (8 - 6) / (8 - 4) = 0.5, at 7 it is 0.25. The shadow goes down one step at each
  // distance reached, the distance itself included: step 1 at 4, step 2 at 8, and
  // kShadowDegradedAway at 12.
  const struct {
    const wchar_t* keys;  // of a light at the origin
    float distance;       // of the camera
    float fading;
    int degrade;
  } cases[] = {
      {LR"(TYPE="POINT" INTENSITY_FADING="1 4 8" SHADOW_DEGRADE="1 4 8 12")", 2, 1, 0},
      {LR"(TYPE="POINT" INTENSITY_FADING="1 4 8" SHADOW_DEGRADE="1 4 8 12")", 4, 1, 1},
      {LR"(TYPE="POINT" INTENSITY_FADING="1 4 8" SHADOW_DEGRADE="1 4 8 12")", 6, 0.5f, 1},
      {LR"(TYPE="SPOT" INTENSITY_FADING="1 4 8" SHADOW_DEGRADE="1 4 8 12")", 7, 0.25f, 1},
      {LR"(TYPE="POINT" INTENSITY_FADING="1 4 8" SHADOW_DEGRADE="1 4 8 12")", 8, 0, 2},
      {LR"(TYPE="POINT" INTENSITY_FADING="1 4 8" SHADOW_DEGRADE="1 4 8 12")", 12, 0,
       DeferredLight::kShadowDegradedAway},
      {LR"(TYPE="POINT" INTENSITY_FADING="0 4 8" SHADOW_DEGRADE="0 4 8 12")", 20, 1, 0},
      {LR"(TYPE="DIR" INTENSITY_FADING="1 4 8" SHADOW_DEGRADE="1 4 8 12")", 20, 1, 0},
      // Distances not given are the largest float: never reached.
      {LR"(TYPE="POINT" INTENSITY_FADING="1 4" SHADOW_DEGRADE="1 4 8")", 1000, 1, 2},
      {LR"(TYPE="POINT" INTENSITY_FADING="1")", 1000, 1, 0},
      // An end before the start: gone from the start on.
      {LR"(TYPE="POINT" INTENSITY_FADING="1 8 4")", 8, 1, 0},
      {LR"(TYPE="POINT" INTENSITY_FADING="1 8 4")", 9, 0, 0},
  };
  for (const auto& c : cases) {
    const LightPtr l = light(std::wstring(L"<LIGHT ") + c.keys + L"/>");
    // The light stands at the origin, so a point on the z axis is exactly c.distance away. The
    // expected factors are exact in binary, which lets the comparison do without a tolerance.
    const D3DXVECTOR3 eye(0.0f, 0.0f, c.distance);
    EXPECT_EQ(l->intensityFadingAt(eye), c.fading) << c.keys << " at " << c.distance;
    EXPECT_EQ(l->shadowDegradeAt(eye), c.degrade) << c.keys << " at " << c.distance;
  }
}

// One value fills all four entries, and of more than four the first four count, so SOFT is
// dropped. Two or three values change nothing: the table keeps its defaults, None throughout and
// the sizes 0, 128, 256 and 512.
TEST_F(DeferredLightTest, TablesPerQualityTakeOneOrFourValues) {
  struct Case {
    const wchar_t* node;
    std::array<Shadow, 4> shadowType;
    std::array<std::int32_t, 4> mapSize;
  };
  const Case cases[] = {
      {LR"(<LIGHT SHADOW_TYPE="DYNAMIC"/>)",
       {Shadow::Dynamic, Shadow::Dynamic, Shadow::Dynamic, Shadow::Dynamic},
       {0, 128, 256, 512}},
      {LR"(<LIGHT SHADOW_TYPE="NONE STATIC TIMED DYNAMIC SOFT"/>)",
       {Shadow::None, Shadow::Static, Shadow::Timed, Shadow::Dynamic},
       {0, 128, 256, 512}},
      {LR"(<LIGHT SHADOW_TYPE="STATIC DYNAMIC" SHADOWMAPSIZE="64 64 64"/>)",
       {Shadow::None, Shadow::None, Shadow::None, Shadow::None},
       {0, 128, 256, 512}},
      {LR"(<LIGHT SHADOWMAPSIZE="1024"/>)",
       {Shadow::None, Shadow::None, Shadow::None, Shadow::None},
       {1024, 1024, 1024, 1024}},
      {LR"(<LIGHT SHADOWMAPSIZE="1 2 3 4"/>)",
       {Shadow::None, Shadow::None, Shadow::None, Shadow::None},
       {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const LightPtr l = light(c.node);
    // The message needs narrow text; copying character by character is enough because the nodes
    // are plain ASCII.
    EXPECT_EQ(l->shadowType, c.shadowType) << std::string(c.node, c.node + wcslen(c.node));
    EXPECT_EQ(l->shadowMapSize, c.mapSize) << std::string(c.node, c.node + wcslen(c.node));
  }
}

// A single value serves for both entries.
TEST_F(DeferredLightTest, SpecularMultiplierTakesOneOrTwoValues) {
  EXPECT_EQ(light(LR"(<LIGHT SPECULAR_MULTIPLIER="2"/>)")->specularMultiplier,
            (std::array<float, 2>{2.0f, 2.0f}));
  EXPECT_EQ(light(LR"(<LIGHT SPECULAR_MULTIPLIER="2 3"/>)")->specularMultiplier,
            (std::array<float, 2>{2.0f, 3.0f}));
}

// The unknown type does not stop the light from being built; the log line names both the light and
// the rejected word, so the entry can be found in its file.
TEST_F(DeferredLightTest, AnUnknownTypeKeepsADirectionalLightAndIsLogged) {
  EXPECT_EQ(light(LR"(<LIGHT NAME="Sonne" TYPE="SUN"/>)")->kind, DeferredLight::Kind::Directional);
  EXPECT_NE(log().find("Light \"Sonne\": unknown TYPE \"SUN\""), std::string::npos);
}

TEST_F(DeferredLightTest, ACloneCopiesTheChildLightsAndFollowsNothing) {
  const LightPtr source = light(
      LR"(<LIGHT NAME="Paar" TYPE="COMBINATION" CAN_USE_SOFTSHADOWS="0">
      <LIGHT NAME="Links" TYPE="POINT" RADIUS="3"/><LIGHT NAME="Rechts" TYPE="SPOT"/></LIGHT>)");
  Zelvo::NamedObject holder(L"Halter");
  // Attached before cloning, so that the null pointers checked on the copy and its child show that
  // clone() leaves the link out.
  source->setAttachObjekt(&holder);
  const LightPtr copy(source->clone());
  EXPECT_EQ(copy->getName(), L"Paar");
  EXPECT_EQ(copy->kind, DeferredLight::Kind::Combination);
  EXPECT_FALSE(copy->canUseSoftShadows);
  EXPECT_EQ(copy->getAttachObjekt(), nullptr);
  ASSERT_EQ(copy->getChildren().size(), 2u);
  // The child must be an object of its own, not the source's child shared between two parents.
  EXPECT_NE(copy->getChildren()[0], source->getChildren()[0]);
  EXPECT_EQ(copy->getChildren()[0]->getName(), L"Links");
  EXPECT_FLOAT_EQ(copy->getChildren()[0]->radius, 3.0f);
  EXPECT_EQ(copy->getChildren()[1]->kind, DeferredLight::Kind::Spot);
  EXPECT_EQ(copy->getChildren()[1]->getAttachObjekt(), nullptr);
}

TEST_F(DeferredLightTest, DestroyingTheFollowedObjectLetsGoOfItInEveryChild) {
  const LightPtr l = light(LR"(<LIGHT TYPE="COMBINATION"><LIGHT TYPE="POINT"/></LIGHT>)");
  {
    // The inner block ends the holder's life while the light still exists.
    Zelvo::NamedObject holder(L"Halter");
    l->setAttachObjekt(&holder);
    // Shows that attaching reached the child; without this, the null check after the block would
    // prove nothing.
    EXPECT_EQ(l->getChildren()[0]->getAttachObjekt(), &holder);
  }
  EXPECT_EQ(l->getAttachObjekt(), nullptr);
  EXPECT_EQ(l->getChildren()[0]->getAttachObjekt(), nullptr);
}

// Records each announcement as a pair of new and previous level, in that order. Its base class
// disconnects it on destruction, so the level set in TearDown no longer reaches it.
class QualityListener : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  void onChanged(const Zelvo::MyQuality& quality, const Zelvo::MyQuality& previous) {
    heard.emplace_back(quality, previous);
  }
  std::vector<std::pair<Zelvo::MyQuality, Zelvo::MyQuality>> heard;
};

TEST_F(DeferredLightTest, AQualityChangeIsAnnouncedOnceWithThePreviousLevel) {
  QualityListener listener;
  Zelvo::currentQualityChanged().connect(&listener, &QualityListener::onChanged);
  // HIGH is already in force, so setting it again must announce nothing.
  Zelvo::setCurrentQuality(Zelvo::MyQuality::HIGH);
  EXPECT_TRUE(listener.heard.empty());
  Zelvo::setCurrentQuality(Zelvo::MyQuality::LOW);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0], std::make_pair(Zelvo::MyQuality::LOW, Zelvo::MyQuality::HIGH));
}

}  // namespace
}  // namespace pipeline_test
