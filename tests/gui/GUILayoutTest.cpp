// Layout without the window: the size limits a window's rectangle is pushed
// into, and the docking of children by the layout managers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUILayoutManager.h>
#include <gui/GUIOptions.h>
#include <gui/GUIWindowState.h>

namespace {

using Zelvo::FloatRect;
using Zelvo::GUILayoutChild;
using Zelvo::GUIRect;
using Zelvo::GUIRectParams;
using Zelvo::GUIWindowState;

TEST(GUIWindowLayout, SizeLimitsGrowAndShrinkAboutTheCentre) {
  const FloatRect parent(0, 0, 200, 100);
  struct Case {
    const char* what;
    GUIRectParams size;
    GUIRectParams minSize;
    GUIRectParams maxSize;
    FloatRect expected;
  };
  // Limits move both edges equally. Widening 60 to 100 adds 20 on each side: 50..110 becomes
  // 30..130. A 300 x 300 window from 50, 20 has its centre at 200, 170, so cut to the parent's 200
  // x 100 it lies at 100..300 by 120..220. A maximum of -1 lifts the limit on that axis.
  const Case cases[] = {
      {"inside the limits", {0, 0, 60, 40}, {}, {1, 1, 0, 0}, {50, 20, 110, 60}},
      {"widened to the minimum", {0, 0, 60, 40}, {0, 0, 100, 0}, {1, 1, 0, 0}, {30, 20, 130, 60}},
      {"larger than the parent", {0, 0, 300, 300}, {}, {1, 1, 0, 0}, {100, 120, 300, 220}},
      {"no maximum width", {0, 0, 300, 300}, {}, {-1, 1, 0, 0}, {50, 120, 350, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUIWindowState state;
    state.rect.pos = {0, 0, 50, 20};
    state.rect.size = c.size;
    state.minSize = c.minSize;
    state.maxSize = c.maxSize;
    gui_test::expectRect(state.layoutRect(parent), c.expected);
  }
}

// A child of the arranged window: where it docks and its own size.
struct Child {
  std::wstring side;
  GUIRect rect;
  Zelvo::GUIOptions options;
};

class Docking : public ::testing::Test {
 protected:
  // The position 9, 9, 9, 9 is a marker: a child that still has it was not placed. The returned
  // reference is valid only until the vector reallocates, which is why the tests reserve first.
  Child& add(const std::wstring& side, GUIRectParams size) {
    Child& child = children.emplace_back();
    child.side = side;
    child.rect.pos = {9, 9, 9, 9};
    child.rect.size = size;
    child.options.layoutParam = side;
    return child;
  }
  void arrange(Zelvo::GUILayoutManager& manager) {
    std::vector<GUILayoutChild> entries;
    for (Child& child : children) {
      // The manager gets pointers, so its results land in the children themselves.
      entries.push_back({&child.rect, &child.options});
    }
    manager.apply(FloatRect(0, 0, 400, 300), entries);
  }

  std::vector<Child> children;
};

void expectPlaced(const Child& child, GUIRectParams pos, GUIRectParams size) {
  SCOPED_TRACE(std::string(child.side.begin(), child.side.end()));
  EXPECT_EQ(child.rect.pos, pos);
  EXPECT_EQ(child.rect.size, size);
}

TEST_F(Docking, SidesStackAgainstTheShrinkingFreeArea) {
  children.reserve(8);
  add(L"TOP", {0, 0, 0, 30});
  add(L"TOP", {0, 0.1f, 0, 0});
  add(L"top", {0, 0, 5, 5});
  add(L"BOTTOM", {0, 0, 0, 20});
  add(L"LEFT", {0, 0, 50, 0});
  add(L"RIGHT", {0.25f, 0, 0, 0});
  add(L"NULL", {0, 0, 7, 7});
  add(L"FILL", {0, 0, 0, 0});
  // Taken out through its options, this child keeps its marker and uses up no space, so the bottom
  // and side children are placed as if it were absent.
  children[2].options.usableForLayoutManager = false;
  Zelvo::GUILayoutFILL manager;
  arrange(manager);
  arrange(manager);  // a second pass gives the same: nothing accumulates

  expectPlaced(children[0], {0, 0, 0, 0}, {1, 0, 0, 30});
  expectPlaced(children[1], {0, 0, 0, 30}, {1, 0.1f, 0, 0});
  expectPlaced(children[2], {9, 9, 9, 9}, {0, 0, 5, 5});
  expectPlaced(children[3], {0, 1, 0, -20}, {1, 0, 0, 20});
  expectPlaced(children[4], {0, 0.1f, 0, 30}, {0, 0.9f, 50, -50});
  expectPlaced(children[5], {0.75f, 0.1f, 0, 30}, {0.25f, 0.9f, 0, -50});
  expectPlaced(children[6], {9, 9, 9, 9}, {0, 0, 7, 7});
  // Relative and pixel parts are summed separately: the width is 1 - 0.25 and -50, the height 1 -
  // 0.1 and -(30 + 20). In the 400 x 300 area that is 250 x 220 at 50, 60.
  expectPlaced(children[7], {0, 0.1f, 50, 30}, {0.75f, 0.9f, -50, -50});
}

TEST_F(Docking, AfterAFillNothingIsLeftAndTheOffsetManagerShiftsDockedChildren) {
  children.reserve(4);
  add(L"FILL", {0, 0, 0, 0});
  add(L"TOP", {0, 0, 0, 10});
  add(L"LEFT", {0, 0, 25, 0});
  add(L"NULL", {0, 0, 1, 1});
  Zelvo::GUILayoutFILL_WOffset manager;
  manager.setOffset(10, -20);
  arrange(manager);
  expectPlaced(children[0], {0, 0, 10, -20}, {1, 1, 0, 0});
  expectPlaced(children[1], {0, 0, 10, -20}, {0, 0, 0, 10});  // no width left
  // The TOP child before it used 10 pixels of height, so y is 10 - 20 = -10. The offset moves
  // positions only; the height loses just those 10.
  expectPlaced(children[2], {0, 0, 10, -10}, {0, 1, 25, -10});
  expectPlaced(children[3], {9, 9, 9, 9}, {0, 0, 1, 1});
}

TEST_F(Docking, AnAspectRuleCountsWithTheSizeItProduces) {
  children.reserve(2);
  // The stated size is zero, so the FILL child would start at 0 if the manager went by it and not
  // by the aspect rule.
  Child& square = add(L"LEFT", {0, 0, 0, 0});
  square.rect.modeX = 1;
  square.rect.aspect = {1, 0, 0, 0};  // as wide as high: 300 in a 400 x 300 window
  add(L"FILL", {0, 0, 0, 0});
  Zelvo::GUILayoutFILL manager;
  arrange(manager);
  // The square takes 300 of the 400 pixels, which leaves the FILL child 100.
  expectPlaced(children[1], {0, 0, 300, 0}, {1, 1, -300, 0});
}

}  // namespace
