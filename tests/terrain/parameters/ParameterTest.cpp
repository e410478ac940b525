/*
 * Checks the weight trees that need neither terrain nor image: constants, distance falloffs, and
 * the nodes that combine or rescale their children. Most trees are parsed from a node text and
 * then read at a chosen point, once as a scalar through getValue and once as four components
 * through getVector, because the two follow partly different rules. The last test covers cloning
 * and trees put together in code, where ownership of a child passes to its parent.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/parameters/ParameterCombinations.h>
#include <terrain/parameters/ParameterLeaves.h>
#include <tests/terrain/parameters/ParameterTestSupport.h>

namespace {

// Builds a tree whose context finds no terrain and has no textures. A text that fails to parse is
// reported but doesn't stop the test, so the checks after it may fail as well.
std::unique_ptr<Zelvo::Parameter> tree(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << "the test's node does not parse";
  return Zelvo::Parameter::create(node, terrain_test::withoutTerrains());
}

// The text in `at` tells which case of a table failed, since the line number is the same for them
// all.
void expectVector(const D3DXVECTOR4& actual, const D3DXVECTOR4& expected, const std::wstring& at) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << at;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << at;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << at;
  EXPECT_NEAR(actual.w, expected.w, 1e-5f) << at;
}

TEST(Parameter, TreesWeighChosenPoints) {
  struct Case {
    const wchar_t* node;
    float u;
    float v;
    float weight;
  };
  // At u 0.7 the distance from the centre is 0.2, halfway from falloff 0.1 to 0.3, so the weight
  // is halfway from 1 to 0. At u 0.55 it is 0.05, still inside, and gives the first value.
  const wchar_t* const dist =
      LR"(<PARAMETER TYPE="DIST" CENTER="0.5 0.5" FALLOFF="0.1 0.3" VALUE="1 0"/>)";
  // Without CLAMP a sum may leave [0, 1]: 0.7 + 0.7 stays 1.4.
  const wchar_t* const twoSevenths =
      LR"(<PARAMETER TYPE="SUM">
      <PARAMETER VALUE="0.7"/><PARAMETER VALUE="0.7"/></PARAMETER>)";
  // An unknown TYPE, "max" in small letters included, is read as a constant. Combinations without
  // children give their neutral element: 1 for MIN, AND and MUL, 0 for MAX, OR and ADD. RANGE
  // scales its child, 0.2 + 0.5 * (0.6 - 0.2) = 0.4, whereas with CLAMP it limits the child to the
  // range, so 0.5 stays. INVERT on a scaling RANGE mirrors within the range, not around 0.5:
  // without children 0.3 becomes 0.9, not 0.7.
  const Case cases[] = {
      {L"<PARAMETER/>", 0.3f, 0.3f, 1.0f},
      {LR"(<PARAMETER INVERT="1"/>)", 0.3f, 0.3f, 0.0f},
      {LR"(<PARAMETER TYPE="max" VALUE="0.25"/>)", 0.0f, 0.0f, 0.25f},
      {LR"(<PARAMETER TYPE="WORT" VALUE="0.5"/>)", 0.0f, 0.0f, 0.5f},
      {dist, 0.55f, 0.5f, 1.0f},
      {dist, 0.7f, 0.5f, 0.5f},
      {dist, 0.5f, 0.85f, 0.0f},
      {dist, 1.0f, 1.0f, 0.0f},
      // Equal falloffs: inside gives value[1], from the falloff on value[0].
      {LR"(<PARAMETER TYPE="DIST" CENTER="0 0" FALLOFF="0.5 0.5" VALUE="1 0"/>)", 0.3f, 0.0f, 0.0f},
      {LR"(<PARAMETER TYPE="DIST" CENTER="0 0" FALLOFF="0.5 0.5" VALUE="1 0"/>)", 0.5f, 0.0f, 1.0f},
      {LR"(<PARAMETER TYPE="DIST" CENTER="0 0" FALLOFF="0.5 0.5" VALUE="1 0"/>)", 0.8f, 0.0f, 1.0f},
      {LR"(<PARAMETER TYPE="MIN"/>)", 0.0f, 0.0f, 1.0f},
      {LR"(<PARAMETER TYPE="AND" INVERT="1"/>)", 0.0f, 0.0f, 0.0f},
      {LR"(<PARAMETER TYPE="MUL"/>)", 0.0f, 0.0f, 1.0f},
      {LR"(<PARAMETER TYPE="MAX"/>)", 0.0f, 0.0f, 0.0f},
      {LR"(<PARAMETER TYPE="OR" INVERT="1"/>)", 0.0f, 0.0f, 1.0f},
      {LR"(<PARAMETER TYPE="ADD"/>)", 0.0f, 0.0f, 0.0f},
      {twoSevenths, 0.0f, 0.0f, 1.4f},
      {LR"(<PARAMETER TYPE="SUM" CLAMP="1">
          <PARAMETER VALUE="0.7"/><PARAMETER VALUE="0.7"/></PARAMETER>)",
       0.0f, 0.0f, 1.0f},
      {LR"(<PARAMETER TYPE="MAX"><PARAMETER VALUE="0.2"/><PARAMETER VALUE="0.6"/>
          <PARAMETER VALUE="0.4"/></PARAMETER>)",
       0.0f, 0.0f, 0.6f},
      {LR"(<PARAMETER TYPE="MIN" INVERT="1"><PARAMETER VALUE="0.2"/>
          <PARAMETER VALUE="0.6"/></PARAMETER>)",
       0.0f, 0.0f, 0.8f},
      {LR"(<PARAMETER TYPE="MUL"><PARAMETER VALUE="0.5"/>)"
       LR"(<PARAMETER TYPE="DIST" CENTER="0.5 0.5" FALLOFF="0.1 0.3" VALUE="1 0"/></PARAMETER>)",
       0.7f, 0.5f, 0.25f},
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.2" MAX="0.6"><PARAMETER VALUE="0.5"/></PARAMETER>)", 0.0f,
       0.0f, 0.4f},
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.2" MAX="0.6" CLAMP="1">
          <PARAMETER VALUE="0.5"/></PARAMETER>)",
       0.0f, 0.0f, 0.5f},
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.2" MAX="0.6" INVERT="1">
          <PARAMETER VALUE="0.5"/></PARAMETER>)",
       0.0f, 0.0f, 0.4f},
      // A reversed range with CLAMP: the minimum wins.
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.6" MAX="0.2" CLAMP="1">
          <PARAMETER VALUE="0.1"/></PARAMETER>)",
       0.0f, 0.0f, 0.6f},
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.3" MAX="0.9"/>)", 0.0f, 0.0f, 0.3f},
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.3" MAX="0.9" INVERT="1"/>)", 0.0f, 0.0f, 0.9f},
  };
  for (const Case& c : cases) {
    const float pos[2] = {c.u, c.v};
    EXPECT_NEAR(tree(c.node)->getValue(pos), c.weight, 1e-5f)
        << std::wstring(c.node) << L" at " << c.u << L" " << c.v;
  }
}

TEST(Parameter, VectorsFollowTheirOwnRules) {
  struct Case {
    const wchar_t* node;
    D3DXVECTOR4 vector;
  };
  // Components missing from VECTOR are 0, and INVERT turns them into 1. MAX chooses for each
  // component separately, so its result may mix both children. In the RANGE case MIN "0.2 0.4"
  // stands for 0.2 0.4 0.4 0.4, which gives 0.2 + 0.5 * 0.8 = 0.6 and 0.4 + 0.5 * 0.6 = 0.7.
  const Case cases[] = {
      // The constant's vector does not follow its value.
      {LR"(<PARAMETER VALUE="0.5" VECTOR="0.1 0.2"/>)", {0.1f, 0.2f, 0, 0}},
      {LR"(<PARAMETER VECTOR="0.1 0.2" INVERT="1"/>)", {0.9f, 0.8f, 1, 1}},
      // A leaf without a vector of its own: the inverted scalar four times.
      {LR"(<PARAMETER TYPE="DIST" CENTER="0 0" FALLOFF="0 1" VALUE="1 0" INVERT="1"/>)",
       {0.25f, 0.25f, 0.25f, 0.25f}},
      // Sums of vectors are never clamped.
      {LR"(<PARAMETER TYPE="SUM" CLAMP="1"><PARAMETER VECTOR="0.7 0.1 0 1"/>
          <PARAMETER VECTOR="0.7 0.1 0 1"/></PARAMETER>)",
       {1.4f, 0.2f, 0, 2}},
      {LR"(<PARAMETER TYPE="MAX"><PARAMETER VECTOR="0.7 0.1 0 1"/>
          <PARAMETER VECTOR="0.2 0.3 0.4 0"/></PARAMETER>)",
       {0.7f, 0.3f, 0.4f, 1}},
      {LR"(<PARAMETER TYPE="MIN" INVERT="1"/>)", {0, 0, 0, 0}},
      // RANGE lists repeat their last item.
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.2 0.4" MAX="1"><PARAMETER VECTOR="0.5 0.5 1 0"/>
          </PARAMETER>)",
       {0.6f, 0.7f, 1.0f, 0.4f}},
      {LR"(<PARAMETER TYPE="RANGE" MIN="0.1 0.2 0.3"/>)", {0.1f, 0.2f, 0.3f, 0.3f}},
  };
  // The DIST case depends on this point: distance 0.25 of a falloff from 0 to 1 weighs 0.75,
  // inverted 0.25.
  const float pos[2] = {0.25f, 0.0f};
  for (const Case& c : cases) {
    expectVector(tree(c.node)->getVector(pos), c.vector, c.node);
  }
}

TEST(Parameter, ClonesAreDeepAndSumsTakeChildrenInCode) {
  // The product 0.5 * 0.5 = 0.25 is scaled to 0.5 + 0.25 * 0.5 = 0.625.
  const auto original = tree(
      LR"(<PARAMETER TYPE="RANGE" MIN="0.5" MAX="1">
      <PARAMETER TYPE="MUL"><PARAMETER VALUE="0.5"/><PARAMETER VALUE="0.5"/></PARAMETER>
      </PARAMETER>)");
  std::unique_ptr<Zelvo::Parameter> copy = original->clone();
  const float pos[2] = {0.0f, 0.0f};
  EXPECT_FLOAT_EQ(copy->getValue(pos), 0.625f);
  EXPECT_FLOAT_EQ(original->getValue(pos), 0.625f);

  Zelvo::ParameterSUM sum(true);
  EXPECT_FLOAT_EQ(sum.getValue(pos), 0.0f);
  // A null child is ignored: the sum can still be read afterwards.
  sum.addParameter(nullptr);
  // The sum takes the copy over, so `copy` is empty from here on.
  sum.addParameter(std::move(copy));
  sum.addParameter(original->clone());
  // Two children of 0.625 make 1.25, which the clamp asked for in the constructor cuts to 1; the
  // clone has to carry that setting too.
  EXPECT_FLOAT_EQ(sum.getValue(pos), 1.0f);
  EXPECT_FLOAT_EQ(sum.clone()->getValue(pos), 1.0f);

  const float center[2] = {0.0f, 0.0f};
  const float falloff[2] = {0.0f, 2.0f};
  const float value[2] = {1.0f, 0.0f};
  const Zelvo::ParameterDist made(center, falloff, value);
  // Distance 1 is halfway through the falloff from 0 to 2.
  const float at[2] = {1.0f, 0.0f};
  EXPECT_FLOAT_EQ(made.getValue(at), 0.5f);
}

}  // namespace
