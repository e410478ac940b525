/*
 * Loads XML text into a render manager and checks the passes, post effects, quality levels and
 * parameter mappings that result. Each test starts with an empty manager, and calling load() again
 * adds to or replaces what the earlier call left, which several tests use. The fixture also
 * receives the manager's and the passes' signals and records them in vectors, so that tests can
 * compare what was sent and in which order. Problems in the XML are checked through the log text
 * and through what was loaded in spite of them.
 */
#include <typeinfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/passes/RenderPassShadow.h>
#include <render3d/passes/RenderPassToTexture.h>
#include <render3d/renderers/PostEffect.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/manager/TestPostEffect.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using testing::HasSubstr;

// Deriving from has_slots lets signals connect to the fixture's own methods and cuts those
// connections when the fixture is destroyed.
class RenderManagerTest : public PipelineTest, public sigslot::has_slots<> {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    TestPostEffect::registerKind();
    manager = std::make_unique<Zelvo::RenderManager>();
  }
  void TearDown() override {
    // Passes can signal their destruction into the vectors below. Members are destroyed in reverse
    // order, so without this reset the vectors would be gone before the manager.
    manager.reset();
    PipelineTest::TearDown();
  }

  void load(const std::wstring& text) { manager->load(parse(text)); }

  // Keeps the manager's order, which is what the priority test compares.
  std::vector<std::wstring> activeEffectNames() const {
    std::vector<std::wstring> names;
    for (const Zelvo::PostEffect* effect : manager->getActivePostEffects()) {
      names.push_back(effect->getName());
    }
    return names;
  }

 public:
  // The slots are public because the tests are derived classes that write
  // &RenderManagerTest::onDestroyed, and C++ does not allow that form for a protected member. Only
  // the name is copied, since the object is about to go.
  void onDestroyed(Zelvo::NamedObject* object) { destroyed.push_back(object->getName()); }
  void onShadowQuality(const Zelvo::MyQuality& quality) { shadowChanges.push_back(quality); }

  std::unique_ptr<Zelvo::RenderManager> manager;
  std::vector<std::wstring> destroyed;
  std::vector<Zelvo::MyQuality> shadowChanges;
};

TEST_F(RenderManagerTest, ASecondPassOfTheSameNameReplacesTheFirst) {
  load(LR"(<R><RENDERPASS NAME="P" TECHNIQUE="T_NORMAL"/></R>)");
  // The slot is tied to the first pass object, so the single "P" recorded later proves that this
  // very object was destroyed during the second load.
  manager->getRenderPass(L"P")->destroyed.connect(this, &RenderManagerTest::onDestroyed);
  load(LR"(<R><RENDERPASS NAME="P" TECHNIQUE="T_MASK"/></R>)");
  EXPECT_EQ(destroyed, (std::vector<std::wstring>{L"P"}));
  ASSERT_EQ(manager->getRenderPasses().size(), 1u);
  EXPECT_EQ(manager->getRenderPass(L"P")->getTechnique(), Zelvo::RenderPassTechnique::T_MASK);
}

TEST_F(RenderManagerTest, APassReplacedWhileListedLeavesNoListPointingAtIt) {
  load(
      LR"(<R><RENDERPASS NAME="P"/><RENDERPASS NAME="Q"/>
    <ACTIVE_RENDERPASSES> "|P|" </ACTIVE_RENDERPASSES>
    <ACTIVE_OVERLAYPASSES> "|P|" </ACTIVE_OVERLAYPASSES></R>)");
  // P is defined again without any list, so the lists filled by the first load are the ones that
  // must drop the old pointer.
  load(LR"(<R><RENDERPASS NAME="P"/></R>)");
  // Each listed pointer must be the object that the manager now finds under that name.
  for (int which : {0, 1}) {
    for (const Zelvo::RenderPass* pass : manager->getForwardRenderer().getPasses(which)) {
      EXPECT_EQ(pass, manager->getRenderPass(pass->getName()));
    }
  }
  EXPECT_TRUE(manager->getOverlayPasses().empty());
  // Switching deferred on and off changes which list is in use and so touches the passes on both;
  // a pointer to the replaced P would be followed here. The request has to be set first, and it is
  // static, so it is taken back for later tests.
  Zelvo::DeferredRenderer::deferredRequested = true;
  manager->getDeferredRenderer()->setEnabled(true);
  manager->getDeferredRenderer()->setEnabled(false);
  Zelvo::DeferredRenderer::deferredRequested = false;
}

TEST_F(RenderManagerTest, ListsActivateTheirPassesAndIgnoreUnknownNames) {
  load(
      LR"(<R><RENDERPASS NAME="Both"/><RENDERPASS NAME="Fwd"/><RENDERPASS NAME="Def"/>
    <RENDERPASS NAME="Over"/>
    <ACTIVE_RENDERPASSES> "|Both|" "|Nobody|" </ACTIVE_RENDERPASSES>
    <ACTIVE_RENDERPASSES_FORWARD> "|Fwd|" </ACTIVE_RENDERPASSES_FORWARD>
    <ACTIVE_RENDERPASSES_DEFERRED> "|Def|" </ACTIVE_RENDERPASSES_DEFERRED>
    <ACTIVE_OVERLAYPASSES> "|Over|" "|Over|" </ACTIVE_OVERLAYPASSES></R>)");
  // Both is on the forward and the deferred list but counts once, as only the forward list is in
  // use. For the same reason Def stays at 0. Over is named twice in its list and still counts
  // once.
  EXPECT_EQ(manager->getRenderPass(L"Both")->getUseCount(), 1u);
  EXPECT_EQ(manager->getRenderPass(L"Fwd")->getUseCount(), 1u);
  EXPECT_EQ(manager->getRenderPass(L"Def")->getUseCount(), 0u);
  EXPECT_EQ(manager->getRenderPass(L"Over")->getUseCount(), 1u);
  // These are Both and Fwd; the unknown "Nobody" takes no place and is not logged.
  EXPECT_EQ(manager->getForwardRenderer().getPasses(1).size(), 2u);
  EXPECT_THAT(log(), testing::Not(HasSubstr("Nobody")));
}

TEST_F(RenderManagerTest, QualityWordsOfTheFile) {
  struct Case {
    const wchar_t* word;
    Zelvo::MyQuality quality;
  };
  // The words are matched exactly, including case, and whatever does not match gives LOW. So
  // "none" is LOW although "NONE" is OFF, and MED is LOW because the file's word is MEDIUM.
  const Case cases[] = {{L"HIGH", Zelvo::MyQuality::HIGH}, {L"MEDIUM", Zelvo::MyQuality::MED},
                        {L"NONE", Zelvo::MyQuality::OFF},  {L"LOW", Zelvo::MyQuality::LOW},
                        {L"low", Zelvo::MyQuality::LOW},   {L"none", Zelvo::MyQuality::LOW},
                        {L"MED", Zelvo::MyQuality::LOW}};
  for (const Case& c : cases) {
    load(std::wstring(L"<R WATER_QUALITY=\"") + c.word + L"\" SHADOW_QUALITY=\"" + c.word +
         L"\"/>");
    EXPECT_EQ(manager->getWaterQuality(), c.quality);
    EXPECT_EQ(manager->getShadowQuality(), c.quality);
  }
}

// OFF is reported the first time even though nothing was switched on before, so a listener learns
// the starting value. Of the three calls only the repeated OFF is silent, which leaves OFF and
// LOW.
TEST_F(RenderManagerTest, FirstShadowQualityAlwaysCountsAsAChange) {
  manager->shadowQualityChanged.connect(this, &RenderManagerTest::onShadowQuality);
  manager->setShadowQuality(Zelvo::MyQuality::OFF);
  manager->setShadowQuality(Zelvo::MyQuality::OFF);
  manager->setShadowQuality(Zelvo::MyQuality::LOW);
  EXPECT_EQ(shadowChanges,
            (std::vector<Zelvo::MyQuality>{Zelvo::MyQuality::OFF, Zelvo::MyQuality::LOW}));
}

TEST_F(RenderManagerTest, PostEffectsInUseFollowTheirPriorityStably) {
  load(
      LR"(<R><POSTEFFECT NAME="A" TYPE="TEST" PRIORITY="1500"/>
    <POSTEFFECT NAME="B" TYPE="TEST" PRIORITY="1500"/>
    <POSTEFFECT NAME="C" TYPE="TEST" PRIORITY="500"/>
    <ACTIVE_POSTEFFECTS> "|B|" "|A|" "|B|" </ACTIVE_POSTEFFECTS></R>)");
  // A and B share priority 1500, so the order of the active list decides (B, A), not the order of
  // definition. The second "|B|" is ignored, hence a single bind.
  EXPECT_EQ(activeEffectNames(), (std::vector<std::wstring>{L"B", L"A"}));
  EXPECT_EQ(static_cast<TestPostEffect*>(manager->findPostEffect(L"B"))->binds, 1);
  // C has the lower number, 500, and moves to the front although it was added last; B and A keep
  // their order behind it.
  manager->addActivePostEffect(manager->findPostEffect(L"C"));
  EXPECT_EQ(activeEffectNames(), (std::vector<std::wstring>{L"C", L"B", L"A"}));
  load(LR"(<R><INACTIVE_POSTEFFECTS> "|B|" </INACTIVE_POSTEFFECTS></R>)");
  EXPECT_EQ(activeEffectNames(), (std::vector<std::wstring>{L"C", L"A"}));
}

TEST_F(RenderManagerTest, GlobalParameterNamesReachEveryMappedEffect) {
  // One global name may stand for parameters of several effects: "Wert" reaches F of both A and B,
  // and the repeated mapping for B adds nothing. Entries with an unknown effect ("Leer") or with
  // no effect name ("Halb") are dropped, so these names cannot be read later. "Kurz" has 15
  // numbers instead of 16 but keeps its mapping.
  load(
      LR"(<R><POSTEFFECT NAME="A" TYPE="TEST"/><POSTEFFECT NAME="B" TYPE="TEST"/>
    <POSTEFFECTS_STRING_MAPPINGS>
      <INITIALIZE STRING="Wert" INITIAL_VALUE="7"/>
      <STRING_MAPPING POSTEFFECT_NAME="A" STRING="Wert" PARAM_TO_CHANGE="F" INITIAL_VALUE="1"/>
      <STRING_MAPPING POSTEFFECT_NAME="B" STRING="Wert" PARAM_TO_CHANGE="F" INITIAL_VALUE="2"/>
      <STRING_MAPPING POSTEFFECT_NAME="B" STRING="Wert" PARAM_TO_CHANGE="F"/>
      <STRING_MAPPING POSTEFFECT_NAME="Nobody" STRING="Leer" PARAM_TO_CHANGE="F"/>
      <STRING_MAPPING STRING="Halb" PARAM_TO_CHANGE="F" INITIAL_VALUE="3"/>
      <STRING_MAPPING POSTEFFECT_NAME="A" STRING="Matrix" PARAM_TO_CHANGE="M"
        INITIAL_MATRIX="0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"/>
      <STRING_MAPPING POSTEFFECT_NAME="B" STRING="Kurz" PARAM_TO_CHANGE="M"
        INITIAL_MATRIX="0 1 2 3 4 5 6 7 8 9 10 11 12 13 14"/>
    </POSTEFFECTS_STRING_MAPPINGS></R>)");
  auto* a = static_cast<TestPostEffect*>(manager->findPostEffect(L"A"));
  auto* b = static_cast<TestPostEffect*>(manager->findPostEffect(L"B"));
  // The INITIALIZE children come after every mapping.
  EXPECT_FLOAT_EQ(a->f, 7.0f);
  EXPECT_FLOAT_EQ(b->f, 7.0f);
  // The matrix is read as 16 floats in a row starting at _11, so the numbers must land row by row:
  // index 1 is _12 and index 4 is _21.
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ((&a->m._11)[i], static_cast<float>(i));
  }
  // Only B is changed, so A still holds 7. Reading 9 shows that the getter asks the effect for its
  // present value and that B answers for the shared name.
  b->f = 9.0f;
  float value = 0.0f;
  EXPECT_TRUE(manager->getPostEffectFloat(L"Wert", value));
  EXPECT_FLOAT_EQ(value, 9.0f);
  EXPECT_FALSE(manager->getPostEffectFloat(L"Leer", value));
  EXPECT_FALSE(manager->getPostEffectFloat(L"Halb", value));
  const float one = 1.0f;
  EXPECT_FALSE(manager->setPostEffectFloat(L"Matrix", &one));  // "M" takes no float
  EXPECT_EQ(manager->getPostEffectParamList().size(), 4u);     // Wert twice, Matrix, Kurz
}

TEST_F(RenderManagerTest, BadFileEntriesAreLoggedAndTheRestLoads) {
  // Set before anything is loaded or drawn, so that the texture of "Huge" meets this limit.
  platform::d3d9::capTextureSize(1024);
  // Each entry is wrong in its own way: unknown types, a missing cube texture, passes that name
  // themselves or each other, and counts and sizes that are negative or far too large. None of
  // them may stop the entries after it from loading.
  load(
      LR"(<R SHADOW_QUALITY="HIGH" SKIP_POSTEFFECTS="-5">
    <RENDERPASS NAME="Odd" TYPE="SPIEGEL"/>
    <RENDERPASS NAME="Cube" TYPE="CUBE_MAP" CUBE_MAP="NoSuchCube" USE_POSITION="CAMERA"/>
    <RENDERPASS NAME="Self" TYPE="CUBE_MAP" CUBE_MAP="NoSuchCube">
      <RENDERPASSES> "|Self|" "|Other|" </RENDERPASSES></RENDERPASS>
    <RENDERPASS NAME="Other" TYPE="CUBE_MAP"><RENDERPASSES> "|Self|" </RENDERPASSES></RENDERPASS>
    <RENDERPASS NAME="Splits" TYPE="SHADOW" SHADOW_QUALITY="LOW">
      <PSSM SPLITS="-7" LAMBDA="3" LIGHT_FOV="1e30"/></RENDERPASS>
    <RENDERPASS NAME="Huge" TYPE="TO_TEXTURE" SIZE_TEXTURE="99999999 -4"/>
    <RENDERPASS NAME="Plain" EVERY_FRAME="-3" EVERY_TICK="-1"/>
    <POSTEFFECT NAME="Wolke" TYPE="NEBEL"/>
    <POSTEFFECT NAME="Fine" TYPE="TEST"/>
    <ACTIVE_RENDERPASSES> "|Odd|" "|Cube|" "|Self|" "|Other|" "|Splits|" "|Huge|" "|Plain|" </ACTIVE_RENDERPASSES>
    <ACTIVE_POSTEFFECTS> "|Wolke|" "|Fine|" </ACTIVE_POSTEFFECTS>
  </R>)");
  const std::string text = log();
  EXPECT_THAT(text, HasSubstr("RenderPass \"Odd\": unknown TYPE \"SPIEGEL\""));
  EXPECT_THAT(text, HasSubstr("CubeTexture \"NoSuchCube\" nicht gefunden"));
  EXPECT_THAT(text, HasSubstr("POSTEFFECT \"Wolke\": unknown TYPE \"NEBEL\", made a general "
                              "post effect"));
  // All seven passes are kept, the faulty ones too. Wolke also stays active under its own name,
  // ahead of Fine as listed.
  EXPECT_EQ(manager->getRenderPasses().size(), 7u);
  EXPECT_EQ(activeEffectNames(), (std::vector<std::wstring>{L"Wolke", L"Fine"}));
  const Zelvo::PostEffect* wolke = manager->findPostEffect(L"Wolke");
  // Stops the test here on null, because typeid of a dereferenced null pointer throws. On a real
  // object typeid gives the dynamic type, so the next check rules out a derived class.
  ASSERT_NE(wolke, nullptr);
  EXPECT_EQ(typeid(*wolke), typeid(Zelvo::PostEffect));

  // The passes draw without harm: none of them waits, loops or reads past
  // its arrays, and the toy texture stays within what a device makes.
  Zelvo::SceneGraph graph;
  manager->setSceneGraph(&graph);
  EXPECT_THAT(log(), HasSubstr("RenderPassCubeMap \"Self\": RENDERPASSES names the pass itself"));
  // Two cube maps naming each other: the second one resolved skips the first,
  // so neither keeps the other alive.
  EXPECT_THAT(log(), HasSubstr("RENDERPASSES names \"Self\", which draws this pass; skipped"));
  CallLog calls;
  TestObjekt object(L"o", calls, {{L"Odd"}, {L"Splits", L"RECEIVE"}, {L"Splits", L"CAST"}});
  object.effect = makeEffect(L"E");
  graph.addObject(&object);
  const auto cam = camera({0, 2, -5}, {0, 0, 0});
  // Each pass is drawn directly and not through the active lists, so every entry gets its turn.
  // The const_cast is needed because the manager hands out const pointers and render() is not
  // const.
  for (const Zelvo::RenderPass* pass : manager->getRenderPasses()) {
    const_cast<Zelvo::RenderPass*>(pass)->render(cam.get());
  }
  // 99999999 texels read as the largest side, which this device refuses.
  EXPECT_THAT(log(), HasSubstr(" Zelvo::RenderPassToTexture::createRenderToTexture Line: "));
  // Guards against a loop that passes only because nothing was drawn: at least one pass must have
  // reached the object.
  EXPECT_FALSE(calls.empty());
}

}  // namespace
}  // namespace pipeline_test
