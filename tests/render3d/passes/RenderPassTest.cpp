/*
 * Takes RenderPass and its derived kinds through their use: made by the factory or directly,
 * counted in and out of use, asked whether they are due, and rendered over a small scene. The
 * objects write their draws into a CallLog, the fixture collects the effectChanged signals in
 * switches, and recorded perf events show what a render opened and closed. A pass that is to draw
 * needs its scene graph set and has to be activated before render.
 */
#include <typeinfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <render3d/passes/RenderPass.h>
#include <render3d/passes/RenderPassCubeMap.h>
#include <render3d/passes/RenderPassDepthLinear.h>
#include <render3d/passes/RenderPassFactory.h>
#include <render3d/passes/RenderPassPSSMShadowMap.h>
#include <render3d/passes/RenderPassReflection.h>
#include <render3d/passes/RenderPassShadow.h>
#include <render3d/passes/RenderPassToTexture.h>
#include <render3d/passes/RenderPassWater.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::RenderPass;
using Zelvo::RenderPassTechnique;

// Deriving from has_slots lets the fixture receive effectChanged. The connection ends when either
// side is destroyed, so a pass made inside a loop may go before the fixture does.
class RenderPassTest : public PipelineTest, public sigslot::has_slots<> {
 protected:
  // The node is gone when this returns, so the pass can use it only while being built. The caller
  // owns the pass.
  std::unique_ptr<RenderPass> passFrom(const std::wstring& text) {
    const Zelvo::XMLNode node = parse(text);
    return std::unique_ptr<RenderPass>(
        Zelvo::createRenderPass(&node, render3d_test::loneContext()));
  }

 public:
  // Public because a test body is a derived class, and such a class may not form a pointer to a
  // protected member through the name RenderPassTest.
  void onEffectChanged(RenderPass& /*pass*/, Zelvo::Effect* next, Zelvo::Effect* previous) {
    switches.emplace_back(next, previous);
  }

  std::vector<std::pair<Zelvo::Effect*, Zelvo::Effect*>> switches;
};

TEST_F(RenderPassTest, FactoryMakesTheClassTheTypeNames) {
  struct Case {
    const wchar_t* type;
    const std::type_info& made;
  };
  // The words count in exact case: SHADOW gives a RenderPassShadow, while shadow is unknown, gives
  // a plain RenderPass and is logged.
  const Case cases[] = {
      {L"SHADOW", typeid(Zelvo::RenderPassShadow)},
      {L"SHADOW_MAP", typeid(Zelvo::RenderPassPSSMShadowMap)},
      {L"WATER", typeid(Zelvo::RenderPassWater)},
      {L"REFLECTION", typeid(Zelvo::RenderPassReflection)},
      {L"DEPTH_LINEAR", typeid(Zelvo::RenderPassDepthLinear)},
      {L"CUBE_MAP", typeid(Zelvo::RenderPassCubeMap)},
      {L"TO_TEXTURE", typeid(Zelvo::RenderPassToTexture)},
      {L"shadow", typeid(RenderPass)},
      {L"", typeid(RenderPass)},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<RenderPass> pass =
        passFrom(std::wstring(L"<RENDERPASS NAME=\"P\" TYPE=\"") + c.type + L"\"/>");
    ASSERT_NE(pass, nullptr);
    // Applied to a reference to a polymorphic class, typeid gives the class of the object really
    // made; applied to the pointer it would give just the pointer's type.
    const RenderPass& made = *pass;
    EXPECT_EQ(typeid(made), c.made) << "TYPE " << std::string(c.type, c.type + wcslen(c.type));
    EXPECT_EQ(pass->getName(), L"P");
  }
  EXPECT_THAT(log(), testing::HasSubstr("RenderPass \"P\": unknown TYPE \"shadow\""));
}

TEST_F(RenderPassTest, TechniqueWordsAndPathsOfThePassKinds) {
  EXPECT_EQ(passFrom(L"<RENDERPASS NAME=\"A\" TECHNIQUE=\"T_DISTANCE\"/>")->getTechnique(),
            RenderPassTechnique::T_DISTANCE);
  // A lower-case word does not count as T_DEPTH; the pass falls back to T_DIFFUSE.
  EXPECT_EQ(passFrom(L"<RENDERPASS NAME=\"A\" TECHNIQUE=\"t_depth\"/>")->getTechnique(),
            RenderPassTechnique::T_DIFFUSE);
  const std::unique_ptr<RenderPass> shadow =
      passFrom(L"<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\" TECHNIQUE=\"T_NORMAL\"/>");
  // A shadow pass keeps T_SHADOW even when its node asks for T_NORMAL.
  EXPECT_EQ(shadow->getTechnique(), RenderPassTechnique::T_SHADOW);
  // The path is the NAME followed by a word that belongs to the kind, here S and RECEIVE.
  EXPECT_EQ(shadow->getPassPath(), (std::vector<std::wstring>{L"S", L"RECEIVE"}));
  EXPECT_EQ(passFrom(L"<RENDERPASS NAME=\"W\" TYPE=\"WATER\"/>")->getPassPath(),
            (std::vector<std::wstring>{L"W", L"WATER"}));
  EXPECT_EQ(passFrom(L"<RENDERPASS NAME=\"R\" TYPE=\"REFLECTION\"/>")->getPassPath(),
            (std::vector<std::wstring>{L"R", L"COMPOSE"}));
}

TEST_F(RenderPassTest, DueOnMultiplesOfTheFrameAndAfterTheTicks) {
  const std::unique_ptr<RenderPass> pass =
      passFrom(L"<RENDERPASS NAME=\"P\" EVERY_FRAME=\"3\" EVERY_TICK=\"100\"/>");
  clock.advance(std::chrono::milliseconds(1000));
  struct Step {
    std::uint32_t frame;
    int advanceMs;
    bool due;
  };
  // Either rule is enough. Frames 3 and 6 are due as multiples of 3, whatever the clock says.
  // Frame 5 comes 99 ms after frame 3 and is not due; frame 7 comes exactly 100 ms after frame 6
  // and is. Frame 8, 99 ms later, is not, which shows that isDue itself restarts the wait when it
  // answers true. Asking twice in one step would therefore change the result.
  const Step steps[] = {{1, 0, true},   {2, 0, false}, {3, 0, true},   {4, 50, false},
                        {5, 49, false}, {6, 0, true},  {7, 100, true}, {8, 99, false}};
  for (const Step& s : steps) {
    clock.advance(std::chrono::milliseconds(s.advanceMs));
    EXPECT_EQ(pass->isDue(s.frame), s.due) << "frame " << s.frame;
  }
  // With EVERY_FRAME 0 the pass is due in a frame like 7, though the steps above advanced the
  // clock by just 1298 ms, far short of the 100000 ticks.
  const std::unique_ptr<RenderPass> always =
      passFrom(L"<RENDERPASS NAME=\"Q\" EVERY_FRAME=\"0\" EVERY_TICK=\"100000\"/>");
  EXPECT_TRUE(always->isDue(7));
}

// Keeps the argument of each hook call in order, so a test can tell a mere change of the use count
// from a call of the hook.
class CountingPass : public RenderPass {
 public:
  CountingPass()
      : RenderPass(L"C", RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF,
                   render3d_test::loneContext()) {}
  std::vector<bool> changes;

 protected:
  void onActiveChanged(const bool& active) override { changes.push_back(active); }
};

TEST_F(RenderPassTest, UseCountCallsTheHookOnTheStepsToOneAndToZero) {
  CountingPass pass;
  // The count goes 1, 2, 1 here, and only the step from 0 to 1 reaches the hook.
  pass.activate();
  pass.activate();
  pass.deactivate();
  EXPECT_EQ(pass.getUseCount(), 1u);
  EXPECT_EQ(pass.changes, (std::vector<bool>{true}));
  pass.deactivate();
  // This is one deactivate more than there were activates: the count stays at 0 instead of
  // wrapping, and the hook gets false a second time.
  pass.deactivate();
  EXPECT_EQ(pass.getUseCount(), 0u);
  EXPECT_EQ(pass.changes, (std::vector<bool>{true, false, false}));
}

TEST_F(RenderPassTest, DrawsEachObjectWithItsEffectBegunOncePerRun) {
  CallLog calls;
  Zelvo::Effect* a = makeEffect(L"A");
  Zelvo::Effect* b = makeEffect(L"B");
  Zelvo::SceneGraph graph;
  const std::vector<std::vector<std::wstring>> path{{L"P"}};
  TestObjekt first(L"first", calls, path);
  TestObjekt second(L"second", calls, path);
  TestObjekt third(L"third", calls, path);
  // This object and the next two must stay undrawn, each for its own reason: no effect, not
  // drawable, and a path other than the pass's.
  TestObjekt noEffect(L"noEffect", calls, path);
  TestObjekt hidden(L"hidden", calls, path);
  TestObjekt elsewhere(L"elsewhere", calls, {{L"Q"}});
  first.effect = a;
  second.effect = a;
  third.effect = b;
  third.transparent = true;
  hidden.effect = a;
  hidden.drawable = false;
  elsewhere.effect = a;
  for (TestObjekt* o : {&first, &second, &third, &noEffect, &hidden, &elsewhere}) {
    graph.addObject(o);
  }
  RenderPass pass(L"P", RenderPassTechnique::T_NORMAL, Zelvo::MyQuality::OFF,
                  render3d_test::loneContext());
  pass.effectChanged.connect(this, &RenderPassTest::onEffectChanged);
  pass.setSceneGraph(&graph);
  pass.setRenderParams(Zelvo::RenderPassParams(nullptr, nullptr, false, false, true));
  pass.activate();
  const auto cam = camera({0, 0, -5}, {0, 0, 0});
  // Recording starts just before render and stops after it, so setting up the scene adds no
  // events.
  platform::d3d9::recordPerfEvents();
  pass.render(cam.get());
  const std::vector<platform::d3d9::PerfEvent> events = platform::d3d9::recordedPerfEvents();
  platform::d3d9::recordPerfEvents(false);

  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].object, L"first");
  EXPECT_EQ(calls[1].object, L"second");
  EXPECT_EQ(calls[2].object, L"third");
  for (const ObjectCall& call : calls) {
    EXPECT_EQ(call.technique, RenderPassTechnique::T_NORMAL);
  }
  EXPECT_EQ(calls[0].alphaBlend, static_cast<DWORD>(FALSE));
  EXPECT_EQ(calls[2].alphaBlend, static_cast<DWORD>(TRUE));
  using Switch = std::pair<Zelvo::Effect*, Zelvo::Effect*>;
  // One switch covers first and second, as they share a. The last pair has a null next: it ends b
  // after the final object, so a listener has to expect null on either side.
  EXPECT_EQ(switches, (std::vector<Switch>{{a, nullptr}, {b, a}, {nullptr, b}}));
  int effectMarkers = 0;
  for (const platform::d3d9::PerfEvent& e : events) {
    effectMarkers +=
        e.kind == platform::d3d9::PerfEvent::Kind::Marker && e.name == L"Effect Changed";
  }
  // The two effects begun leave a marker each, the closing switch to null leaves none.
  EXPECT_EQ(effectMarkers, 2);
  // The device state is back as it was.
  DWORD blend = TRUE;
  // The variable starts as TRUE, so a read that filled in nothing would fail the check.
  device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  EXPECT_EQ(blend, static_cast<DWORD>(FALSE));
}

// Each pass sorts and lights by the effects its own technique gives. Here
// "first" and "third" share an effect in the diffuse pass, where "second"
// has another; in the shadow pass "first" shares one with "second" and
// "third" has one of its own. The shadow pass draws first and second
// under one effect, then third, and lights the effect third draws with.
TEST_F(RenderPassTest, EachPassSortsAndLightsByTheEffectsOfItsTechnique) {
  CallLog calls;
  Zelvo::Effect* diffuse = makeRoutineEffect("Mesh");
  Zelvo::Effect* diffuseOther = makeRoutineEffect("Mesh");
  Zelvo::Effect* shadow = makeRoutineEffect("Mesh");
  Zelvo::Effect* shadowOwn = makeRoutineEffect("Mesh");
  Zelvo::SceneGraph graph;
  graph.getSunLightSystem().setLight({0, 3, 4}, {1, 0.5f, 0.25f, 1}, {0.1f, 0.2f, 0.3f, 1});
  TestObjekt first(L"first", calls, {{L"P"}});
  TestObjekt second(L"second", calls, {{L"P"}});
  TestObjekt third(L"third", calls, {{L"P"}});
  // These effects serve the diffuse pass, for which no entry is set; the entries below take their
  // place for T_SHADOW alone. A pass that sorted by this member in both techniques would draw
  // third before second again.
  first.effect = third.effect = diffuse;
  second.effect = diffuseOther;
  first.effects[RenderPassTechnique::T_SHADOW] = shadow;
  second.effects[RenderPassTechnique::T_SHADOW] = shadow;
  third.effects[RenderPassTechnique::T_SHADOW] = shadowOwn;
  for (TestObjekt* o : {&first, &second, &third}) {
    graph.addObject(o);
  }
  const auto cam = camera({0, 0, -5}, {0, 0, 0});
  const struct {
    RenderPassTechnique technique;
    std::vector<std::wstring> drawn;
    std::vector<Zelvo::Effect*> begun;
    std::vector<int> lightCalls;  // so far, of first, second, third
  } passes[] = {{RenderPassTechnique::T_DIFFUSE,
                 {L"first", L"third", L"second"},
                 {diffuse, diffuseOther},
                 {1, 1, 0}},
                {RenderPassTechnique::T_SHADOW,
                 {L"first", L"second", L"third"},
                 {shadow, shadowOwn},
                 {1, 1, 1}}};
  for (const auto& p : passes) {
    RenderPass pass(L"P", p.technique, Zelvo::MyQuality::OFF, render3d_test::loneContext());
    pass.effectChanged.connect(this, &RenderPassTest::onEffectChanged);
    pass.setSceneGraph(&graph);
    pass.activate();
    // Both logs outlive the pass and are emptied for the next one. The lightCalls counts run on,
    // so the shadow row differs from the diffuse one by third's single call: {1, 1, 0} becomes {1,
    // 1, 1}.
    calls.clear();
    switches.clear();
    pass.render(cam.get());
    const int technique = static_cast<int>(p.technique);
    std::vector<std::wstring> drawn;
    for (const ObjectCall& call : calls) {
      drawn.push_back(call.object);
    }
    EXPECT_EQ(drawn, p.drawn) << technique;
    std::vector<Zelvo::Effect*> begun;
    for (const auto& [next, previous] : switches) {
      // The closing switch has a null next and begins nothing, so it is left out.
      if (next) {
        begun.push_back(next);
      }
    }
    EXPECT_EQ(begun, p.begun) << technique;
    EXPECT_EQ((std::vector<int>{first.lightCalls, second.lightCalls, third.lightCalls}),
              p.lightCalls)
        << technique;
  }
  const D3DXVECTOR3 direction = graph.getSunLightSystem().getLightDirection();
  D3DXVECTOR4 lit(0, 0, 0, 0);
  ASSERT_EQ(shadowOwn->getD3DXEffect()->GetVector("g_LightDir", &lit), D3D_OK);
  // The comparison is exact, not approximate: the sun's direction has to reach the effect without
  // further arithmetic. The w component is left unchecked.
  EXPECT_EQ(lit.x, direction.x);
  EXPECT_EQ(lit.y, direction.y);
  EXPECT_EQ(lit.z, direction.z);
}

TEST_F(RenderPassTest, DepthTechniquesNeverBlend) {
  CallLog calls;
  Zelvo::Effect* a = makeEffect(L"A");
  Zelvo::SceneGraph graph;
  TestObjekt glass(L"glass", calls, {{L"P"}});
  glass.effect = a;
  glass.transparent = true;
  graph.addObject(&glass);
  const auto cam = camera({0, 0, -5}, {0, 0, 0});
  // The object is transparent, which under T_NORMAL turns blending on. With these three techniques
  // it has to be drawn all the same, once for each, but with blending off.
  for (RenderPassTechnique technique :
       {RenderPassTechnique::T_DEPTH, RenderPassTechnique::T_DEPTH_LINEAR,
        RenderPassTechnique::T_SSOA}) {
    RenderPass pass(L"P", technique, Zelvo::MyQuality::OFF, render3d_test::loneContext());
    pass.setSceneGraph(&graph);
    pass.activate();
    pass.render(cam.get());
  }
  ASSERT_EQ(calls.size(), 3u);
  for (const ObjectCall& call : calls) {
    EXPECT_EQ(call.alphaBlend, static_cast<DWORD>(FALSE));
  }
}

TEST_F(RenderPassTest, UnusedPassOnlyOpensAndClosesItsEvent) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt object(L"o", calls, {{L"P"}});
  object.effect = makeEffect(L"A");
  graph.addObject(&object);
  RenderPass pass(L"P", RenderPassTechnique::T_DIFFUSE, Zelvo::MyQuality::OFF,
                  render3d_test::loneContext());
  pass.setSceneGraph(&graph);
  const auto cam = camera({0, 0, -5}, {0, 0, 0});
  platform::d3d9::recordPerfEvents();
  // The pass was not activated. Its scene holds an object that would match, so the empty log comes
  // from the use count of 0 and not from an empty scene.
  pass.render(cam.get());
  const std::vector<platform::d3d9::PerfEvent> events = platform::d3d9::recordedPerfEvents();
  platform::d3d9::recordPerfEvents(false);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, L"RenderPass::render");
  EXPECT_EQ(events[1].kind, platform::d3d9::PerfEvent::Kind::End);
}

}  // namespace
}  // namespace pipeline_test
