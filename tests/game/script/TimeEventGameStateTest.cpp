// The events on the game around the level: counters, unlocks and level
// loading, through the stand-ins of the script fixture.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace script_test {
namespace {

using TimeEventGameStateTest = ScriptTest;

// The counters A = 10, B = -2 and S = 4, and A's trigger "Hoch" (5 to 20).
void standardCounters(FakeCounters& counters) {
  // Replaces the whole maps, so nothing an earlier case changed is left over. A = 10 lies between
  // 5 and 20, which makes "Hoch" hold.
  counters.values = {{L"A", 10.0f}, {L"B", -2.0f}, {L"S", 4.0f}};
  counters.triggers = {{{L"A", L"Hoch"}, {5.0f, 20.0f}}};
}

// Without MODE the value is set, and 1 is the default value. MODE 1 adds, MODE 2 subtracts and is
// recorded as adding the negative, and an unknown mode such as 7 sets. When VALUE_COUNTER names a
// missing counter, VALUE is used: 3 in the last case.
TEST_F(TimeEventGameStateTest, SetCounterSetsAddsOrSubtractsItsValue) {
  struct Case {
    const wchar_t* keys;
    TimeEventParams params;
    Lines changes;
  };
  // Looks like the bundle of a counter's change event. Its 3 must not be taken for the "VALUE"
  // that the event reads.
  TimeEventParams counterEvent;
  counterEvent.addString(L"A", L"CHANGED");
  counterEvent.addNumber(3.0f, L"COUNTER");
  const Case cases[] = {
      {L"", TimeEventParams(), {L"set A 1", L"set B 1"}},
      {L"MODE=\"1\" VALUE=\"2.5\"", TimeEventParams(), {L"add A 2.5", L"add B 2.5"}},
      {L"MODE=\"2\" VALUE=\"5\"", TimeEventParams(), {L"add A -5", L"add B -5"}},
      {L"MODE=\"7\" VALUE=\"5\"", TimeEventParams(), {L"set A 5", L"set B 5"}},
      {L"TAKE_VALUE_PARAM=\"1\" VALUE=\"9\"", valued(6), {L"set A 6", L"set B 6"}},
      // A counter's change event has "COUNTER", not "VALUE": 0 is taken.
      {L"TAKE_VALUE_PARAM=\"1\" VALUE=\"9\"", counterEvent, {L"set A 0", L"set B 0"}},
      {L"TAKE_VALUE_PARAM=\"2\" VALUE_COUNTER=\"S\"", TimeEventParams(), {L"set A 4", L"set B 4"}},
      {L"TAKE_VALUE_PARAM=\"2\" VALUE_COUNTER=\"Fehlt\" VALUE=\"3\"",
       TimeEventParams(),
       {L"set A 3", L"set B 3"}},
  };
  for (const Case& c : cases) {
    // Each case loads its event under the same name, so the one before has to leave the registry
    // first.
    registry().clear();
    standardCounters(counters_);
    load(event(L"Set", L"SET_COUNTER", c.keys, texts({L"A", L"B"})));
    EXPECT_TRUE(call(L"Set", c.params));
    EXPECT_EQ(counters_.take(), c.changes) << c.keys;
  }
}

// The terms are pairs of a counter and its factor, and the result is always set, not added. A goal
// that does not exist gets no change, yet the call still answers true.
TEST_F(TimeEventGameStateTest, SetCounterExCombinesWeightedCountersIntoTheGoal) {
  struct Case {
    const wchar_t* keys;
    const wchar_t* terms;
    Lines changes;
  };
  // The plain mode sums: 10 * 2 + -2 * 0.5 = 19, with the missing counter left out. MODE 1
  // multiplies: 20 * -1 = -20. In MODE 2 the products -2 and -10 give 0 and the product 5 gives 5,
  // as for a largest product that starts from 0. Without terms the goal is set to 0.
  const Case cases[] = {
      {L"GOAL_COUNTER=\"S\"",
       L"\"|A|\" \"|2|\" \"|B|\" \"|0.5|\" \"|Fehlt|\" \"|9|\"",
       {L"set S 19"}},
      {L"GOAL_COUNTER=\"S\" MODE=\"1\"", L"\"|A|\" \"|2|\" \"|B|\" \"|0.5|\"", {L"set S -20"}},
      {L"GOAL_COUNTER=\"S\" MODE=\"2\"", L"\"|B|\" \"|1|\" \"|A|\" \"|-1|\"", {L"set S 0"}},
      {L"GOAL_COUNTER=\"S\" MODE=\"2\"", L"\"|A|\" \"|0.5|\" \"|B|\"", {L"set S 5"}},
      {L"GOAL_COUNTER=\"S\"", L"", {L"set S 0"}},
      {L"GOAL_COUNTER=\"Fehlt\"", L"\"|A|\" \"|1|\"", {}},
  };
  for (const Case& c : cases) {
    registry().clear();
    standardCounters(counters_);
    load(event(L"Ex", L"SET_COUNTER_EX", c.keys, c.terms));
    EXPECT_TRUE(call(L"Ex"));
    EXPECT_EQ(counters_.take(), c.changes) << c.keys << L" " << c.terms;
  }
}

// Pairs are joined with "or" unless AND is 1, the reverse of the default of CHECK_UNLOCK. An empty
// list therefore answers false, or true with AND. A missing trigger or counter counts as not
// holding.
TEST_F(TimeEventGameStateTest, CheckCounterTestsTriggersOrComparisons) {
  struct Case {
    const wchar_t* keys;
    const wchar_t* pairs;
    bool answer;
  };
  // With USE_TRIGGER 0 only the counter of a pair matters, and at least one comparison key is
  // needed. A = 10 against 10 holds for EQUAL, but not for GREATER and LESS together. Against 0, B
  // = -2 is less and A is not, so "or" holds and "and" fails. The last case compares with the 9 of
  // the bundle: 10 > 9 holds, where VALUE 10 would fail.
  const Case cases[] = {
      {L"", L"\"|A|\" \"|Hoch|\"", true},
      {L"", L"\"|A|\" \"|Fehlt|\" \"|A|\" \"|Hoch|\"", true},
      {L"AND=\"1\"", L"\"|A|\" \"|Fehlt|\" \"|A|\" \"|Hoch|\"", false},
      {L"", L"", false},
      {L"AND=\"1\"", L"", true},
      {L"", L"\"|Fehlt|\" \"|Hoch|\"", false},
      {L"USE_TRIGGER=\"0\" VALUE=\"10\"", L"\"|A|\" \"|x|\"", false},
      {L"USE_TRIGGER=\"0\" VALUE=\"10\" EQUAL=\"1\"", L"\"|A|\" \"|x|\"", true},
      {L"USE_TRIGGER=\"0\" VALUE=\"10\" GREATER=\"1\" LESS=\"1\"", L"\"|A|\" \"|x|\"", false},
      {L"USE_TRIGGER=\"0\" VALUE=\"0\" LESS=\"1\"", L"\"|B|\" \"|x|\" \"|A|\" \"|x|\"", true},
      {L"USE_TRIGGER=\"0\" VALUE=\"0\" LESS=\"1\" AND=\"1\"", L"\"|B|\" \"|x|\" \"|A|\" \"|x|\"",
       false},
      {L"USE_TRIGGER=\"0\" TAKE_VALUE_PARAM=\"1\" VALUE=\"10\" GREATER=\"1\"", L"\"|A|\" \"|x|\"",
       true},
  };
  // Set once for all cases, which works because a check changes no counter, as the end of the test
  // confirms.
  standardCounters(counters_);
  for (const Case& c : cases) {
    registry().clear();
    load(event(L"Check", L"CHECK_COUNTER", c.keys, c.pairs));
    // The bundle's "VALUE" (9) counts only with TAKE_VALUE_PARAM.
    EXPECT_EQ(call(L"Check", valued(9)), c.answer) << c.keys << L" " << c.pairs;
  }
  EXPECT_TRUE(counters_.take().empty());
}

TEST_F(TimeEventGameStateTest, UnlocksAreTestedAndChangedPerClass) {
  // "Levels" has one unlocked name. "Leer" exists but is empty, which is not the same as a class
  // that is missing.
  host_.classes = {{L"Levels", {L"L1"}}, {L"Leer", {}}};
  struct Check {
    const wchar_t* keys;
    const wchar_t* pairs;
    bool answer;
  };
  // INVERT asks for names that are not unlocked: L2 is not in "Levels" and L1 is not in "Leer", so
  // that pair list holds. With CREATE_IF the missing class is made first, and being empty it fails
  // the test instead of being passed over.
  const Check checks[] = {
      {L"", L"\"|Levels|\" \"|L1|\"", true},
      {L"", L"\"|Levels|\" \"|L1|\" \"|Levels|\" \"|L2|\"", false},
      {L"AND=\"0\"", L"\"|Levels|\" \"|L1|\" \"|Levels|\" \"|L2|\"", true},
      {L"INVERT=\"1\"", L"\"|Levels|\" \"|L2|\" \"|Leer|\" \"|L1|\"", true},
      {L"INVERT=\"1\"", L"\"|Levels|\" \"|L1|\"", false},
      // A class that does not exist is passed over; with none left the answer is "AND".
      {L"", L"\"|Fehlt|\" \"|L1|\"", true},
      {L"AND=\"0\"", L"\"|Fehlt|\" \"|L1|\"", false},
      {L"CREATE_IF=\"1\"", L"\"|Neu|\" \"|L1|\"", false},
  };
  for (const Check& c : checks) {
    registry().clear();
    load(event(L"Check", L"CHECK_UNLOCK", c.keys, c.pairs));
    EXPECT_EQ(call(L"Check"), c.answer) << c.keys << L" " << c.pairs;
  }
  // The check itself created the class. Asked with count(), because the index operator of a map
  // would add a missing key.
  EXPECT_EQ(host_.classes.count(L"Neu"), 1u);

  load(event(L"Open", L"SET_UNLOCK", L"", L"\"|Levels|\" \"|L2|\" \"|Fehlt|\" \"|L2|\" \"|odd|\"") +
       event(L"Close", L"SET_UNLOCK", L"UNLOCK=\"0\"", L"\"|Levels|\" \"|L1|\"") +
       event(L"FromBundle", L"SET_UNLOCK", L"TAKE_VALUE_PARAM=\"1\"", L"\"|Levels|\" \"|L2|\"") +
       event(L"Empty", L"SET_UNLOCK", L"MODE=\"1\"", L"\"|Levels|\" \"|x|\"") +
       event(L"Create", L"SET_UNLOCK", L"CREATE_IF=\"1\"", L"\"|Trophies|\" \"|Gold|\""));
  // These calls build on each other. "Open" adds L2 to L1, passing over the missing class and the
  // last name, which has no partner. "Close" then removes L1 and leaves L2.
  call(L"Open");
  call(L"Close");
  EXPECT_EQ(host_.classes[L"Levels"], (std::set<std::wstring>{L"L2"}));
  EXPECT_EQ(host_.classes.count(L"Fehlt"), 0u);
  // No bundle of the game carries a boolean "VALUE": the name is removed.
  call(L"FromBundle");
  EXPECT_TRUE(host_.classes[L"Levels"].empty());
  // Puts L2 back, so that "Empty" has something to clear. MODE 1 empties the whole class, although
  // the name in its pair is not in it.
  call(L"Open");
  call(L"Empty");
  EXPECT_TRUE(host_.classes[L"Levels"].empty());
  call(L"Create");
  EXPECT_EQ(host_.classes[L"Trophies"], (std::set<std::wstring>{L"Gold"}));
}

// LOAD_LEVEL without LEVEL asks for level 1.
TEST_F(TimeEventGameStateTest, LoadLevelAndTutorialsGoToTheGameAndNothingHappensWithoutIt) {
  load(event(L"Load", L"LOAD_LEVEL", L"LEVEL=\"3\"") + event(L"Default", L"LOAD_LEVEL") +
       event(L"Tut", L"SHOW_TUTORIAL", L"PAGE=\"Erste\"") +
       event(L"Set", L"SET_COUNTER", L"", texts({L"A"})) +
       event(L"Unlock", L"CHECK_UNLOCK", L"", texts({L"Levels", L"L1"})));
  call(L"Load");
  call(L"Default");
  call(L"Tut");
  EXPECT_EQ(host_.take(), (Lines{L"load 3", L"load 1", L"tutorial Erste 0 0"}));

  // From here on the events find neither host nor counters. The fixture's own objects still exist,
  // so their empty records show that no call reached them.
  TimeManagement::LevelHost::setInstance(nullptr);
  TimeManagement::LevelCounters::setInstance(nullptr);
  // Without the game these events still answer true, the unlock check included.
  for (const wchar_t* name : {L"Load", L"Tut", L"Set", L"Unlock"}) {
    EXPECT_TRUE(call(name)) << name;
  }
  EXPECT_TRUE(host_.take().empty());
  EXPECT_TRUE(counters_.take().empty());
}

}  // namespace
}  // namespace script_test
