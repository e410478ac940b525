// The event that gives carriers their jobs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <game/objects/TimeCarrier.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeWishManager.h>

namespace script_test {
namespace {

using TimeManagement::TimeCarrier;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;
using TimeManagement::TimeWishManager;

// A path along y = 10 (x 0..200 in two seconds), the carrier "Bote" on it,
// a letter below x 50, a customer below x 100 and a table below x 150.
constexpr wchar_t kCarryObjects[] =
    L"<OBJECTS><VORLAGEN><RENDER_OBJECT TYPE=\"PERCENT\" NAME=\"Blase\"/></VORLAGEN><OBJEKTE>"
    L"<RENDER_OBJECT TYPE=\"PATH\" NAME=\"Weg\"><PATH_PART NAME=\"Gang\">"
    L"<LOCATION NAME=\"L\" POSITION=\"0 0\" SIZE=\"200 20\"/><WAYPOINTS NAME=\"W\">"
    L"<WAYPOINT POS_REL=\"0 0.5\"/><WAYPOINT POS_REL=\"1 0.5\" DELTA=\"2\"/></WAYPOINTS>"
    L"</PATH_PART><PATH_CONNECTION V1=\"A\" V2=\"B\" PATH=\"Gang\"/></RENDER_OBJECT>"
    L"<RENDER_OBJECT TYPE=\"CARRIER\" NAME=\"Bote\" PATH=\"Weg\" TO_START_SPEED=\"4\" "
    L"TO_END_SPEED=\"4\"><LOCATION NAME=\"L\" POSITION=\"0 10\" SIZE=\"10 10\"/></RENDER_OBJECT>"
    L"<RENDER_OBJECT NAME=\"Brief\"><LOCATION NAME=\"L\" POSITION=\"50 60\" SIZE=\"10 10\"/>"
    L"</RENDER_OBJECT>"
    L"<RENDER_OBJECT NAME=\"Tisch\"><LOCATION NAME=\"L\" POSITION=\"150 60\" SIZE=\"10 10\"/>"
    L"</RENDER_OBJECT>"
    L"<RENDER_OBJECT NAME=\"Kunde\"><LOCATION NAME=\"L\" POSITION=\"100 60\" SIZE=\"10 10\"/>"
    L"</RENDER_OBJECT>"
    L"</OBJEKTE></OBJECTS>";

// Every test gets the level of kCarryObjects anew. The object and wish managers are shared through
// getInstance(), so whatever a test leaves in them would reach the next one unless it is cleared.
class TimeEventCarryTest : public ScriptTest {
 protected:
  // Also called by hand from the case loops, with no TearDown() in between. Clearing the objects
  // before loading keeps a second run from adding the same names to the level again.
  void SetUp() override {
    ScriptTest::SetUp();
    objects().clear();
    Zelvo::XMLNode root;
    // ASSERT_TRUE leaves only this function. When a test calls SetUp() itself, its body goes on
    // after a failure here.
    ASSERT_TRUE(root.load(kCarryObjects, 1));
    objects().load(root);
    objects().initAll();
  }
  // Wishes go before the objects, so that no wish outlives the customer it was assigned to.
  void TearDown() override {
    TimeWishManager::getInstance()->clear();
    objects().clear();
    ScriptTest::TearDown();
  }
  static TimeRenderObjectManager& objects() { return *TimeRenderObjectManager::getInstance(); }
  static TimeRenderObject* find(const wchar_t* name) { return objects().findObject(name); }
  // Needs "Bote" to be present and to be a carrier, since the cast is dereferenced unchecked. It
  // is looked up on each use, which keeps it right after another SetUp() has replaced the objects.
  static TimeCarrier& carrier() { return *dynamic_cast<TimeCarrier*>(find(L"Bote")); }
};

// The event answers true whether or not it queues a job, so a refusal shows only in the job count
// and the log.
TEST_F(TimeEventCarryTest, AJobIsQueuedOnlyWhenCarrierItemAndGoalExist) {
  struct Case {
    const wchar_t* attributes;
    // With nullptr the bundle is built without a source.
    const wchar_t* source;  // the bundle's "SRC"
    const wchar_t* entry;   // the name the letter is put under in the bundle
    std::size_t jobs;
    const char* logged;  // "" for nothing
  };
  const Case cases[] = {
      {L"CARRIER=\"Bote\" GOAL=\"Tisch\" USE_SRC=\"1\"", L"Brief", L"PARAM_0", 1, ""},
      {L"CARRIER=\"Bote\" GOAL=\"Tisch\"", L"Brief", L"PARAM", 1, ""},
      // The item comes from "PARAM" alone, which no part of the game fills.
      {L"CARRIER=\"Bote\" GOAL=\"Tisch\"", L"Brief", L"PARAM_0", 0,
       "TimeEventCarry \"Tragen\": no job, the call has no object \"PARAM\""},
      {L"CARRIER=\"Bote\" GOAL=\"Tisch\" USE_SRC=\"1\"", nullptr, L"PARAM", 0,
       "TimeEventCarry \"Tragen\": no job, the call has no source"},
      {L"CARRIER=\"Bote\" GOAL=\"Nirgends\" USE_SRC=\"1\"", L"Brief", L"PARAM", 0,
       "TimeEventCarry \"Tragen\": no job, there is no goal \"Nirgends\""},
      // A carrier that is not one.
      {L"CARRIER=\"Tisch\" GOAL=\"Tisch\" USE_SRC=\"1\"", L"Brief", L"PARAM", 0,
       "TimeEventCarry \"Tragen\": no job, there is no carrier \"Tisch\""},
  };
  for (const Case& test : cases) {
    // A fresh level gives "Bote" an empty job list. Otherwise the job of the first case would
    // still count in the third, which expects 0.
    SetUp();
    load(event(L"Tragen", L"CARRY", test.attributes));
    // Looked up after SetUp(), because the reload replaces the objects. That is why the cases hold
    // names and not pointers.
    TimeEventParams params(test.source ? find(test.source) : nullptr);
    params.addObject(find(L"Brief"), test.entry);
    EXPECT_TRUE(call(L"Tragen", params)) << test.logged;
    EXPECT_EQ(carrier().getJobs().size(), test.jobs) << test.logged;
    if (*test.logged) {
      EXPECT_NE(log().find(test.logged), std::string::npos) << test.logged;
    }
  }
}

TEST_F(TimeEventCarryTest, TheCarrierBringsTheClickedLetterToTheTable) {
  load(event(L"Tragen", L"CARRY", L"CARRIER=\"Bote\" GOAL=\"Tisch\" USE_SRC=\"1\""));
  EXPECT_TRUE(call(L"Tragen", TimeEventParams(find(L"Brief"))));
  // The path covers 100 units a second, so the way from the letter at x 50 to the table at x 150
  // takes four frames of 0.25. The limit of 40 frames, ten seconds, leaves room for the steps off
  // the path and ends the loop if the job never finishes.
  for (int frame = 0; frame < 40 && !carrier().getJobs().empty(); ++frame) {
    objects().update(0.25);
  }
  // Tells a finished job from a loop that ran out of frames.
  EXPECT_TRUE(carrier().getJobs().empty());
  // Each step off the path takes one frame: the letter was last carried at
  // the table.
  EXPECT_EQ(find(L"Brief")->getLocation(true).position, D3DXVECTOR2(150, 60));
  EXPECT_EQ(log().find("TimeEventCarry"), std::string::npos);
}

// A matching wish overrides GOAL. When the customer wishes for "Paket" but the item is "Brief",
// the goal stays "Tisch" and the bubble stays too, even with REMOVE_WISH_BUBBLE. Without
// SEARCH_WISH the matching wish is ignored.
TEST_F(TimeEventCarryTest, ACustomerWhoWishesForTheItemIsTheGoal) {
  struct Case {
    const wchar_t* wished;  // the item the customer wishes for
    const wchar_t* attributes;
    const wchar_t* goal;
    // Counted as the customer's sub-objects, of which the bubble is the only one.
    std::size_t bubblesLeft;
  };
  const Case cases[] = {
      {L"Brief", L"SEARCH_WISH=\"1\"", L"Kunde", 1},
      {L"Brief", L"SEARCH_WISH=\"1\" REMOVE_WISH_BUBBLE=\"1\"", L"Kunde", 0},
      {L"Paket", L"SEARCH_WISH=\"1\" REMOVE_WISH_BUBBLE=\"1\"", L"Tisch", 1},
      {L"Brief", L"", L"Tisch", 1},
  };
  for (const Case& test : cases) {
    SetUp();
    TimeWishManager& wishes = *TimeWishManager::getInstance();
    // SetUp() does not touch the wish manager, so the list of the case before has to be dropped
    // here.
    wishes.clear();
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(L"<WISHES><WISH_LIST NAME=\"Kunden\">" + list(L"WISHERS", {L"Kunde"}) +
                              L"<WISH BUBBLE_WISH=\"Blase\">\"|" + test.wished +
                              L"|\"</WISH></WISH_LIST></WISHES>",
                          1));
    wishes.load(root);
    // Must come before the call: it gives the customer the wish that the event searches for and
    // the bubble that it may remove.
    ASSERT_NE(wishes.assign(find(L"Kunde"), true), nullptr);
    load(event(L"Tragen", L"CARRY",
               std::wstring(L"CARRIER=\"Bote\" GOAL=\"Tisch\" USE_SRC=\"1\" ") + test.attributes));
    EXPECT_TRUE(call(L"Tragen", TimeEventParams(find(L"Brief"))));
    // Fatal, because front() on an empty job list is undefined.
    ASSERT_EQ(carrier().getJobs().size(), 1u) << test.attributes;
    EXPECT_EQ(carrier().getJobs().front().goal->getName(), test.goal) << test.attributes;
    EXPECT_EQ(find(L"Kunde")->getSubs().size(), test.bubblesLeft) << test.attributes;
  }
}

}  // namespace
}  // namespace script_test
