/*
 * Checks the option set of a window as a plain value, without opening a window. Options are filled
 * from an XML node, copied and assigned together with the layout manager they own, and mixed from
 * two states at a time t. The layout manager is visible only through a base pointer, so its kind
 * is told by dynamic_cast. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUIOptions.h>

namespace {

using gui_test::parse;
using Zelvo::GUILayoutFILL;
using Zelvo::GUILayoutFILL_WOffset;
using Zelvo::GUIOptions;

TEST(GUIOptions, ReadsOnlyTheKeysItIsGiven) {
  GUIOptions options;
  // The node below does not mention this key, so the value set here must survive the load instead
  // of falling back to a default.
  options.mouseMove = true;
  options.load(
      parse(L"<OPTIONS CAN_BRING_PARENT_TO_FRONT=\"1\" VISIBLE=\"0\" INPUT_IGNORE=\"3\""
            L" LAYOUT_PARAM=\"TOP\" LAYOUTMANAGER=\"DEFAULT\"/>"));
  EXPECT_TRUE(options.bringParentToFront);
  EXPECT_TRUE(options.canBringToFront);
  EXPECT_FALSE(options.visible);
  EXPECT_EQ(options.inputIgnore, 3u);
  EXPECT_EQ(options.layoutParam, L"TOP");
  EXPECT_TRUE(options.mouseMove);
  EXPECT_TRUE(options.enabled);
  EXPECT_NE(dynamic_cast<GUILayoutFILL*>(options.getLayoutManager()), nullptr);
}

TEST(GUIOptions, LayoutManagerNamesAndCopiesMakeFreshManagersOfTheSameKind) {
  struct Case {
    const wchar_t* name;
    bool fill;
    bool withOffset;
  };
  // Names must match exactly, including case. The accepted word is DEFAULT_USEOFFEST as spelled
  // here; DEFAULT_USEOFFSET gives neither kind of manager.
  const Case cases[] = {
      {L"DEFAULT", true, false},  {L"DEFAULT_USEOFFEST", false, true},  {L"NULL", false, false},
      {L"default", false, false}, {L"DEFAULT_USEOFFSET", false, false},
  };
  for (const Case& c : cases) {
    GUIOptions source;
    source.setLayoutManager(L"DEFAULT");  // replaced, not kept
    source.setLayoutManager(c.name);
    source.layoutParam = L"FILL";
    const GUIOptions copy(source);
    GUIOptions assigned;
    // The target starts with a manager of another kind, so the assignment has to replace it and
    // not just fill an empty place.
    assigned.setLayoutManager(L"DEFAULT_USEOFFEST");
    assigned = source;
    const GUIOptions* const all[] = {&source, &copy, &assigned};
    for (const GUIOptions* options : all) {
      const auto* manager = options->getLayoutManager();
      EXPECT_EQ(dynamic_cast<const GUILayoutFILL*>(manager) != nullptr, c.fill) << c.name;
      EXPECT_EQ(dynamic_cast<const GUILayoutFILL_WOffset*>(manager) != nullptr, c.withOffset)
          << c.name;
      EXPECT_EQ(options->layoutParam, L"FILL");
    }
    // A copy must hold a manager object of its own; two options sharing one pointer would depend
    // on each other's lifetime.
    EXPECT_TRUE(copy.getLayoutManager() == nullptr ||
                copy.getLayoutManager() != source.getLayoutManager());
  }

  GUIOptions self;
  self.setLayoutManager(L"DEFAULT");
  const GUIOptions& itself = self;
  self = itself;  // must not lose the manager's kind
  EXPECT_NE(dynamic_cast<GUILayoutFILL*>(self.getLayoutManager()), nullptr);
}

TEST(GUIOptions, InterpolationShowsEarlyAndAllowsLate) {
  GUIOptions start, target, current;
  start.visible = false;
  target.visible = true;
  start.enabled = true;
  target.enabled = false;
  start.mouseMove = true;
  target.mouseMove = false;
  start.inputIgnore = 1;
  target.inputIgnore = 2;
  // Layout values are not mixed: the result takes them from `current`, since `start` and `target`
  // leave them unset here.
  current.layoutParam = L"LEFT";
  current.setLayoutManager(L"DEFAULT");

  struct Case {
    double t;
    bool visible;
    bool enabled;
    bool mouseMove;
    std::uint32_t inputIgnore;
  };
  // At 0.1 the window is already visible but still enabled and with the old inputIgnore, while
  // mouseMove has already gone to false; by 0.5 all have the target's values. A negative t gives
  // the same result as 1.0, not the start.
  const Case cases[] = {
      {0.0, false, true, true, 1},  {0.1, true, true, false, 1},   {0.5, true, false, false, 2},
      {1.0, true, false, false, 2}, {-0.5, true, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const GUIOptions result = GUIOptions::interpolate(start, target, current, c.t);
    EXPECT_EQ(result.visible, c.visible);
    EXPECT_EQ(result.enabled, c.enabled);
    EXPECT_EQ(result.mouseMove, c.mouseMove);
    EXPECT_EQ(result.inputIgnore, c.inputIgnore);
    EXPECT_EQ(result.layoutParam, L"LEFT");
    EXPECT_NE(dynamic_cast<const GUILayoutFILL*>(result.getLayoutManager()), nullptr);
  }
}

}  // namespace
