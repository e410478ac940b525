/*
 * Checks the light points an object carries: how they clone a template light held by the deferred
 * renderer, place the clone with the object and switch it by hand, by time of day or with the
 * scene graph. The fixture registers the template by name and puts the renderer into the context,
 * where the light points of new objects find it. Being lit is a state of the point, kept apart
 * from having a light to show. Automatic switching acts only while the object is in a scene graph,
 * so those tests set the graph first.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>
#include <platform/crt/Rand.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/objects/LightAttachPoint.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

// A renderer with the template light "Laterne" and an object carrying a
// light of it ("Lampe").
class LightsTest : public ObjektTest {
 protected:
  // The base fixture comes first, since the template light is built on the graphics interface.
  void SetUp() override {
    ObjektTest::SetUp();
    manager = std::make_unique<Zelvo::RenderManager>();
    const Zelvo::XMLNode light = parseNode(LR"(<LIGHT NAME="Laterne" TYPE="POINT" RADIUS="4"/>)");
    const auto vorlage = Zelvo::Retained<Zelvo::DeferredLight>::adopt(
        new Zelvo::DeferredLight(&light, *Zelvo::D3DInterface::getInstance()));
    // The local reference ends with this method, so from then on the template lives through the
    // renderer.
    renderer().addVorlageLight(vorlage.get(), true);
    context.lights = &renderer();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp. Objects are locals of the test bodies, so they are
    // gone before the renderer their context points to.
    manager.reset();
    ObjektTest::TearDown();
  }

  Zelvo::DeferredRenderer& renderer() const { return *manager->getDeferredRenderer(); }

  // The text is spliced into the LIGHT_PARAMS tag as further attributes. LIGHT_ON "20 2" is a base
  // time of 20 with a variance of 2; LIGHT_OFF has no variance.
  Zelvo::Retained<BoxObjekt> lampObjekt(const std::wstring& lightParams) {
    return objekt(LR"(<OBJEKT NAME="Haus"><BASE_DATA><LIGHT_PARAMS )" + lightParams +
                      LR"(>
        <LIGHT_ATTACH NAME="Lampe" LIGHT_NAME="Laterne" LIGHT_ON="20 2" LIGHT_OFF="6"/>
      </LIGHT_PARAMS></BASE_DATA></OBJEKT>)",
                  context);
  }

  std::unique_ptr<Zelvo::RenderManager> manager;
  Zelvo::ObjektContext context = loneContext();
};

TEST_F(LightsTest, ALightClonesItsTemplateWhenSwitchedOnAndKeepsTheClone) {
  auto object = lampObjekt(L"");
  // A reference into the object, so it must not be used after the reset at the end.
  Zelvo::LightAttachPoint& lamp = *object->getLights()[0];
  EXPECT_EQ(lamp.getLight(), nullptr);

  lamp.switchOn();
  Zelvo::DeferredLight* clone = lamp.getLight();
  ASSERT_NE(clone, nullptr);
  // The clone is attached to the light point, not to the house that carries the point.
  EXPECT_EQ(clone->getAttachObjekt(), &lamp);
  EXPECT_EQ(renderer().getActiveLights(), std::vector<Zelvo::DeferredLight*>{clone});
  lamp.switchOn();
  EXPECT_EQ(renderer().getActiveLights().size(), 1u) << "an active light is not added twice";

  // Switching off takes the light out of the active list but leaves the clone with the point, so
  // switching on again finds the same pointer.
  lamp.switchOff();
  EXPECT_FALSE(lamp.isLit());
  EXPECT_TRUE(renderer().getActiveLights().empty());
  lamp.switchOn();
  EXPECT_EQ(lamp.getLight(), clone);

  object.reset();
  EXPECT_TRUE(renderer().getActiveLights().empty()) << "a light point takes its light along";
}

// The clone stands where the template's position lies in the point's frame
// (the point 1 above its object), and shines along its turned direction,
// when switched on and after every move or turn of the object.
TEST_F(LightsTest, ALightStandsAndShinesWithItsObject) {
  const Zelvo::XMLNode spot = parseNode(
      LR"(<LIGHT NAME="Strahler" TYPE="SPOT" POSITION="0 0 2" DIRECTION="0 0 1" RADIUS="4"/>)");
  const auto vorlage = Zelvo::Retained<Zelvo::DeferredLight>::adopt(
      new Zelvo::DeferredLight(&spot, *Zelvo::D3DInterface::getInstance()));
  renderer().addVorlageLight(vorlage.get(), true);
  auto object = objekt(
      LR"(<OBJEKT><BASE_DATA><POSITION X="5" Y="0" Z="-3"/><LIGHT_PARAMS>
      <LIGHT_ATTACH NAME="Lampe" LIGHT_NAME="Strahler"><POSITION X="0" Y="1" Z="0"/></LIGHT_ATTACH>
      </LIGHT_PARAMS></BASE_DATA></OBJEKT>)",
      context);
  object->switchLightsOn();
  // One pointer serves the whole test because moves and turns change the clone in place.
  const Zelvo::DeferredLight* light = object->getLights()[0]->getLight();
  ASSERT_NE(light, nullptr);
  const auto expectPlaced = [&](const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                                const char* when) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(light->position[k], position[k], 1e-5f) << when << ", position " << k;
      EXPECT_NEAR(light->direction[k], direction[k], 1e-5f) << when << ", direction " << k;
    }
  };
  // The object at (5, 0, -3), plus 1 up for the point, plus the template's 2 along z, gives (5, 1,
  // -1).
  expectPlaced({5.0f, 1.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, "switched on");
  object->setPosition({-2.0f, 3.0f, 0.0f}, false);
  // (-2, 3, 0) plus (0, 1, 0) plus (0, 0, 2). No update is called in between: setting the position
  // is enough to move the light.
  expectPlaced({-2.0f, 4.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, "moved");
  object->setRotationYawPitchRoll(D3DXVECTOR3(90.0f, 0.0f, 0.0f), false);
  // A yaw of 90 degrees turns +z into +x. The template's offset becomes (2, 0, 0), so the light
  // stands at (-2 + 2, 3 + 1, 0) and shines along x.
  expectPlaced({0.0f, 4.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, "turned a quarter");
  EXPECT_NEAR(vorlage->position[2], 2.0f, 0.0f) << "the template stays where it was";
}

TEST_F(LightsTest, ALightWithoutTemplateCountsAsLitAndShowsNothing) {
  auto object = objekt(
      LR"(<OBJEKT><BASE_DATA><LIGHT_PARAMS>
      <LIGHT_ATTACH NAME="Lampe" LIGHT_NAME="Fehlt"/></LIGHT_PARAMS></BASE_DATA></OBJEKT>)",
      context);
  object->switchLightsOn();
  // The point is marked lit even though no template has the name "Fehlt"; code that needs the
  // light itself has to check getLight for null.
  EXPECT_TRUE(object->getLights()[0]->isLit());
  EXPECT_EQ(object->getLights()[0]->getLight(), nullptr);
  EXPECT_TRUE(renderer().getActiveLights().empty());
}

TEST_F(LightsTest, LightsSwitchByTheTimeOfDayOnlyInsideASceneGraph) {
  struct Case {
    const wchar_t* times;  // LIGHT_ON, LIGHT_OFF
    float time;
    bool litBefore;
    bool litAfter;
  };
  // A light burns from its on time to its off time, across midnight if on is the later: 20 to 6
  // covers 22 and 3 but not 12. At exactly 20 a lit light stays lit, and at exactly 6 a dark one
  // stays dark. With equal times a dark light stays dark.
  const Case cases[] = {
      {LR"(LIGHT_ON="20" LIGHT_OFF="6")", 22, false, true},
      {LR"(LIGHT_ON="20" LIGHT_OFF="6")", 3, false, true},
      {LR"(LIGHT_ON="20" LIGHT_OFF="6")", 12, true, false},
      {LR"(LIGHT_ON="20" LIGHT_OFF="6")", 20, true, true},
      {LR"(LIGHT_ON="20" LIGHT_OFF="6")", 6, false, false},
      {LR"(LIGHT_ON="5" LIGHT_OFF="7")", 6, false, true},
      {LR"(LIGHT_ON="5" LIGHT_OFF="7")", 8, true, false},
      {LR"(LIGHT_ON="5" LIGHT_OFF="7")", 4, true, false},
      {LR"(LIGHT_ON="5" LIGHT_OFF="5")", 5.5f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time);
    const Zelvo::XMLNode node =
        parseNode(L"<LIGHT_ATTACH NAME=\"L\" " + std::wstring(c.times) + L"/>");
    // The point is tested without an object, so the time reaches it directly; the condition on the
    // scene graph belongs to the object.
    Zelvo::LightAttachPoint light(node, &renderer());
    if (c.litBefore) {
      light.switchOn();
    }
    light.autoSwitch(c.time);
    EXPECT_EQ(light.isLit(), c.litAfter);
  }

  // The object passes the time on only inside a graph, and only while it
  // switches automatically.
  Zelvo::SceneGraph graph;
  for (const wchar_t* params : {LR"(AUTO_SWITCH_LIGHTS="1")", LR"(AUTO_SWITCH_LIGHTS="0")"}) {
    auto object = lampObjekt(params);
    object->autoSwitchLights(22.0f);
    EXPECT_FALSE(object->getLights()[0]->isLit()) << "outside a graph";
    object->setSceneGraph(&graph);
    object->autoSwitchLights(22.0f);
    // Character 20 is the digit between the quotes, after the 18 letters of the name, the equals
    // sign and the opening quote.
    EXPECT_EQ(object->getLights()[0]->isLit(), params[20] == L'1') << params;
    // The object leaves the graph before it is destroyed at the end of the round.
    object->setSceneGraph(nullptr);
  }
}

TEST_F(LightsTest, LightsOnFollowsTheSceneGraphWhileSwitchingAutomatically) {
  Zelvo::SceneGraph graph;
  // LIGHTS_ON is remembered while the lamp stays dark and takes effect once the object enters a
  // graph. No AUTO_SWITCH_LIGHTS is given, so automatic switching is the default.
  auto object = lampObjekt(LR"(LIGHTS_ON="1")");
  const Zelvo::LightAttachPoint& lamp = *object->getLights()[0];
  EXPECT_FALSE(lamp.isLit()) << "not in a graph yet";
  object->setSceneGraph(&graph);
  EXPECT_TRUE(lamp.isLit());
  object->setSceneGraph(nullptr);
  EXPECT_FALSE(lamp.isLit());

  // Switching on outside a graph keeps the lights off, unless switching is
  // manual.
  auto manual = lampObjekt(LR"(AUTO_SWITCH_LIGHTS="0")");
  // The second argument can turn automatic switching on but not off: 0 leaves the mode as it is, 1
  // makes it automatic. That is why the same call lights the lamp here and no longer does at the
  // end.
  manual->setLightsOn(true, 0);
  EXPECT_TRUE(manual->getLights()[0]->isLit());
  manual->setLightsOn(false, 1);
  EXPECT_TRUE(manual->isAutoSwitchingLights());
  EXPECT_FALSE(manual->getLights()[0]->isLit());
  manual->setLightsOn(true, 0);
  EXPECT_FALSE(manual->getLights()[0]->isLit()) << "automatic now, and outside a graph";
}

TEST_F(LightsTest, ACopyDrawsItsLightTimesAnewAndSavesTheBase) {
  auto source = lampObjekt(L"");
  // Seeded after the source is built, so the copies draw the same run of times in every test run.
  platform::crt::srand(1);
  std::vector<float> onTimes;
  for (int i = 0; i < 20; ++i) {
    Zelvo::Retained<Zelvo::SceneObjekt> copy =
        Zelvo::Retained<Zelvo::SceneObjekt>::adopt(source->clone());
    const Zelvo::LightAttachPoint& light = *copy->getLights()[0];
    // A base of 20 with a variance of 2 allows 18 to 22.
    EXPECT_GE(light.getOnTime(), 18.0f);
    EXPECT_LE(light.getOnTime(), 22.0f);
    EXPECT_EQ(light.getOffTime(), 6.0f) << "no variance, no change";
    EXPECT_FALSE(light.isLit());
    onTimes.push_back(light.getOnTime());
    Zelvo::XMLNode saved(L"LIGHT_ATTACH");
    copy->getLights()[0]->save(&saved);
    // The base and variance are written, not the drawn time; otherwise times would drift with each
    // round of copying and saving.
    EXPECT_EQ(saved.getAttribute(L"LIGHT_ON")->getValue(), L"20 2");
  }
  // Only the first and the last copy are compared, which the fixed seed makes repeatable.
  EXPECT_NE(onTimes.front(), onTimes.back()) << "each copy draws its own time";
}

}  // namespace
}  // namespace objekt_test
