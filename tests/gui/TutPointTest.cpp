// Where tutorial pointers lie, which arrows a page draws between them, where
// the page window keeps clear of them and which windows come back over the
// darkening. The display is 96 x 64 pixels, so the 3 x 3 cells of the
// evasion test end at x 32 and 64 and at y 21.3 and 42.7.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TutorialTestSupport.h"
#include <gui/TutPoint.h>

namespace {

using gui_test::Events;
using gui_test::windowNode;
using Zelvo::TutorialPage;
using Zelvo::TutPoint;
using Zelvo::TutPointPair;

class TutPoints : public gui_test::TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    // "Huelle" holds the page window "Seite"; "Ziel" is a target apart.
    loadWindows(windowNode(L"Ziel", 10, 20, 40, 20, false) +
                windowNode(L"Huelle", 60, 40, 30, 20, false, L"",
                           windowNode(L"Seite", 0, 0, 10, 10, true)));
  }

  // A page of its own, without a strip, from the keys and children of a
  // "PAGE" node.
  std::unique_ptr<TutorialPage, void (*)(TutorialPage*)> page(const std::wstring& keys,
                                                              const std::wstring& children = L"") {
    return {
        new TutorialPage(Zelvo::TutorialManager::getInstance()->getContext(),
                         gui_test::parse(L"<PAGE " + keys + L">" + children + L"</PAGE>"), nullptr),
        [](TutorialPage* p) { p->release(); }};
  }

  static std::wstring pair(const std::wstring& start, const std::wstring& goal) {
    return L"<TUT_POINTS><START " + start + L"/><GOAL " + goal + L"/></TUT_POINTS>";
  }
};

TEST_F(TutPoints, APointerSitsAtItsWindowsRelativePointPlusItsOffset) {
  loadTutorial(
      L"<TUT><VORLAGEN><PTS_VORLAGE NAME=\"V\" GUIWINDOW=\"Ziel\" OFFSET=\"1 2\"/>"
      L"</VORLAGEN></TUT>");
  struct Case {
    const wchar_t* keys;
    float x, y;
    bool found;
    float width, height;
  };
  const Case cases[] = {
      {L"OFFSET=\"100 50\"", 100, 50, true, 0, 0},
      {L"OFFSET=\"20\"", 20, 20, true, 0, 0},
      {L"OFFSET=\"\" SIZE=\"7\" USE_SIZE=\"1\"", 0, 0, true, 7, 7},
      {L"GUIWINDOW=\"Ziel\"", 10, 20, true, 40, 20},
      {L"GUIWINDOW=\"Ziel\" RELATIV=\"1 1\"", 50, 40, true, 40, 20},
      {L"GUIWINDOW=\"Ziel\" RELATIV=\"0.5\" USE_SIZE=\"1\" SIZE=\"3 4\"", 30, 30, true, 3, 4},
      {L"GUIWINDOW=\"Fehlt\" OFFSET=\"5 6\"", 5, 6, false, 0, 0},
      {L"VORLAGE=\"V\" RELATIV=\"1 0\"", 51, 22, true, 40, 20},
      {L"VORLAGE=\"Fehlt\" RELATIV=\"1 0\"", 0, 0, true, 0, 0},
  };
  auto owner = page(L"");
  for (const Case& c : cases) {
    const std::string what(c.keys, c.keys + std::wcslen(c.keys));
    TutPoint point(Zelvo::TutorialManager::getInstance()->getContext(),
                   gui_test::parse(std::wstring(L"<START ") + c.keys + L"/>"));
    bool found = true;
    const D3DXVECTOR2 position = owner->getPointPosition(point, found);
    EXPECT_FLOAT_EQ(position.x, c.x) << what;
    EXPECT_FLOAT_EQ(position.y, c.y) << what;
    EXPECT_EQ(found, c.found) << what;
    const D3DXVECTOR2 size = owner->getPointSize(point);
    EXPECT_FLOAT_EQ(size.x, c.width) << what;
    EXPECT_FLOAT_EQ(size.y, c.height) << what;
  }
}

// The arrow runs from START to GOAL: the texture's length along it, turned
// about the middle of its tail end.
TEST_F(TutPoints, AnArrowIsPlacedAtItsStartAndTurnedTowardsItsGoal) {
  struct Case {
    D3DXVECTOR2 start, goal;
    float left, top, width, height, degrees;
  };
  const Case cases[] = {
      {{10, 20}, {40, 20}, 10, 17, 30, 6, 0},
      {{10, 20}, {10, 60}, 10, 17, 40, 6, 90},
      {{40, 20}, {10, 20}, 40, 17, 30, 6, 180},
      {{10, 60}, {10, 20}, 10, 57, 40, 6, 270},
      {{10.7f, 20.9f}, {13.7f, 24.9f}, 10, 17, 5, 6, 53.130100f},
  };
  for (const Case& c : cases) {
    Zelvo::BaseSprite::SpriteDrawRect placement;
    ASSERT_TRUE(TutorialPage::getArrowPlacement(c.start, c.goal, 3, placement)) << c.degrees;
    EXPECT_FLOAT_EQ(placement.position.x, c.left) << c.degrees;
    EXPECT_FLOAT_EQ(placement.position.y, c.top) << c.degrees;
    EXPECT_FLOAT_EQ(placement.size.x, c.width) << c.degrees;
    EXPECT_FLOAT_EQ(placement.size.y, c.height) << c.degrees;
    EXPECT_NEAR(placement.rotation, c.degrees, 1e-3) << c.degrees;
    EXPECT_EQ(placement.rotationCenter, (D3DXVECTOR2{0.0f, 0.5f}));
    EXPECT_EQ(placement.params, Zelvo::BaseSprite::SpriteDrawRect::RELATIV);
  }
  // Ends that coincide give no direction: no arrow, rather than a division
  // by zero.
  Zelvo::BaseSprite::SpriteDrawRect placement;
  EXPECT_FALSE(TutorialPage::getArrowPlacement({5, 5}, {5, 5}, 3, placement));
  // An end far off the screen gives a long arrow, not an undefined
  // conversion.
  ASSERT_TRUE(TutorialPage::getArrowPlacement({0, 0}, {1e12f, 0}, 3, placement));
  EXPECT_FLOAT_EQ(placement.size.x, 2147483520.0f);
}

TEST_F(TutPoints, APairDrawsAnArrowOnlyWithBothWindowsAndBothEndsDrawing) {
  struct Case {
    std::wstring points;
    bool arrow;
  };
  const Case cases[] = {
      {pair(L"OFFSET=\"1 2\"", L"GUIWINDOW=\"Ziel\""), true},
      {pair(L"GUIWINDOW=\"Fehlt\" OFFSET=\"1 2\"", L"GUIWINDOW=\"Ziel\""), false},
      {pair(L"OFFSET=\"1 2\"", L"GUIWINDOW=\"Fehlt\""), false},
      {pair(L"OFFSET=\"1 2\" DRAWPFEIL=\"0\"", L"GUIWINDOW=\"Ziel\""), false},
      {pair(L"OFFSET=\"1 2\"", L"GUIWINDOW=\"Ziel\" DRAWPFEIL=\"0\""), false},
      {L"<TUT_POINTS><START OFFSET=\"1 2\"/></TUT_POINTS>", false},
  };
  for (const Case& c : cases) {
    auto p = page(L"", c.points);
    D3DXVECTOR2 start;
    D3DXVECTOR2 goal;
    EXPECT_EQ(p->getArrowEnds(*p->getPointPairs().at(0), start, goal), c.arrow)
        << std::string(c.points.begin(), c.points.end());
  }
}

// Both ends slide back from the goal by up to 20 % of the arrow plus 10
// pixels, there and back at one length per second.
TEST_F(TutPoints, AMovingArrowSlidesBackAndForthAlongItself) {
  auto p = page(L"", L"<MOVE_PFEIL MOVE_PFEIL=\"1\" MAX_MOVE_ABS=\"10\"/>" +
                         pair(L"NAME=\"a\" OFFSET=\"0 10\"", L"NAME=\"b\" OFFSET=\"100 10\""));
  EXPECT_EQ(p->findTutPoint(L"b"), p->getPointPairs()[0]->goal);
  const struct {
    double dt;
    float phase;
  } steps[] = {{0.5, 0.5f}, {0.75, 1.0f}, {0.25, 0.75f}, {1.0, 0.0f}, {0.25, 0.25f}};
  for (const auto& step : steps) {
    p->update(step.dt);
    EXPECT_FLOAT_EQ(p->getPhase(), step.phase);
    D3DXVECTOR2 start;
    D3DXVECTOR2 goal;
    ASSERT_TRUE(p->getArrowEnds(*p->getPointPairs()[0], start, goal));
    EXPECT_FLOAT_EQ(start.x, -30.0f * step.phase);
    EXPECT_FLOAT_EQ(goal.x, 100.0f - 30.0f * step.phase);
    EXPECT_FLOAT_EQ(goal.y, 10.0f);
  }
}

// Masks are written in base 2, the rightmost digit for the top-left cell.
TEST_F(TutPoints, AnEvadingPageWindowTakesTheFirstGoalWhoseCellsAreFree) {
  const std::wstring goals =
      L"<ANIMGOAL GOALNAME=\"OBEN\"> \"|111|\" </ANIMGOAL>"
      L"<ANIMGOAL GOALNAME=\"UNTEN\"> \"|111000000|\" \"|100000000|\" </ANIMGOAL>";
  const std::wstring evade = L"<ANIMGOALS AUSWEICHEN=\"1\">" + goals + L"</ANIMGOALS>";
  struct Case {
    std::wstring children;
    const char* goal;
  };
  const Case cases[] = {
      {evade + pair(L"", L"OFFSET=\"80 50\""), "OBEN"},   // bottom right taken
      {evade + pair(L"", L"OFFSET=\"10 10\""), "UNTEN"},  // top left taken
      {evade + pair(L"", L"OFFSET=\"48 10\"") + pair(L"", L"OFFSET=\"10 60\""), "UNTEN"},
      // Only the corners count: cells 0, 2, 6 and 8, which every mask names.
      {evade + pair(L"", L"OFFSET=\"48 32\" USE_SIZE=\"1\" SIZE=\"100 60\""), "AN"},
      {evade + pair(L"", L"GUIWINDOW=\"Fehlt\" OFFSET=\"10 10\""), "OBEN"},
      {evade + pair(L"", L"GUIWINDOW=\"Ziel\""), "UNTEN"},  // centred on its corner: 0, 3
      {L"<TUT_POINTS><START/></TUT_POINTS>" + evade + pair(L"", L"OFFSET=\"10 10\""), "UNTEN"},
      {L"<ANIMGOALS AUSWEICHEN=\"1\"><ANIMGOAL GOALNAME=\"OBEN\"/></ANIMGOALS>" +
           pair(L"", L"OFFSET=\"48 32\""),
       "AN"},
      {L"<ANIMGOALS>" + goals + L"</ANIMGOALS>" + pair(L"", L"OFFSET=\"10 10\""), "OBEN"},
      {pair(L"", L"OFFSET=\"10 10\""), "AN"},
  };
  for (const Case& c : cases) {
    const std::string what(c.children.begin(), c.children.end());
    auto p = page(L"GUIWINDOW=\"Seite\"", c.children);
    at(L"Seite").setToGoal(L"AUS");
    p->show(true);
    EXPECT_EQ(goalAfterBlends(L"Seite"), c.goal) << what;
    p->show(false);
  }
  auto p = page(L"ANIMGOAL=\"UNTEN\"");
  ASSERT_EQ(p->getAnimGoals().size(), 1u);
  EXPECT_EQ(p->getAnimGoals()[0].masks, (std::vector<std::uint32_t>{0xFFFFFFFF}));
}

// While the page shows, drawing its window first brings the pointed-at
// windows back over the darkening, except one that holds the page window.
TEST_F(TutPoints, DarkeningRedrawsThePointedWindowsWhileThePageShows) {
  gui_test::texture(L"Co_White");
  struct Case {
    std::wstring keys;
    std::wstring points;
    int redraws;
    bool restencil;
  };
  const std::wstring both = pair(L"GUIWINDOW=\"Ziel\"", L"GUIWINDOW=\"Ziel\"");
  const Case cases[] = {
      {L"", both, 2, true},
      {L"", pair(L"GUIWINDOW=\"Ziel\" REDRAW=\"0\"", L"GUIWINDOW=\"Huelle\""), 0, true},
      {L"", pair(L"GUIWINDOW=\"Seite\"", L"GUIWINDOW=\"Fehlt\""), 0, true},
      {L"DARKEN=\"0\"", both, 0, false},
      {L"DARKEN_TEX=\"Fehlt\"", both, 0, false},
      {L"", L"<TUT_POINTS><GOAL GUIWINDOW=\"Ziel\"/></TUT_POINTS>", 0, false},
  };
  gui_test::SignalLog log;
  for (const wchar_t* name : {L"Ziel", L"Huelle", L"Seite"}) {
    log.follow(at(name));
  }
  for (const Case& c : cases) {
    const std::string what(c.keys.begin(), c.keys.end());
    auto p = page(L"GUIWINDOW=\"Seite\" " + c.keys, c.points);
    bool draw = true;
    bool restencil = false;
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    p->onBeforeDraw(at(L"Seite"), draw, restencil);
    ASSERT_TRUE(sprite().End());
    EXPECT_EQ(log.take().size(), static_cast<std::size_t>(c.redraws)) << what;
    EXPECT_EQ(restencil, c.restencil) << what;
  }

  // Through the window's own drawing, and only between show and hide (the
  // window has no goal "AUS" to go to, yet the page lets go of it).
  auto p = page(L"GUIWINDOW=\"Huelle\"", both);
  const Zelvo::FloatRect screen(0, 0, 96, 64);
  for (const bool shown : {true, false}) {
    p->show(shown);
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    at(L"Huelle").onDraw(screen);
    ASSERT_TRUE(sprite().End());
    const Events own{"Huelle drawn 1", "Seite drawn 1"};
    Events expected = shown ? Events{"Ziel drawn 1", "Ziel drawn 1"} : Events{};
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(log.take(), expected);
  }
  system().update(100.0);
  EXPECT_DOUBLE_EQ(at(L"Huelle").getDrawOptions().alpha, 1.0);
}

// Two pages showing at once may point at each other's windows: each draws
// the other once, and the drawing ends.
TEST_F(TutPoints, PagesPointingAtEachOthersWindowsRedrawEachOtherOnce) {
  gui_test::texture(L"Co_White");
  auto a = page(L"GUIWINDOW=\"Ziel\"", pair(L"REDRAW=\"0\"", L"GUIWINDOW=\"Huelle\""));
  auto b = page(L"GUIWINDOW=\"Huelle\"", pair(L"REDRAW=\"0\"", L"GUIWINDOW=\"Ziel\""));
  a->show(true);
  b->show(true);
  gui_test::SignalLog log;
  for (const wchar_t* name : {L"Ziel", L"Huelle", L"Seite"}) {
    log.follow(at(name));
  }
  ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
  at(L"Ziel").onDraw(Zelvo::FloatRect(0, 0, 96, 64));
  ASSERT_TRUE(sprite().End());
  EXPECT_EQ(log.take(),
            (Events{"Ziel drawn 1", "Huelle drawn 1", "Seite drawn 1", "Ziel drawn 1"}));
}

}  // namespace
