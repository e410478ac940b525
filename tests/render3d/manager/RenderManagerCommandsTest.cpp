/*
 * Drives a render manager by typed console lines and checks both the answer texts and the state
 * behind them. The fixture loads one small XML tree into a new manager for each test; run() passes
 * a line to onExecute and complete() passes one to onComplete. Tables of lines run from top to
 * bottom against the same manager, so a row may depend on what the rows above it did. The request
 * flags of the deferred and HDR renderers are static and outlive a manager, so the fixture resets
 * them before and after each test.
 */
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <core/TypedConsoleCommand.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <tests/render3d/manager/TestPostEffect.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

class RenderManagerCommandsTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // Must come before load(), which looks up TYPE="TEST". An unknown type is made a plain
    // PostEffect, and the static_cast to TestPostEffect further down would then be wrong.
    TestPostEffect::registerKind();
    Zelvo::DeferredRenderer::deferredRequested = false;
    Zelvo::HDRRenderer::requestedHDRMode = 0;
    manager = std::make_unique<Zelvo::RenderManager>();
    // The tables below count on this state: pass A is listed and B is not, Blur is active and Glow
    // is only defined. Each of the three mapped names has a different type (float, vector,
    // matrix), so that the typed getters, setters and completions can be told apart.
    const Zelvo::XMLNode root = parse(
        LR"(<RENDERPASSES>
      <RENDERPASS NAME="A"/>
      <RENDERPASS NAME="B"/>
      <POSTEFFECT NAME="Blur" TYPE="TEST" PRIORITY="100"/>
      <POSTEFFECT NAME="Glow" TYPE="TEST" PRIORITY="50"/>
      <ACTIVE_RENDERPASSES> "|A|" </ACTIVE_RENDERPASSES>
      <ACTIVE_POSTEFFECTS> "|Blur|" </ACTIVE_POSTEFFECTS>
      <POSTEFFECTS_STRING_MAPPINGS>
        <STRING_MAPPING POSTEFFECT_NAME="Blur" STRING="Weite" PARAM_TO_CHANGE="F" INITIAL_VALUE="0.25"/>
        <STRING_MAPPING POSTEFFECT_NAME="Blur" STRING="Farbe" PARAM_TO_CHANGE="V" INITIAL_VECTOR="1 2 3 4"/>
        <STRING_MAPPING POSTEFFECT_NAME="Glow" STRING="Matrix" PARAM_TO_CHANGE="M"/>
      </POSTEFFECTS_STRING_MAPPINGS>
    </RENDERPASSES>)");
    manager->load(root);
  }
  void TearDown() override {
    // The manager goes first, while everything the base fixture set up still stands.
    manager.reset();
    Zelvo::DeferredRenderer::deferredRequested = false;
    Zelvo::HDRRenderer::requestedHDRMode = 0;
    PipelineTest::TearDown();
  }

  // The console's execution of a typed line: the usage text when too few
  // arguments were typed, else the manager's answer.
  std::wstring run(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    bool known = false;
    manager->onExecute(line, known);
    // The flag starts as false, so only the manager can have claimed the line. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(known) << "not a command of the manager";
    return line.getAnswer();
  }

  // The candidates come back as whole command lines, not just the completed word, and the tests
  // compare their order too.
  std::vector<std::wstring> complete(const std::wstring& text) {
    std::vector<std::wstring> candidates;
    manager->onComplete(Zelvo::TypedConsoleCommand(text), candidates);
    return candidates;
  }

  std::unique_ptr<Zelvo::RenderManager> manager;
};

TEST_F(RenderManagerCommandsTest, AnswersWithTheirTexts) {
  struct Case {
    const wchar_t* line;
    const wchar_t* answer;
  };
  // Command names ignore case (rp_setwaterquality works), but parameter and light names do not:
  // "weite" and "l1" are not found. An unknown effect name still gets the normal answer, and
  // reading the float Weite as a vector gives four zeros. The L1 rows form a chain: created,
  // refused as a duplicate, missed as "l1", removed, then gone. A line with too few arguments,
  // such as a vector of three numbers, gets the usage text.
  const Case cases[] = {
      {L"RP_POST_addActiveEffect Glow", L"gesetzt"},
      {L"RP_POST_addActiveEffect Nichts", L"gesetzt"},
      {L"RP_POST_removeActiveEffect Nichts", L"entfernt"},
      {L"RP_POST_setParamFloat Weite 0.5", L"gesetzt"},
      {L"RP_POST_setParamFloat weite 0.5", L"Param wurde nicht gefunden"},
      {L"RP_POST_getParamFloat Weite", L"Wert: 0.5"},
      {L"RP_POST_getParamFloat Nichts", L"Param wurde nicht gefunden"},
      {L"RP_POST_setParamVector Farbe 1 2 3",
       L"RP_POST_setParamVector Name Wert; setzt einen "
       L"Posteffect Parameter Vector"},
      {L"RP_POST_setParamVector Farbe 0.5 1.5 2 3", L"gesetzt"},
      {L"RP_POST_getParamVector Farbe", L"Wert: 0.5 1.5 2 3 "},
      {L"RP_POST_getParamVector Weite", L"Wert: 0 0 0 0 "},
      {L"RP_POST_getAllParamListe", L"Weite Typ: FLOAT\nFarbe Typ: VECTOR\nMatrix Typ: MATRIX"},
      {L"RP_setShadowQuality HIGH", L"gesetzt"},
      {L"rp_setwaterquality med", L"gesetzt"},
      {L"RP_skipPosteffects 3", L"gesetzt"},
      {L"RP_printActiveRefCnts", L"A 1\nB 0\n"},
      {L"RP_HDR 0", L"gesetzt"},
      {L"RP_HDR_MiddleGray 0.3", L"gesetzt"},
      {L"RP_HDR_Tonemapping 2", L"gesetzt"},
      {L"RP_HDR_Blueshift 1", L"gesetzt"},
      {L"RP_HDR_BloomStarScale 1 2", L"gesetzt"},
      {L"RP_HDR_GlareType 12", L"gesetzt"},
      {L"RP_HDR_MinMaxLuminace 0 1", L"gesetzt"},
      {L"RP_HDR_BrightPassParams 0.5 1", L"gesetzt"},
      {L"RP_HDR_SaveAll", L"gespeichert!"},
      {L"RP_DEF 0", L"gesetzt"},
      {L"RP_DEF_SaveAll", L"gespeichert!"},
      {L"RP_DEF_BlurLights 1", L"gesetzt"},
      {L"RP_DEF_addPointLight L1 ffff0000 1 2 3 4 5", L"erstellt"},
      {L"RP_DEF_addPointLight L1 ffff0000 1 2 3 4 5",
       L"es gibt bereits ein Licht mit diesen Namen!"},
      {L"RP_DEF_addDirectionalLight Sonne ff808080 0 -1 0 1", L"erstellt"},
      {L"RP_DEF_addSpotLight Spot ffffffff 0 5 0 0 -1 0 10 30 2", L"erstellt"},
      {L"RP_DEF_addSpotLight Spot ffffffff 0 5 0",
       L"RP_DEF_addSpotLight Name color_hex x y z dx "
       L"dy dz radius theta i; fügt ein Spotlicht hinzu"},
      {L"RP_DEF_removeLight l1", L"es gibt kein Licht mit diesen Namen!"},
      {L"RP_DEF_removeLight L1", L"gelöscht!"},
      {L"RP_DEF_removeLight L1", L"es gibt kein Licht mit diesen Namen!"},
      {L"RP_HDR_GlareType", L"RP_HDR_GlareType type; Glaretype setzen"},
  };
  for (const Case& c : cases) {
    // The line is narrowed character by character for the failure message, which works because the
    // typed lines are plain ASCII; only some answers hold umlauts.
    EXPECT_EQ(run(c.line), c.answer) << std::string(c.line, c.line + wcslen(c.line));
  }
}

TEST_F(RenderManagerCommandsTest, CommandsChangeWhatTheySay) {
  run(L"RP_setShadowQuality high");
  EXPECT_EQ(manager->getShadowQuality(), Zelvo::MyQuality::HIGH);
  EXPECT_EQ(Zelvo::getCurrentQuality(), Zelvo::MyQuality::HIGH);
  // The console's word is "med", as the completion test shows; "medium" is not known here and ends
  // as OFF. The file loader has its own words, where MEDIUM is valid and an unknown word gives
  // LOW.
  run(L"RP_setShadowQuality medium");
  EXPECT_EQ(manager->getShadowQuality(), Zelvo::MyQuality::OFF);
  run(L"RP_setWaterQuality LOW");
  EXPECT_EQ(manager->getWaterQuality(), Zelvo::MyQuality::LOW);
  run(L"RP_skipPosteffects 4");
  // Blur is the active effect, so the skip level has to be passed on to it and not just stored in
  // the manager.
  auto* blur = static_cast<TestPostEffect*>(manager->findPostEffect(L"Blur"));
  EXPECT_EQ(blur->skipLevel, 4u);
  run(L"RP_HDR_GlareType -1");
  EXPECT_EQ(manager->getHDRRenderer().getGlareType(), -1);
  // The arguments are name, colour, position, direction, radius, theta and i. The colour is read
  // as alpha, red, green, blue: ff00ff00 gives green 1.0 and red 0.0. Radius 10 and theta 30
  // differ, so a swap of the two would show.
  run(L"RP_DEF_addSpotLight Spot ff00ff00 1 2 3 0 -1 0 10 30 2");
  const Zelvo::DeferredLight* spot = manager->getDeferredRenderer()->findActiveLight(L"Spot");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->kind, Zelvo::DeferredLight::Kind::Spot);
  EXPECT_FLOAT_EQ(spot->color.g, 1.0f);
  EXPECT_FLOAT_EQ(spot->color.r, 0.0f);
  EXPECT_EQ(spot->position, D3DXVECTOR3(1, 2, 3));
  EXPECT_FLOAT_EQ(spot->theta, 30.0f);
  // A count of 1 means that the command kept no reference to the light and that findActiveLight
  // added none.
  EXPECT_EQ(spot->getRefCount(), 1);  // the renderer's only
  run(L"RP_DEF_BlurLights 1");
  EXPECT_TRUE(manager->getDeferredRenderer()->areLightPostEffectsEnabled());
}

// Each HDR command's answer and what it changed, in order.
TEST_F(RenderManagerCommandsTest, HDRCommandsAnswerAndAct) {
  // The lambdas below read through these two references, so done() sees the state after its line
  // has run, not the state when the table was built.
  const Zelvo::HDRRenderer& hdr = manager->getHDRRenderer();
  const Zelvo::HDRSettings& s = hdr.getSettings();
  struct Case {
    const wchar_t* line;
    const wchar_t* answer;
    std::function<bool()> done;
  };
  // The order carries the test. RP_HDR 7 creates the buffers, so the first SaveAll has a texture
  // to write; after RP_HDR 0 there are none, and the second leaves an empty directory. That
  // directory must still be created, because is_empty throws on a missing path. Glare type 12 is
  // stored as a number while the definition remains "Camera", and the one-argument MinMaxLuminace
  // leaves the minimum at 0.1.
  const Case cases[] = {
      {L"RP_HDR 7", L"gesetzt", [&] { return hdr.hasBuffers() && hdr.getMode() == 7; }},
      {L"RP_HDR_GlareType 1", L"gesetzt",
       [&] { return hdr.getGlareDefinition().name == L"Camera"; }},
      {L"RP_HDR_GlareType 12", L"gesetzt",
       [&] { return hdr.getGlareType() == 12 && hdr.getGlareDefinition().name == L"Camera"; }},
      {L"RP_HDR_MiddleGray 0.3", L"gesetzt", [&] { return s.middleGray == 0.3f; }},
      {L"RP_HDR_Tonemapping 2", L"gesetzt", [&] { return s.toneMapping == 2; }},
      {L"RP_HDR_Blueshift 1", L"gesetzt", [&] { return s.blueShift; }},
      {L"RP_HDR_BloomStarScale 1.5 0.25", L"gesetzt",
       [&] { return s.bloomScale == 1.5f && s.starScale == 0.25f; }},
      {L"RP_HDR_MinMaxLuminace 0.1 4", L"gesetzt",
       [&] { return s.minLuminance == 0.1f && s.maxLuminance == 4.0f; }},
      {L"RP_HDR_MinMaxLuminace 1",
       L"RP_HDR_MinMaxLuminace min max; setze die maximal adaptierte Lichtstärke",
       [&] { return s.minLuminance == 0.1f; }},
      {L"RP_HDR_BrightPassParams 3 7", L"gesetzt",
       [&] { return s.brightPassThreshold == 3.0f && s.brightPassOffset == 7.0f; }},
      {L"RP_HDR_SaveAll Abzug", L"gespeichert!",
       [&] { return std::filesystem::exists("Abzug/m_hdr_star_tex[0].dds"); }},
      {L"RP_HDR 0", L"gesetzt", [&] { return !hdr.hasBuffers() && hdr.getMode() == 0; }},
      {L"RP_HDR_SaveAll Leer", L"gespeichert!", [&] { return std::filesystem::is_empty("Leer"); }},
  };
  for (const Case& c : cases) {
    const std::string name(c.line, c.line + wcslen(c.line));
    EXPECT_EQ(run(c.line), c.answer) << name;
    EXPECT_TRUE(c.done()) << name;
  }
}

// Pass A is on the forward and the deferred list, yet its use count is 1 after the switch, because
// only the list in use counts.
TEST_F(RenderManagerCommandsTest, DeferredNeedsTheRequestAndFourTargets) {
  run(L"RP_DEF 1");
  EXPECT_TRUE(manager->getDeferredRenderer()->isEnabled());
  // The deferred list is in use now: "A" was put on both lists by the file.
  EXPECT_EQ(manager->getRenderPass(L"A")->getUseCount(), 1u);
  run(L"RP_DEF 0");
  EXPECT_FALSE(manager->getDeferredRenderer()->isEnabled());
  // The limit is set long after the manager was built and still counts, so the number of targets
  // is checked when deferred is switched on. The same command succeeded above without the limit.
  platform::d3d9::limitRenderTargets(3);
  run(L"RP_DEF 1");
  EXPECT_FALSE(manager->getDeferredRenderer()->isEnabled());
}

TEST_F(RenderManagerCommandsTest, CompletesArgumentsByPrefix) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> candidates;
  };
  // A trailing space means an empty prefix, which offers every fitting name. What fits depends on
  // the command: removal offers only active effects (Blur, not Glow), and the float and vector
  // setters offer only parameters of their own type. The prefix ignores case, so "M" finds "med".
  // With no lights the list is empty.
  const Case cases[] = {
      {L"RP_POST_addActiveEffect ",
       {L"RP_POST_addActiveEffect Blur", L"RP_POST_addActiveEffect Glow"}},
      {L"RP_POST_addActiveEffect G", {L"RP_POST_addActiveEffect Glow"}},
      {L"RP_POST_removeActiveEffect ", {L"RP_POST_removeActiveEffect Blur"}},
      {L"RP_POST_setParamFloat ", {L"RP_POST_setParamFloat Weite"}},
      {L"RP_POST_setParamVector F", {L"RP_POST_setParamVector Farbe"}},
      {L"RP_setShadowQuality M", {L"RP_setShadowQuality med"}},
      {L"RP_setWaterQuality ",
       {L"RP_setWaterQuality off", L"RP_setWaterQuality low", L"RP_setWaterQuality med",
        L"RP_setWaterQuality high"}},
      {L"RP_DEF_removeLight ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(complete(c.line), c.candidates) << std::string(c.line, c.line + wcslen(c.line));
  }
}

// Completion must only read, even for a command that deletes. Both names begin with "La", so "Lat"
// has to pick out Laterne alone.
TEST_F(RenderManagerCommandsTest, CompletingRemoveLightOffersNamesAndRemovesNothing) {
  run(L"RP_DEF_addPointLight Lampe ffffffff 0 0 0 1 1");
  run(L"RP_DEF_addPointLight Laterne ffffffff 0 0 0 1 1");
  EXPECT_EQ(complete(L"RP_DEF_removeLight Lat"),
            (std::vector<std::wstring>{L"RP_DEF_removeLight Laterne"}));
  // A fully typed name is the critical case, since executing this same line would remove the
  // light.
  EXPECT_EQ(complete(L"RP_DEF_removeLight Lampe").size(), 1u);
  EXPECT_NE(manager->getDeferredRenderer()->findActiveLight(L"Lampe"), nullptr);
  EXPECT_NE(manager->getDeferredRenderer()->findActiveLight(L"Laterne"), nullptr);
}

}  // namespace
}  // namespace pipeline_test
