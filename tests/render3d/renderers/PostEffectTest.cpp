// The general post effect: what it reads from its node, its named
// parameters, its extra targets and quad scaling, the console commands that
// reach it, and bad input, which is logged while the rest loads and draws.

#include <climits>
#include <typeinfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <core/TypedConsoleCommand.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <render3d/renderers/PE_Combiniation.h>
#include <tests/render3d/renderers/PostEffectTestSupport.h>

namespace pipeline_test {
namespace {

using testing::HasSubstr;
using Zelvo::PostEffect;

// Builds effects from XML nodes through the render manager and checks what they store, what they
// bind to their shader and what they draw. Values go in by node attribute, by parameter name or by
// console command, and are read back through the effect's getters, the shader's parameters, the
// back buffer or the device's draw count. Some tests render an effect directly to see its work
// alone; others run whole frames, where the effects in use follow one another on shared images.
// Each load replaces the manager, so effects fetched earlier must not be used after it.
class PostEffectBaseTest : public PostEffectTest {
 protected:
  // One effect made from `node` by the manager's own factory, not in use.
  PostEffect* make(const std::wstring& node) {
    loadManager(L"<R>" + node + L"</R>");
    EXPECT_EQ(manager->getPostEffects().size(), 1u);
    // Answers null when the node made nothing, so that the caller can stop with an ASSERT before
    // using the effect.
    return manager->getPostEffects().empty() ? nullptr : manager->getPostEffects().front();
  }

  // Runs one command line through the manager and gives back its answer. Whether the manager knew
  // the command is not passed on, so a test has to judge by the text.
  std::wstring run(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    bool known = false;
    manager->onExecute(line, known);
    return line.getAnswer();
  }

  // The destination image, shown in the back buffer.
  testing_support::Picture destination() {
    device()->StretchRect(renderer().m_dsttarget_sur.get(), nullptr, backSurface(), nullptr,
                          D3DTEXF_NONE);
    return backBuffer();
  }

  IDirect3DSurface9* backSurface() {
    IDirect3DSurface9* back = nullptr;
    device()->GetRenderTarget(0, &back);
    back->Release();  // the device keeps it
    return back;
  }

  std::unique_ptr<Zelvo::LookAtCamera> view = camera({0, 2, -5}, {0, 0, 0});
};

TEST_F(PostEffectBaseTest, PriorityWordsAndNumbers) {
  // The sum starts at 500 for LOW, 1500 for MED and 2500 for HIGH; a missing or unknown word
  // counts as 1500. Up to two entries are used: "7 3" gives 1500 + 7 + 3 = 1510, while "-100 1 9"
  // gives 1500 - 100 + 1 = 1401 and drops the 9.
  const struct {
    const wchar_t* priority;
    int value;
  } cases[] = {{L"LOW 20", 520},
               {L"7", 1507},
               {L"7 3", 1510},
               {L"HIGH", 2500},
               {L"MED", 1500},
               {L"Hoch", 1500},
               {L"-100 1 9", 1401},
               // Sums beyond int stop at its ends.
               {L"2147483647", INT_MAX},
               {L"2147483000 -1000", 2147483500},
               {L"HIGH 2147483647", INT_MAX},
               {L"-2147483648 -2000", INT_MIN},
               {L"LOW -2147483648", INT_MIN + 500}};
  // The limit applies to the finished sum, not to each step: 1500 + 2147483000 is already beyond
  // int, yet taking 1000 off brings it back to 2147483500. Stopping at INT_MAX halfway would give
  // 2147482647 instead.
  for (const auto& c : cases) {
    PostEffect* e = make(std::wstring(L"<POSTEFFECT PRIORITY=\"") + c.priority + L"\"/>");
    ASSERT_NE(e, nullptr);
    // The failure message carries the length of the priority text to tell the cases apart.
    EXPECT_EQ(e->getPriority(), c.value) << std::wstring(c.priority).size();
  }
  EXPECT_EQ(make(L"<POSTEFFECT/>")->getPriority(), 1500);
}

TEST_F(PostEffectBaseTest, NamedParametersReachWhatTheirMappingAddresses) {
  PostEffect* e = make(
      LR"(<POSTEFFECT NAME="P">
    <STRING_MAPPING STRING="f" MAPPING="FLOAT" PARAM_NR="2" INITIAL_VALUE="0.5"/>
    <STRING_MAPPING STRING="f" MAPPING="FLOAT" PARAM_NR="3" INITIAL_VALUE="9"/>
    <STRING_MAPPING STRING="v" MAPPING="VECTOR" PARAM_NR="1" INITIAL_VECTOR="1 2 3 4"/>
    <STRING_MAPPING STRING="vz" MAPPING="VECTOR_Z" PARAM_NR="1"/>
    <STRING_MAPPING STRING="m" MAPPING="MATRIX" PARAM_NR="0"/>
    <STRING_MAPPING STRING="m24" MAPPING="M_24" PARAM_NR="0"/>
    <STRING_MAPPING STRING="sx" MAPPING="SCALE_X" PARAM_NR="0"/>
    <STRING_MAPPING STRING="isxy" MAPPING="INV_SCALE_XY" PARAM_NR="0"/>
    <STRING_MAPPING STRING="an" MAPPING="ENABLE" PARAM_NR="0"/></POSTEFFECT>)");
  ASSERT_NE(e, nullptr);
  // The first mapping of a name holds, without the second's initial value.
  EXPECT_FLOAT_EQ(e->getFloatParam(2), 0.5f);
  EXPECT_FLOAT_EQ(e->getFloatParam(3), 0.0f);
  EXPECT_EQ(e->getVectorByName(L"v"), D3DXVECTOR4(1, 2, 3, 4));
  EXPECT_FALSE(e->setFloatByName(L"v", 1.0f)) << "a whole vector takes no float";
  EXPECT_TRUE(e->setFloatByName(L"vz", 7.0f));
  // Only z changes, from 3 to 7; the other three components keep the initial value given through
  // "v", which addresses the same vector.
  EXPECT_EQ(e->getVec4Param(1), D3DXVECTOR4(1, 2, 7, 4));
  EXPECT_TRUE(e->setVectorByName(L"vz", D3DXVECTOR4(5, 6, 7, 8))) << "replaces the whole vector";
  EXPECT_EQ(e->getVec4Param(1), D3DXVECTOR4(5, 6, 7, 8));
  // Reading is stricter than writing: a name for a single component accepts a whole vector but
  // does not give one back, and answers -1 in all four components.
  EXPECT_EQ(e->getVectorByName(L"vz"), D3DXVECTOR4(-1, -1, -1, -1));
  EXPECT_TRUE(e->setFloatByName(L"m24", 5.0f));
  const D3DXMATRIX m = e->getMatrixByName(L"m");
  for (int i = 0; i < 16; ++i) {
    // M_24 counts rows and columns from 1, so its place in the flat matrix is (2 - 1) * 4 + (4 -
    // 1) = 7.
    EXPECT_FLOAT_EQ((&m._11)[i], i == 7 ? 5.0f : 0.0f) << "only row 2, column 4: element " << i;
  }
  EXPECT_FLOAT_EQ(e->getMatrixByName(L"f")._11, -1.0f);
  EXPECT_TRUE(e->setFloatByName(L"sx", 2.0f));
  EXPECT_TRUE(e->setFloatByName(L"isxy", 4.0f));
  // The inverse mapping stores 1 / 4 = 0.25 in both scales and so replaces the 2 that "sx" had
  // just put into x. Read by its name, it gives the 4 that was written, not the stored 0.25.
  EXPECT_FLOAT_EQ(e->getScaleX(), 0.25f);
  EXPECT_FLOAT_EQ(e->getScaleY(), 0.25f);
  EXPECT_FLOAT_EQ(e->getFloatByName(L"isxy"), 4.0f);
  // Only a value above 0 switches the effect on. The number itself is not kept: 0.5 reads back as
  // 1 and -1 reads back as 0.
  for (const auto& [value, on] : {std::pair{0.5f, true}, {0.0f, false}, {-1.0f, false}}) {
    EXPECT_TRUE(e->setFloatByName(L"an", value));
    EXPECT_EQ(e->isEnabled(), on) << value;
    EXPECT_FLOAT_EQ(e->getFloatByName(L"an"), on ? 1.0f : 0.0f);
  }
  EXPECT_FALSE(e->setFloatByName(L"nichts", 1.0f));
  // -1 is the answer for an unknown name, so a caller cannot tell it from a parameter that really
  // holds -1.
  EXPECT_FLOAT_EQ(e->getFloatByName(L"nichts"), -1.0f);
  const std::vector<Zelvo::PostEffectParam> params = e->getParamList();
  // Nine mappings are given, but the repeated "f" adds no entry, which leaves eight and puts "vz"
  // at index 2.
  ASSERT_EQ(params.size(), 8u);
  EXPECT_EQ(params[0].name, L"f");
  EXPECT_EQ(params[2].kind, 4);
}

TEST_F(PostEffectBaseTest, MatricesNeedSixteenNumbers) {
  PostEffect* short15 = make(
      LR"(<POSTEFFECT>
    <MATRIX_PARAM_2 VALUE="1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"/></POSTEFFECT>)");
  // One number short, and the whole matrix is refused: neither the flag nor the first element
  // changes. This effect has to be checked before the next make, which replaces its manager.
  EXPECT_FALSE(short15->getSetMatrices());
  EXPECT_FLOAT_EQ(short15->getMatrixParam(1)._11, 0.0f);
  PostEffect* full = make(
      LR"(<POSTEFFECT>
    <MATRIX_PARAM_2 VALUE="1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"/>
    <VEC4_PARAM_5 X="1" W="4"/><FLOAT_PARAM_3 VALUE="0.25"/></POSTEFFECT>)");
  EXPECT_TRUE(full->getSetMatrices());
  // Node names count from 1 and the getters from 0, so MATRIX_PARAM_2 is read with 1. The
  // sixteenth number arrives in the last element.
  EXPECT_FLOAT_EQ(full->getMatrixParam(1)._44, 16.0f);
  // Components the node leaves out, here Y and Z, become 0.
  EXPECT_EQ(full->getVec4Param(4), D3DXVECTOR4(1, 0, 0, 4));
  EXPECT_FLOAT_EQ(full->getFloatParam(2), 0.25f);
}

TEST_F(PostEffectBaseTest, SkippedWhileTheSkipLevelIsAboveItsSkipPriority) {
  const std::wstring blur = registerEffect(blurSource(false));
  loadManager(L"<R><POSTEFFECT NAME=\"B\" SKIP_PRIORITY=\"2\" EFFECT=\"" + blur +
              L"\"/><ACTIVE_POSTEFFECTS> \"|B|\" </ACTIVE_POSTEFFECTS></R>");
  PostEffect* e = effect(L"B");
  // An unbound effect would draw nothing at either level, and the skipped case would then pass for
  // the wrong reason.
  ASSERT_TRUE(e->isBound());
  // The skip priority is 2: level 3 lies above it and skips the effect, level 2 is equal and still
  // draws.
  for (const auto& [level, draws] : {std::pair{3u, false}, {2u, true}}) {
    run(L"RP_skipPosteffects " + std::to_wstring(level));
    EXPECT_EQ(e->isActive(), draws) << level;
    const std::uint64_t before = platform::d3d9::drawStats(device()).draws;
    e->render(view.get());
    EXPECT_EQ(platform::d3d9::drawStats(device()).draws - before, draws ? 1u : 0u) << level;
  }
}

TEST_F(PostEffectBaseTest, EachPassScalesTheQuadAndReadsWhatThePassBeforeWrote) {
  // Two passes: half the width, then double; both copy the source.
  const std::string pass = "PixelShader = compile ps_3_0 PostMask(); ZEnable = false;";
  const std::wstring copy = registerEffect(
      postEffectSource("PostMask", "", "",
                       "pass Half <float fScaleX = 0.5;> { " + pass +
                           " } pass Double <float fScaleX = 2.0;> { " + pass + " }"));
  loadManager(L"<R><POSTEFFECT NAME=\"C\" TYPE=\"MASK\" EFFECT=\"" + copy +
              LR"("><MASK_PARAMS SRC="ACTUAL" MASK_COLOR="ffffffff"/></POSTEFFECT>
    <ACTIVE_POSTEFFECTS> "|C|" </ACTIVE_POSTEFFECTS></R>)");
  Zelvo::PostEffectRenderer& images = renderer();
  const RECT left{0, 0, static_cast<LONG>(kWidth / 2), static_cast<LONG>(kHeight)};
  const RECT right{static_cast<LONG>(kWidth / 2), 0, static_cast<LONG>(kWidth),
                   static_cast<LONG>(kHeight)};
  device()->ColorFill(images.m_srctarget_sur.get(), &left, 0xFFFF0000);
  device()->ColorFill(images.m_srctarget_sur.get(), &right, 0xFF0000FF);
  // Rendered directly and not through frame, which would copy the back buffer over the two colours
  // just filled in.
  effect(L"C")->render(view.get());
  const testing_support::Picture picture = destination();
  for (int x : {0, 40, 100, 150}) {
    // Alpha is masked out, so only the colour has to match.
    EXPECT_EQ(picture.at(x, 60) & 0xFFFFFF, 0xFF0000u)
        << "the left half over the full width, " << x;
  }
  // The scales of the passes multiply: 1 * 0.5 = 0.5 after the first, 0.5 * 2 = 1 after the
  // second. The second pass takes its texture range from the scale it found, 0.5, and its size
  // from the new one.
  EXPECT_FLOAT_EQ(images.uMax, 1.0f);
  EXPECT_FLOAT_EQ(images.quad[1].tu1, 0.5f) << "the last pass read up to 0.5";
  EXPECT_FLOAT_EQ(images.quad[3].x, kWidth - 0.5f);
}

TEST_F(PostEffectBaseTest, AnEffectWithoutExtraPassesReadsTheLastExtraTarget) {
  const std::wstring blur = registerEffect(blurSource(false));
  loadManager(L"<R><POSTEFFECT NAME=\"A\" EFFECT=\"" + blur + L"\" PRIORITY=\"LOW\">" +
              LR"(<EXTRA_PASS NAME="BLUR" SPECIAL_FORMAT="D3DFMT_A16B16G16R16F"
                   HANDLE_NAME="g_Textur_ORG"/></POSTEFFECT>
    <POSTEFFECT NAME="B" EFFECT=")" +
              blur + LR"("/><ACTIVE_POSTEFFECTS> "|A|" "|B|" </ACTIVE_POSTEFFECTS></R>)");
  // The target belongs to A, whose node directs it to g_Textur_ORG. B names no target of its own.
  const Zelvo::PassEntry* target = renderer().findPass(L"BLUR");
  ASSERT_NE(target, nullptr);
  ASSERT_NE(target->m_rendertarget_tex, nullptr);
  D3DSURFACE_DESC desc{};
  target->m_rendertarget_tex->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_A16B16G16R16F);
  frame(*view);
  // Both effects use this one shader, so after the frame its parameters hold what was set last.
  ID3DXEffect* fx = Zelvo::EffectManager::getInstance()->getEffect(blur)->getD3DXEffect();
  IDirect3DBaseTexture9* extra = nullptr;
  ASSERT_EQ(fx->GetTexture("g_Textur_EXTRA", &extra), D3D_OK);
  EXPECT_EQ(extra, target->m_rendertarget_tex.get());
  // GetTexture adds a reference that has to be given back. The pointer can be null here, because
  // the EXPECT above does not end the test.
  if (extra) {
    extra->Release();
  }
}

TEST_F(PostEffectBaseTest, DrawingDeferredReadsTheGBuffer) {
  // The shared source declares no G-buffer textures, so they are added here; otherwise the shader
  // would have no parameters of these names to look up below.
  const std::wstring blur = registerEffect(
      postEffectSource("PostBlur",
                       "float4 g_BlurTexels[4] : register(c43);\ntexture g_Textur_Deferred_Color;\n"
                       "texture g_Textur_Deferred_Normal;\ntexture g_Textur_Deferred_Depth;\n"
                       "texture g_Textur_Deferred_Misc;\n",
                       "g_BlurTexels[0] + "));
  loadManager(L"<R><POSTEFFECT NAME=\"B\" EFFECT=\"" + blur +
              L"\"/><ACTIVE_POSTEFFECTS> \"|B|\" </ACTIVE_POSTEFFECTS></R>");
  // The request is static and outlives this manager, so it is set before the renderer is enabled
  // and taken back at the end, or later tests would start with it.
  Zelvo::DeferredRenderer::deferredRequested = true;
  ASSERT_TRUE(manager->getDeferredRenderer()->setEnabled(true));
  // The effect was loaded before the switch, so it has to follow a change of mode afterwards.
  EXPECT_TRUE(effect(L"B")->isDeferred());
  effect(L"B")->render(view.get());
  IDirect3DTexture9* gBuffer[4] = {};
  ASSERT_TRUE(manager->getDeferredRenderer()->getGBufferTextures(gBuffer[0], gBuffer[1], gBuffer[2],
                                                                 gBuffer[3]));
  ID3DXEffect* fx = Zelvo::EffectManager::getInstance()->getEffect(blur)->getD3DXEffect();
  const char* names[4] = {"g_Textur_Deferred_Color", "g_Textur_Deferred_Normal",
                          "g_Textur_Deferred_Depth", "g_Textur_Deferred_Misc"};
  // Both arrays are in the order colour, normal, depth, misc; index i has to mean the same texture
  // in each.
  for (int i = 0; i < 4; ++i) {
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(fx->GetTexture(names[i], &bound), D3D_OK);
    EXPECT_EQ(bound, gBuffer[i]) << names[i];
    if (bound) {
      bound->Release();
    }
  }
  Zelvo::DeferredRenderer::deferredRequested = false;
  manager->getDeferredRenderer()->setEnabled(false);
}

TEST_F(PostEffectBaseTest, ACloneOfACombinationClonesEveryChild) {
  auto* group =
      dynamic_cast<Zelvo::PE_Combiniation*>(make(LR"(<POSTEFFECT NAME="G"
      TYPE="COMBINATION" SKIP_PRIORITY="1"><POSTEFFECT NAME="A" PRIORITY="HIGH"/>
      <POSTEFFECT NAME="B" TYPE="MASK"/><POSTEFFECT NAME="X" TYPE="NEBEL"/></POSTEFFECT>)"));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->getChildren().size(), 3u);
  // Taken as a reference to a polymorphic object, so that typeid gives the type actually created.
  // A dynamic_cast would accept a derived class as well.
  const PostEffect& unknown = *group->getChildren()[2];
  EXPECT_EQ(typeid(unknown), typeid(PostEffect)) << "an unknown type";
  auto* copy = dynamic_cast<Zelvo::PE_Combiniation*>(group->clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getChildren().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const PostEffect* child = copy->getChildren()[i];
    const PostEffect* original = group->getChildren()[i];
    EXPECT_NE(child, original);
    EXPECT_EQ(child->getName(), original->getName());
    EXPECT_EQ(typeid(*child), typeid(*original));
    // The children's nodes set no skip priority; the 1 comes from the group and has to be present
    // in the clone too.
    EXPECT_EQ(child->getSkipPriority(), 1u);
  }
  EXPECT_EQ(copy->getChildren()[0]->getPriority(), 2500);
  EXPECT_EQ(copy->find(L"B"), copy->getChildren()[1]);
  // The manager finds effects nested in a group, and it still answers with the original child, not
  // the clone's.
  EXPECT_EQ(manager->findPostEffect(L"B"), group->getChildren()[1]);
  // The clone belongs to its caller, who gives it back here; the group stays with the manager.
  copy->release();
}

TEST_F(PostEffectBaseTest, ConsoleCommandsReachTheNamedParameters) {
  const std::wstring blur = registerEffect(blurSource(false));
  loadManager(L"<R><POSTEFFECT NAME=\"Weich\" EFFECT=\"" + blur +
              LR"(">
      <STRING_MAPPING STRING="Spread" MAPPING="FLOAT" PARAM_NR="0"/>
      <STRING_MAPPING STRING="Farbe" MAPPING="VECTOR" PARAM_NR="1"/>
      <STRING_MAPPING STRING="Rot" MAPPING="VECTOR_X" PARAM_NR="1"/>
      <STRING_MAPPING STRING="Dreh" MAPPING="MATRIX" PARAM_NR="0"/>
      <STRING_MAPPING STRING="An" MAPPING="ENABLE" PARAM_NR="0"/></POSTEFFECT>
    <POSTEFFECT NAME="Regen" TYPE="WEATHER"/>
    <ACTIVE_POSTEFFECTS> "|Weich|" </ACTIVE_POSTEFFECTS>
    <POSTEFFECTS_STRING_MAPPINGS>
      <STRING_MAPPING POSTEFFECT_NAME="Weich" STRING="Breite" PARAM_TO_CHANGE="Spread"/>
      <STRING_MAPPING POSTEFFECT_NAME="Weich" STRING="Ton" PARAM_TO_CHANGE="Farbe"/>
      <STRING_MAPPING POSTEFFECT_NAME="Weich" STRING="Rot" PARAM_TO_CHANGE="Rot"/>
      <STRING_MAPPING POSTEFFECT_NAME="Weich" STRING="Matrix" PARAM_TO_CHANGE="Dreh"/>
      <STRING_MAPPING POSTEFFECT_NAME="Weich" STRING="Schalter" PARAM_TO_CHANGE="An"/>
    </POSTEFFECTS_STRING_MAPPINGS></R>)");
  // The lines run in order and build on each other. A name is resolved twice: "Breite" leads to
  // the effect's "Spread", and that to float parameter 0. "Rot" is the x of the vector behind
  // "Ton", so setting it to 0.75 turns 0.5 0.25 1 2 into 0.75 0.25 1 2.
  const struct {
    const wchar_t* line;
    const wchar_t* answer;
  } cases[] = {
      {L"RP_POST_setParamFloat Breite 2.5", L"gesetzt"},
      {L"RP_POST_getParamFloat Breite", L"Wert: 2.5"},
      {L"RP_POST_setParamFloat Ton 1", L"Param wurde nicht gefunden"},
      {L"RP_POST_setParamVector Ton 0.5 0.25 1 2", L"gesetzt"},
      {L"RP_POST_getParamVector Ton", L"Wert: 0.5 0.25 1 2 "},
      {L"RP_POST_setParamFloat Rot 0.75", L"gesetzt"},
      {L"RP_POST_getParamVector Ton", L"Wert: 0.75 0.25 1 2 "},
      {L"RP_POST_getParamVector Rot", L"Wert: -1 -1 -1 -1 "},
      {L"RP_POST_setParamVector Breite 1 2 3 4", L"Param wurde nicht gefunden"},
      {L"RP_POST_setParamFloat Matrix 1", L"Param wurde nicht gefunden"},
      {L"RP_POST_getParamFloat Matrix", L"Wert: -1"},
      {L"RP_POST_setParamFloat Schalter 0", L"gesetzt"},
      {L"RP_POST_getParamFloat Schalter", L"Wert: 0"},
      {L"RP_POST_getAllParamListe",
       L"Breite Typ: FLOAT\nTon Typ: VECTOR\nRot Typ: FLOAT\nMatrix Typ: MATRIX\n"
       L"Schalter Typ: FLOAT"},
      {L"RP_POST_addActiveEffect Regen", L"gesetzt"},
      {L"RP_POST_removeActiveEffect Weich", L"entfernt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.line), c.answer) << std::string(c.line, c.line + wcslen(c.line));
  }
  ASSERT_EQ(manager->getActivePostEffects().size(), 1u);
  EXPECT_EQ(manager->getActivePostEffects().front()->getName(), L"Regen");
  // Removal only takes the effect out of use: it can still be found and keeps what the commands
  // set, switched off by "Schalter" and with 2.5 from "Breite".
  EXPECT_FALSE(effect(L"Weich")->isEnabled());
  EXPECT_FLOAT_EQ(effect(L"Weich")->getFloatParam(0), 2.5f);
}

TEST_F(PostEffectBaseTest, BadInputIsLoggedAndTheRestLoadsAndDraws) {
  const std::wstring blur = registerEffect(blurSource(false));
  loadManager(L"<R><POSTEFFECT NAME=\"Gut\" EFFECT=\"" + blur +
              LR"(">
      <SCALING X="4"/>
      <STRING_MAPPING STRING="Zu weit" MAPPING="FLOAT" PARAM_NR="9" INITIAL_VALUE="3"/>
      <STRING_MAPPING STRING="Wort" MAPPING="FLOATS" PARAM_NR="0"/>
      <STRING_MAPPING MAPPING="FLOAT" PARAM_NR="0"/>
      <STRING_MAPPING STRING="Kehr" MAPPING="INV_SCALE_X" PARAM_NR="0"/>
      <STATIC_TEXTURE HANDLE="g_Textur_EXTRA" TEXTURE_NAME="Fehlt"/></POSTEFFECT>
    <POSTEFFECT NAME="Ohne" EFFECT="GibtEsNicht"/>
    <POSTEFFECT NAME="Wolke" TYPE="NEBEL" EFFECT=")" +
              blur +
              LR"("/>
    <POSTEFFECT NAME="Null" EFFECT=")" +
              blur +
              LR"("><SCALING X="0" Y="-1"/></POSTEFFECT>
    <POSTEFFECT NAME="Riesig" EFFECT=")" +
              blur +
              LR"("><SCALING X="1e30" Y="nan"/></POSTEFFECT>
    <ACTIVE_POSTEFFECTS> "|Gut|" "|Ohne|" "|Wolke|" "|Null|" "|Riesig|" </ACTIVE_POSTEFFECTS>
    <POSTEFFECTS_STRING_MAPPINGS>
      <STRING_MAPPING POSTEFFECT_NAME="Gut" STRING="Kehrwert" PARAM_TO_CHANGE="Kehr"/>
    </POSTEFFECTS_STRING_MAPPINGS></R>)");
  // Taken before any drawing, so the messages checked below were written during the load.
  const std::string text = log();
  EXPECT_THAT(text, HasSubstr("POSTEFFECT \"Gut\": STRING_MAPPING \"Zu weit\": PARAM_NR 9 is "
                              "not 0-4, skipped"));
  EXPECT_THAT(text, HasSubstr("STRING_MAPPING \"Wort\": unknown MAPPING \"FLOATS\", skipped"));
  EXPECT_THAT(text, HasSubstr("STRING_MAPPING without STRING, MAPPING or PARAM_NR, skipped"));
  EXPECT_THAT(text, HasSubstr("STATIC_TEXTURE \"g_Textur_EXTRA\": texture \"Fehlt\" not found"));
  EXPECT_THAT(text, HasSubstr("POSTEFFECT \"Ohne\": effect \"GibtEsNicht\" not found"));
  EXPECT_THAT(text, HasSubstr("POSTEFFECT \"Wolke\": unknown TYPE \"NEBEL\", made a general "
                              "post effect"));
  EXPECT_THAT(text, HasSubstr("POSTEFFECT \"Null\": SCALING is no positive number"));
  // Bad input does not keep an effect out of the active list, not even "Ohne", which has no
  // shader.
  EXPECT_EQ(manager->getActivePostEffects().size(), 5u);
  EXPECT_TRUE(effect(L"Wolke")->isBound());
  EXPECT_FALSE(effect(L"Ohne")->isBound());
  // The mapping with number 9 is dropped whole: its initial value 3 does not end up in the last
  // valid slot, 4.
  EXPECT_FLOAT_EQ(effect(L"Gut")->getFloatParam(4), 0.0f);
  // Scales that grow every frame until they leave the floats, then a
  // reciprocal of 0: every frame still draws the four bound effects.
  const std::uint64_t before = platform::d3d9::drawStats(device()).draws;
  for (int i = 0; i < 80; ++i) {
    frame(*view, 0.1);
  }
  // "Kehrwert" leads to an INV_SCALE_X mapping, so 0 asks for the reciprocal of 0. The command
  // still accepts it, and the next frame has to cope.
  EXPECT_EQ(run(L"RP_POST_setParamFloat Kehrwert 0"), L"gesetzt");
  frame(*view, 0.1);
  // 80 frames in the loop and one after the command make 81, each with one draw for every effect
  // but "Ohne": 81 * 4 = 324.
  EXPECT_EQ(platform::d3d9::drawStats(device()).draws - before, 81u * 4u);
}

}  // namespace
}  // namespace pipeline_test
