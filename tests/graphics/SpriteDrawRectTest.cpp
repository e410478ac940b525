// Sprite placements: the arithmetic that blends two of them and reading
// one from a node.

#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <graphics/BaseSprite.h>

namespace {

using Rect = Zelvo::BaseSprite::SpriteDrawRect;

// Compares exactly, with no tolerance, so the numbers fed to these tests need results that floats
// hold exactly, such as halves and quarters. The expectations do not stop the test, so one run
// reports each field that differs.
void expectFields(const Rect& r, D3DXVECTOR2 position, D3DXVECTOR2 size, D3DXVECTOR2 centre,
                  float rotation, DWORD params) {
  EXPECT_EQ(r.position, position);
  EXPECT_EQ(r.size, size);
  EXPECT_EQ(r.rotationCenter, centre);
  EXPECT_EQ(r.rotation, rotation);
  EXPECT_EQ(r.params, params);
}

TEST(SpriteDrawRect, AddsSubtractsAndScalesEveryFieldButParams) {
  // The constructor takes the rotation before the centre, while expectFields takes the centre
  // before the rotation.
  const Rect a({10, 20}, {30, 40}, 90, {0.5f, 0.25f}, Rect::RELATIV);
  const Rect b({1, 2}, {3, 4}, 45, {0.5f, 0.75f}, Rect::FROM_SCREEN | Rect::MOVE_ROTCENTER_TO_POS);
  expectFields(a + b, {11, 22}, {33, 44}, {1, 1}, 135, Rect::RELATIV);
  expectFields(a - b, {9, 18}, {27, 36}, {0, -0.5f}, 45, Rect::RELATIV);
  // The params come from the left operand: a - b keeps RELATIV, and swapping the operands brings
  // in b's flags instead.
  expectFields(b - a, {-9, -18}, {-27, -36}, {0, 0.5f}, -45,
               Rect::FROM_SCREEN | Rect::MOVE_ROTCENTER_TO_POS);
  expectFields(a * 0.5f, {5, 10}, {15, 20}, {0.25f, 0.125f}, 45, Rect::RELATIV);
  // A blend halfway between two placements, as an interpolation makes it.
  expectFields(a + (b - a) * 0.5f, {5.5f, 11}, {16.5f, 22}, {0.5f, 0.5f}, 67.5f, Rect::RELATIV);
}

TEST(SpriteDrawRect, MadeFromARectangle) {
  // A RECT holds edges, not a size: the width is 35 - (-5) = 40 and the height 30 - 10 = 20.
  const RECT r{-5, 10, 35, 30};
  expectFields(Rect(r, 30, {1, 2}, Rect::FROM_SCREEN), {-5, 10}, {40, 20}, {1, 2}, 30,
               Rect::FROM_SCREEN);
  expectFields(Rect(), {0, 0}, {0, 0}, {0, 0}, 0, 0);
}

TEST(SpriteDrawRect, LoadsTheAttributesThatAreThere) {
  struct Case {
    const char* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> attributes;
    D3DXVECTOR2 position, size, centre;
    float rotation;
    DWORD params;
  };
  // Every case starts from the placement below.
  const Rect start({1, 2}, {3, 4}, 5, {6, 7}, Rect::FROM_SCREEN);
  // A third number multiplies x and a fourth y: 0.25 * 1024 = 256 and 0.5 * 768 = 384. With "2 3
  // 10" only x is scaled, to 20, and with "8" y keeps its starting 2. A PARAMS attribute, even an
  // empty one, discards the starting FROM_SCREEN and begins again at RELATIV; its words then act
  // from left to right, so ABSOLUT clears RELATIV and a later RELATIV sets it again.
  const Case cases[] = {
      {"nothing", {}, {1, 2}, {3, 4}, {6, 7}, 5, Rect::FROM_SCREEN},
      {"screen fractions",
       {{L"POSITION", L"0.5 0.5 1024 768"}, {L"SIZE", L"0.25 0.5 1024 768"}},
       {512, 384},
       {256, 384},
       {6, 7},
       5,
       Rect::FROM_SCREEN},
      {"one or three numbers",
       {{L"POSITION", L"8"}, {L"SIZE", L"2 3 10"}},
       {8, 2},
       {20, 3},
       {6, 7},
       5,
       Rect::FROM_SCREEN},
      {"a fifth number is ignored",
       {{L"ROTATION_CENTER", L"1 1 2 3 4"}},
       {1, 2},
       {3, 4},
       {2, 3},
       5,
       Rect::FROM_SCREEN},
      {"rotation", {{L"ROTATION", L"-22.5"}}, {1, 2}, {3, 4}, {6, 7}, -22.5f, Rect::FROM_SCREEN},
      {"params start as RELATIV", {{L"PARAMS", L""}}, {1, 2}, {3, 4}, {6, 7}, 5, Rect::RELATIV},
      {"ABSOLUT alone", {{L"PARAMS", L"ABSOLUT"}}, {1, 2}, {3, 4}, {6, 7}, 5, 0},
      {"FROM_SCREEN",
       {{L"PARAMS", L"FROM_SCREEN"}},
       {1, 2},
       {3, 4},
       {6, 7},
       5,
       Rect::RELATIV | Rect::FROM_SCREEN},
      {"words in turn",
       {{L"PARAMS", L"ABSOLUT MOVE_ROTCENTER_TO_POS RELATIV"}},
       {1, 2},
       {3, 4},
       {6, 7},
       5,
       Rect::RELATIV | Rect::MOVE_ROTCENTER_TO_POS},
      {"words are compared exactly",
       {{L"PARAMS", L"absolut from_screen SCREEN"}},
       {1, 2},
       {3, 4},
       {6, 7},
       5,
       Rect::RELATIV},
  };
  for (const Case& c : cases) {
    // expectFields reports failures at its own lines, so the trace is what tells which case
    // failed.
    SCOPED_TRACE(c.name);
    Zelvo::XMLNode node(L"PLACEMENT");
    for (const auto& [key, value] : c.attributes) {
      node.addAttribute(new Zelvo::XMLAttribute(key, value));
    }
    // A fresh copy for each case keeps what one load wrote from reaching the next, and lets
    // untouched fields show their starting values.
    Rect r = start;
    r.load(node);
    expectFields(r, c.position, c.size, c.centre, c.rotation, c.params);
  }
}

}  // namespace
