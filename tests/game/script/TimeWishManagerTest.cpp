// Wishes: handing them out, their timers and bubbles, their ends, the wish
// lists of the wish file, and the "WISH" event.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <game/objects/TimePercentObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeWishManager.h>
#include <platform/crt/Rand.h>

namespace script_test {
namespace {

using TimeManagement::TimePercentObject;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;
using TimeManagement::TimeWishList;
using TimeManagement::TimeWishManager;

// Two customers, a passer-by, a bubble template, and the items.
constexpr wchar_t kWishObjects[] =
    L"<OBJECTS><VORLAGEN>"
    L"<RENDER_OBJECT TYPE=\"PERCENT\" NAME=\"Blase\"/>"
    L"<RENDER_OBJECT NAME=\"Schild\"/>"
    L"</VORLAGEN><OBJEKTE>"
    L"<RENDER_OBJECT NAME=\"Kunde1\"/><RENDER_OBJECT NAME=\"Kunde2\"/>"
    L"<RENDER_OBJECT NAME=\"Fremd\"/>"
    L"<RENDER_OBJECT NAME=\"Paket\"/><RENDER_OBJECT NAME=\"Brief\"/>"
    L"</OBJEKTE></OBJECTS>";

// A wish list of both customers wishing for a parcel; `attributes` are
// added to the list's element.
std::wstring customers(const std::wstring& attributes, const std::wstring& bubble = L"Blase") {
  return L"<WISH_LIST NAME=\"Kunden\" ON_FULLFILLED=\"Paid\" ON_NOT_FULLFILLED=\"Left\" "
         L"ON_TIMER_END=\"Late\" " +
         attributes + L">" + list(L"WISHERS", {L"Kunde1", L"Kunde2"}) + L"<WISH BUBBLE_WISH=\"" +
         bubble + L"\">" + texts({L"Paket"}) + L"</WISH></WISH_LIST>";
}

class TimeWishManagerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    wishes().clear();
    objects().clear();
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(kWishObjects, 1));
    objects().load(root);
    load(probe(L"Paid") + probe(L"Left") + probe(L"Late"));
    platform::crt::srand(1);
  }
  void TearDown() override {
    wishes().clear();
    objects().clear();
    ScriptTest::TearDown();
  }

  static TimeWishManager& wishes() { return *TimeWishManager::getInstance(); }
  static TimeRenderObjectManager& objects() { return *TimeRenderObjectManager::getInstance(); }
  static TimeRenderObject* object(const std::wstring& name) { return objects().findObject(name); }

  static void loadWishes(const std::wstring& lists) {
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(L"<WISHES>" + lists + L"</WISHES>", 1));
    wishes().load(root);
  }
  static Lines listNames() {
    Lines names;
    for (const TimeWishList* wishList : wishes().getLists()) {
      names.push_back(wishList->getName());
    }
    return names;
  }
  static const TimeWishManager::ActiveWish& only() {
    EXPECT_EQ(wishes().getActiveWishes().size(), 1u);
    return *wishes().getActiveWishes().front();
  }
};

TEST_F(TimeWishManagerTest, TheTimerIsDrawnFromItsRangeAndNoneOrZeroMeansNoTimer) {
  struct Case {
    const wchar_t* timer;  // null: no attribute
    bool running;
    double minimum;
    double maximum;
  };
  const Case cases[] = {
      {nullptr, false, 0.0, 0.0},
      {L"0", false, 0.0, 0.0},
      {L"30", true, 30.0, 30.0},
      {L"30 60", true, 30.0, 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer ? c.timer : L"none");
    wishes().clear();
    loadWishes(customers(c.timer ? L"TIMER=\"" + std::wstring(c.timer) + L"\"" : L""));
    ASSERT_NE(wishes().assign(object(L"Kunde1"), false), nullptr);
    const TimeWishManager::ActiveWish& wish = only();
    EXPECT_EQ(wish.timerRunning, c.running);
    if (c.running) {
      EXPECT_GE(wish.total, c.minimum);
      EXPECT_LE(wish.total, c.maximum);
      EXPECT_EQ(wish.remaining, wish.total);
    }
    wishes().update(1000.0);
    EXPECT_EQ(counters_.take(), c.running ? Lines{L"add Late 0"} : Lines{});
  }
}

// A 1 s timer counted down in quarters: the bubble shows what is left, the
// end is reported once, and the wish can still be ended afterwards.
TEST_F(TimeWishManagerTest, ARunningOutTimerEmptiesTheBubbleAndIsReportedOnce) {
  loadWishes(customers(L"TIMER=\"1\""));
  TimeRenderObject* customer = object(L"Kunde1");
  ASSERT_NE(wishes().assign(customer, true), nullptr);
  TimePercentObject* bubble = only().bubble.get();
  ASSERT_NE(bubble, nullptr);
  ASSERT_EQ(customer->getSubs().size(), 1u);
  EXPECT_EQ(customer->getSubs().front(), bubble);
  std::vector<float> shown;
  std::vector<Lines> reported;
  for (int step = 0; step < 6; ++step) {
    wishes().update(0.25);
    shown.push_back(bubble->getPercent());
    reported.push_back(counters_.take());
  }
  EXPECT_EQ(shown, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(reported, (std::vector<Lines>{{}, {}, {}, {L"add Late 0"}, {}, {}}));
  EXPECT_TRUE(wishes().endWishOfWisher(customer, true));
  EXPECT_EQ(counters_.take(), (Lines{L"add Paid 0"}));
  EXPECT_TRUE(wishes().getActiveWishes().empty());
  // The bubble stays on its wisher.
  EXPECT_EQ(customer->getSubs().size(), 1u);
}

// The "WISH" event hands out wishes and ends them by wisher or by item,
// fulfilled or not; the end events get the wisher (and the item).
TEST_F(TimeWishManagerTest, TheWishEventEndsWishesByWisherOrByItem) {
  loadWishes(customers(L""));
  const std::wstring markBoth = event(L"MarkBoth", L"MARK",
                                      L"MARK=\"1\" MARK_PRIV=\"1\" OBJECT_MODE=\"2\" "
                                      L"PARAMS_TO_USE=\"11\"");
  struct Case {
    const char* what;
    std::wstring attributes;
    const wchar_t* target;
    Lines reported;
    bool itemMarked;
  };
  const Case cases[] = {
      {"wisher, fulfilled",
       L"FULL_FILL=\"1\" IS_WISHER=\"1\"",
       L"Kunde1",
       {L"add PaidProbe 0"},
       false},
      {"wisher, not fulfilled",
       L"FULL_FILL=\"-1\" IS_WISHER=\"1\"",
       L"Kunde1",
       {L"add LeftProbe 0"},
       false},
      {"item, fulfilled", L"FULL_FILL=\"2\"", L"Paket", {L"add PaidProbe 0"}, true},
      {"item, not fulfilled", L"FULL_FILL=\"-2\"", L"Paket", {L"add LeftProbe 0"}, true},
      {"an item nobody wants", L"FULL_FILL=\"1\"", L"Brief", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registry().clear();
    load(event(L"Paid", L"COMBINATION", L"", texts({L"PaidProbe", L"MarkBoth"})) +
         event(L"Left", L"COMBINATION", L"", texts({L"LeftProbe", L"MarkBoth"})) +
         probe(L"PaidProbe") + probe(L"LeftProbe") + markBoth +
         event(L"Give", L"WISH", L"OBJECT_MODE=\"4\"") +
         event(L"End", L"WISH", L"OBJECT_MODE=\"4\" " + c.attributes));
    for (const wchar_t* name : {L"Kunde1", L"Paket"}) {
      object(name)->setMarked(false);
    }
    ASSERT_TRUE(call(L"Give", TimeEventParams(object(L"Kunde1"))));
    ASSERT_EQ(wishes().getActiveWishes().size(), 1u);
    EXPECT_TRUE(call(L"End", TimeEventParams(object(c.target))));
    EXPECT_EQ(counters_.take(), c.reported);
    EXPECT_EQ(wishes().getActiveWishes().size(), c.reported.empty() ? 1u : 0u);
    EXPECT_EQ(object(L"Kunde1")->isMarked(), !c.reported.empty());
    EXPECT_EQ(object(L"Paket")->isMarked(), c.itemMarked);
    wishes().clear();
    loadWishes(customers(L""));
  }
}

TEST_F(TimeWishManagerTest, OnlyWishersOfAListWithWishesGetOne) {
  loadWishes(customers(L"") + L"<WISH_LIST NAME=\"Leer\">" + list(L"WISHERS", {L"Fremd"}) +
             L"</WISH_LIST>");
  load(event(L"Give", L"WISH", L"OBJECT_MODE=\"4\""));
  EXPECT_TRUE(wishes().canAssign(object(L"Kunde2")));
  EXPECT_FALSE(wishes().canAssign(object(L"Fremd")));
  EXPECT_FALSE(TimeEventManager::checkEvent(L"Give", TimeEventParams(object(L"Fremd"))));
  EXPECT_EQ(wishes().assign(object(L"Fremd"), true), nullptr);
  EXPECT_TRUE(TimeEventManager::checkEvent(L"Give", TimeEventParams()));
  EXPECT_TRUE(wishes().getActiveWishes().empty());
}

// Lists keep their load order; one of a name already read replaces it and
// goes to the end. Two wishes for the same item end first come, first
// served; the finder names the wisher and may take the bubble off.
TEST_F(TimeWishManagerTest, ListsKeepTheirOrderAndWishesEndFirstComeFirstServed) {
  loadWishes(customers(L"TIMER=\"5\"") + L"<WISH_LIST NAME=\"Post\"/>" +
             L"<WISH_LIST NAME=\"Kunden\" ON_FULLFILLED=\"Paid\">" +
             list(L"WISHERS", {L"Kunde1", L"Kunde2"}) + L"<WISH BUBBLE_WISH=\"Blase\">" +
             texts({L"Paket"}) + L"</WISH></WISH_LIST>");
  EXPECT_EQ(listNames(), (Lines{L"Post", L"Kunden"}));
  EXPECT_EQ(wishes().findList(L"Kunden")->getTimerMin(), -1.0);
  TimeRenderObject* first = object(L"Kunde2");
  TimeRenderObject* second = object(L"Kunde1");
  ASSERT_NE(wishes().assign(first, true), nullptr);
  ASSERT_NE(wishes().assign(second, true), nullptr);
  EXPECT_EQ(wishes().findWisher(object(L"Paket"), true), first);
  EXPECT_TRUE(first->getSubs().empty());
  EXPECT_EQ(second->getSubs().size(), 1u);
  EXPECT_EQ(wishes().findWisher(object(L"Brief"), false), nullptr);
  EXPECT_TRUE(wishes().endWishForItem(object(L"Paket"), true));
  ASSERT_EQ(wishes().getActiveWishes().size(), 1u);
  EXPECT_EQ(wishes().getActiveWishes().front()->wisher.get(), second);
}

// A list replaced while a wish from it runs stays whole for that wish.
TEST_F(TimeWishManagerTest, AWishOutlivesTheReplacementOfItsList) {
  loadWishes(customers(L"TIMER=\"1\""));
  ASSERT_NE(wishes().assign(object(L"Kunde1"), false), nullptr);
  loadWishes(L"<WISH_LIST NAME=\"Kunden\"/>");
  wishes().update(1.0);
  EXPECT_EQ(counters_.take(), (Lines{L"add Late 0"}));
  EXPECT_TRUE(wishes().endWishOfWisher(object(L"Kunde1"), false));
  EXPECT_EQ(counters_.take(), (Lines{L"add Left 0"}));
}

// A timer's event that loads another level (which clears the wishes) ends
// the round: the wishes of the old level are not touched again.
TEST_F(TimeWishManagerTest, ATimerEventThatLoadsALevelEndsTheRound) {
  loadWishes(customers(L"TIMER=\"1\""));
  registry().clear();
  load(event(L"Late", L"LOAD_LEVEL", L"LEVEL=\"2\""));
  host_.onLoad = [] {
    TimeWishManager::getInstance()->clear();
    TimeRenderObjectManager::getInstance()->clear();
  };
  ASSERT_NE(wishes().assign(object(L"Kunde1"), true), nullptr);
  ASSERT_NE(wishes().assign(object(L"Kunde2"), true), nullptr);
  wishes().update(2.0);
  EXPECT_EQ(host_.take(), (Lines{L"load 2"}));
  EXPECT_TRUE(wishes().getActiveWishes().empty());
  EXPECT_TRUE(wishes().getLists().empty());
}

// A wish for something the level cannot make is named in the log; the wish
// is still handed out and runs out like any other.
TEST_F(TimeWishManagerTest, AWishForAnItemTheLevelCannotMakeIsLoggedAndRunsOut) {
  loadWishes(L"<WISH_LIST NAME=\"Kunden\" TIMER=\"1\" ON_TIMER_END=\"Late\">" +
             list(L"WISHERS", {L"Kunde1"}) + L"<WISH>" + texts({L"Paket", L"Torte"}) +
             L"</WISH></WISH_LIST>");
  EXPECT_NE(log().find("wish list \"Kunden\" wishes for \"Torte\", which no object, template or "
                       "spawn recipe of the level makes"),
            std::string::npos);
  EXPECT_EQ(log().find("\"Paket\", which"), std::string::npos);
  ASSERT_NE(wishes().assign(object(L"Kunde1"), true), nullptr);
  wishes().update(1.0);
  EXPECT_EQ(counters_.take(), (Lines{L"add Late 0"}));
}

}  // namespace
}  // namespace script_test
