/*
 * Checks two decisions about drawing an object in a render pass: whether a filter tree includes
 * the pass, and which effect permutation a technique and quality select. The filter cases are
 * asked twice, once of the filter read from the node and once of the filter read back from what it
 * saved. The technique cases share one object and depend on their order, because a request the
 * bundle cannot meet leaves the earlier choice in place.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <graphics/EffectBundle.h>
#include <graphics/EffectManager.h>
#include <scene/objects/RenderPassFilter.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

using Path = std::vector<std::wstring>;

TEST(RenderPassFilter, AnswersByTheLastNodeThatDecides) {
  struct Case {
    const wchar_t* node;
    // Pass names from the outermost inward. An empty path asks the root alone, which answers with
    // its DEFAULT.
    Path path;
    bool answer;
  };
  // A has no ENABLED and counts as on, while B below it is off. The path A, C finds no C and keeps
  // A's answer; X matches nothing and falls back to the root, which is off without DEFAULT.
  const wchar_t* nested = LR"(<RENDERPASSES><A><B ENABLED="0"/></A></RENDERPASSES>)";
  // Names are matched with their case, so "a" does not find A. Among siblings of one name the last
  // decides, and a NODE element goes by its PASS value, not by its element name.
  const Case cases[] = {
      {L"<RENDERPASSES/>", {L"A"}, false},
      {LR"(<RENDERPASSES DEFAULT="1"/>)", {L"A"}, true},
      {LR"(<RENDERPASSES DEFAULT="1"/>)", {}, true},
      {nested, {L"A"}, true},
      {nested, {L"A", L"B"}, false},
      {nested, {L"A", L"C"}, true},
      {nested, {L"X"}, false},
      {nested, {L"a"}, false},
      {LR"(<RENDERPASSES><A/><A ENABLED="0"/></RENDERPASSES>)", {L"A"}, false},
      {LR"(<RENDERPASSES><A ENABLED="0"/><A/></RENDERPASSES>)", {L"A"}, true},
      {LR"(<RENDERPASSES><NODE PASS="Shadow"/></RENDERPASSES>)", {L"Shadow"}, true},
      {LR"(<RENDERPASSES><NODE PASS="Shadow"/></RENDERPASSES>)", {L"NODE"}, false},
  };
  for (const Case& c : cases) {
    const Zelvo::RenderPassFilter filter(parseNode(c.node));
    EXPECT_EQ(filter.isInRenderPass(c.path), c.answer)
        << std::wstring(c.node).size() << " " << c.path.size();

    // What the filter writes reads back as the same filter.
    Zelvo::XMLNode saved(L"RENDERPASSES");
    filter.save(saved);
    EXPECT_EQ(Zelvo::RenderPassFilter(saved).isInRenderPass(c.path), c.answer);
  }
}

class TechniqueTest : public ObjektTest {
 protected:
  // A bundle "Objekte" with the permutations named, each an effect of the
  // pipeline tests' source.
  Zelvo::EffectBundle* bundle(const std::vector<std::wstring>& permutations) {
    // The effect made here is not used itself; the bundle's effect names the file, which therefore
    // has to exist before the load below.
    makeEffect(L"Unused");  // writes the source file
    std::wstring text =
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="Objekte">
        <EFFECT NAME="ObjektFx"><FILE FILENAME="data\FX\pipeline.fx"/></EFFECT>)";
    // The names go into the XML unescaped, so they must not contain quotes or markup characters.
    for (const std::wstring& name : permutations) {
      text += L"<PERMUTATION NAME=\"" + name + L"\"/>";
    }
    text += L"</EFFECT_BUNDLE></EFFECTS>";
    const Zelvo::XMLNode root = parseNode(text);
    d3d().getEffectManager()->load(&root);
    return d3d().getEffectManager()->getEffectBundle(L"Objekte");
  }
};

TEST_F(TechniqueTest, EachPassTypeSelectsItsPermutation) {
  // The bundle is loaded before the object is built, because the object looks it up by the name in
  // EFFECT.
  Zelvo::EffectBundle* objekte = bundle(
      {L"Render", L"RenderDepth", L"RenderShadowMED", L"Render_Deferred_3Rts", L"RenderDistance"});
  ASSERT_NE(objekte, nullptr);
  auto object = objekt(LR"(<OBJEKT><BASE_DATA EFFECT="Objekte"/></OBJEKT>)");
  ASSERT_NE(object->getEffectBundle(), nullptr);
  using T = Zelvo::RenderPassTechnique;
  using Q = Zelvo::MyQuality;
  struct Case {
    T technique;
    Q quality;
    const wchar_t* effect;
  };
  // The quality matters for the shadow rows: MED picks RenderShadowMED, while OFF falls back to
  // plain Render. T_SPECIAL and T_DEFERRED_3RT share one permutation. The T_NORMAL row expects the
  // effect of the row before it, so it has to stay behind T_DISTANCE.
  const Case cases[] = {
      {T::T_DIFFUSE, Q::OFF, L"Render"},
      {T::T_DEPTH, Q::HIGH, L"RenderDepth"},
      {T::T_SHADOW, Q::MED, L"RenderShadowMED"},
      {T::T_SHADOW, Q::OFF, L"Render"},
      {T::T_SPECIAL, Q::OFF, L"Render_Deferred_3Rts"},
      {T::T_DEFERRED_3RT, Q::OFF, L"Render_Deferred_3Rts"},
      {T::T_DISTANCE, Q::OFF, L"RenderDistance"},
      // A permutation the bundle lacks keeps what the bundle holds.
      {T::T_NORMAL, Q::OFF, L"RenderDistance"},
  };
  for (const Case& c : cases) {
    object->setRenderPassTechnique(c.technique, c.quality);
    // Without this check two null pointers would compare equal below, and a permutation that
    // failed to load would pass.
    ASSERT_NE(object->getEffect(), nullptr);
    EXPECT_EQ(object->getEffect(), objekte->getPermutation(c.effect)) << c.effect;
    // The pass type is recorded even when the permutation is absent, as the T_NORMAL row shows.
    EXPECT_EQ(object->getPassType(), static_cast<std::int32_t>(c.technique));
  }

  // A pass type outside the table changes nothing.
  object->setRenderPassTechnique(static_cast<T>(12), Q::OFF);
  // T_NORMAL is left from the last row: the value 12 is not even recorded, unlike a known type
  // without a permutation.
  EXPECT_EQ(object->getPassType(), static_cast<std::int32_t>(T::T_NORMAL));

  // Without a bundle nothing is chosen.
  auto plain = objekt(LR"(<OBJEKT><BASE_DATA EFFECT="Fehlt"/></OBJEKT>)");
  plain->setRenderPassTechnique(T::T_DEPTH, Q::OFF);
  EXPECT_EQ(plain->getEffect(), nullptr);
  EXPECT_EQ(plain->getPassType(), 0);
}

}  // namespace
}  // namespace objekt_test
