// The events that run other events: combinations, timers, repeating events,
// branches and first choices.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <game/script/TimeEventFireEvent.h>
#include <game/script/TimeEventTimer.h>

namespace script_test {
namespace {

using TimeEventFlowTest = ScriptTest;

// STATIC events only give an answer: true by default, false with RETURN 0. They leave no line in
// the counters, so the lines expected below come from probes.
const std::wstring kTrue = event(L"True", L"STATIC");
const std::wstring kFalse = event(L"False", L"STATIC", L"RETURN=\"0\"");

// An empty combination answers with the neutral value of its operator: true for and, false for or.
// A missing child does not spoil an "or" that has a true one.
TEST_F(TimeEventFlowTest, CombinationsAskEveryChildAndCombineWithAndOrOr) {
  load(kTrue + kFalse + probe(L"P") + event(L"Empty", L"COMBINATION") +
       event(L"EmptyOr", L"COMBINATION", L"AND=\"0\"") +
       event(L"And", L"COMBINATION", L"", texts({L"True", L"False", L"P"})) +
       event(L"Or", L"COMBINATION", L"AND=\"0\"", texts({L"False", L"True", L"Missing"})) +
       event(L"Holds", L"COMBINATION", L"", texts({L"True", L"And", L"P"})));
  struct Case {
    const wchar_t* name;
    bool check;
  };
  const Case cases[] = {
      {L"Empty", true}, {L"EmptyOr", false}, {L"And", false}, {L"Or", true}, {L"Holds", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeEventManager::checkEvent(c.name, TimeEventParams()), c.check) << c.name;
  }
  // Asking the checks must not have run a probe, even though "And" and "Holds" both contain one.
  EXPECT_TRUE(counters_.take().empty());
  // Executing runs the children without their checks: "And" fails its check
  // but its probe runs when a parent executes it.
  TimeEvent* holds = registry().findEvent(L"Holds");
  // "Holds" runs "True", "And" and "P", and "And" in turn runs "True", "False" and "P", which
  // makes two probe lines. The false answer of "False" passes up through both combinations but
  // does not keep the children after it from running.
  EXPECT_FALSE(TimeEvent::runExecute(*holds, valued(1)));
  EXPECT_EQ(counters_.take(), (Lines{L"add P 1", L"add P 1"}));
}

TEST_F(TimeEventFlowTest, TimerRunsFireOnceTheirDelayHasPassedNewestFirst) {
  load(probe(L"P") + event(L"Three", L"TIMER", L"TIMER=\"3\"", texts({L"P"})) +
       event(L"Value", L"TIMER", L"TAKE_VALUE=\"1\"", texts({L"P"})) +
       event(L"One", L"TIMER", L"TIMER=\"1\" MAX_PARALLEL=\"1\"", texts({L"P"})) +
       event(L"Range", L"TIMER", L"TIMER=\"2 4\"", texts({L"P"})));
  // Three steps of 1.0 use up the delay of 3 exactly, so a run is due as soon as nothing remains,
  // not one step later. The bundle waits with the run: the probe still reports 7.
  EXPECT_TRUE(call(L"Three", valued(7)));
  step(1.0);
  step(1.0);
  EXPECT_TRUE(counters_.take().empty());
  step(1.0);
  EXPECT_EQ(counters_.take(), (Lines{L"add P 7"}));

  // Delays from the bundle; both due in the same step, the newest first.
  call(L"Value", valued(0.5f));
  // The number that sets the delay also reaches the probe, so the reported values tell the three
  // runs apart.
  call(L"Value", valued(0.25f));
  call(L"Value");  // no "VALUE": due at the next step
  step(1.0);
  EXPECT_EQ(counters_.take(), (Lines{L"add P 0", L"add P 0.25", L"add P 0.5"}));

  EXPECT_TRUE(call(L"One"));
  // With MAX_PARALLEL 1 a second call is refused while the first run is pending. It neither
  // replaces that run nor queues behind it, so one run is left.
  EXPECT_FALSE(call(L"One"));
  auto* one = dynamic_cast<TimeManagement::TimeEventTimer*>(registry().findEvent(L"One"));
  EXPECT_EQ(one->getPendingRuns().size(), 1u);

  auto* range = dynamic_cast<TimeManagement::TimeEventTimer*>(registry().findEvent(L"Range"));
  for (int i = 0; i < 5; ++i) {
    call(L"Range");
  }
  // No step lies between the calls and this loop, so what remains is still the full delay drawn
  // from the range 2 to 4.
  for (const auto& run : range->getPendingRuns()) {
    EXPECT_GE(run.remaining, 2.0);
    EXPECT_LE(run.remaining, 4.0);
  }
}

TEST_F(TimeEventFlowTest, FireEventsRunTheirChildrenEveryStepWhileActive) {
  load(probe(L"P") + event(L"Fire", L"FIRE_EVENT", L"", texts({L"P"})) +
       event(L"Started", L"FIRE_EVENT", L"ACTIVE=\"1\"", texts({L"P"})) +
       event(L"Toggle", L"START_STOP_FIRE_EVENT", L"", list(L"EVENTS", {L"Fire", L"P", L"Nope"})) +
       event(L"Stop", L"START_STOP_FIRE_EVENT", L"MODE=\"-1\"",
             list(L"EVENTS", {L"Started", L"Fire"})) +
       event(L"Start", L"START_STOP_FIRE_EVENT", L"MODE=\"1\"", list(L"EVENTS", {L"Fire"})));
  // Gives null if "Fire" is missing or of another type.
  const auto fire = [] {
    return dynamic_cast<TimeManagement::TimeEventFireEvent*>(registry().findEvent(L"Fire"));
  };
  // Only "Started" is active after loading, hence a single line. With no bundle of its own, the
  // probe gets the step time, 0.5, as its "VALUE".
  step(0.5);
  EXPECT_EQ(counters_.take(), (Lines{L"add P 0.5"}));
  // Switches "Started" off for the rest of the test, so that later lines can come only from
  // "Fire".
  call(L"Stop");

  // Switched on with a bundle holding a "VALUE": that hides the step time.
  EXPECT_TRUE(call(L"Fire", valued(7)));
  step(0.5);
  EXPECT_EQ(counters_.take(), (Lines{L"add P 7"}));
  // Switching from outside keeps that bundle.
  call(L"Stop");
  // A step while stopped adds nothing: the single line taken below belongs to the step after
  // "Start".
  step(0.5);
  call(L"Start");
  step(0.5);
  EXPECT_EQ(counters_.take(), (Lines{L"add P 7"}));
  // Executed again it switches off.
  EXPECT_TRUE(call(L"Fire"));
  EXPECT_FALSE(fire()->isActive());
  step(0.5);
  EXPECT_TRUE(counters_.take().empty());

  struct Case {
    const wchar_t* name;
    bool active;
  };
  // The order matters, as each case starts from the state the one before left, beginning with
  // inactive. "Toggle" flips the state and passes over "P" and "Nope", which are no fire events.
  // MODE 1 and -1 set it, so repeating them changes nothing.
  const Case cases[] = {{L"Toggle", true}, {L"Toggle", false}, {L"Start", true},
                        {L"Start", true},  {L"Stop", false},   {L"Stop", false}};
  for (const Case& c : cases) {
    call(c.name);
    EXPECT_EQ(fire()->isActive(), c.active) << c.name;
  }
}

// With no IF list the condition is the neutral value again: "NoIf" takes THEN, "NoIfOr" takes
// ELSE. DO_FIRST passes over "Missing" and "False", runs "Q" and never gets to "P".
TEST_F(TimeEventFlowTest, BranchesAndFirstChoicesRunOnlyEventsWhoseChecksHold) {
  load(kTrue + kFalse + probe(L"P") + probe(L"Q") +
       event(L"NoIf", L"IF_THEN_ELSE", L"", list(L"THEN", {L"P"}) + list(L"ELSE", {L"Q"})) +
       event(L"NoIfOr", L"IF_THEN_ELSE", L"AND=\"0\"",
             list(L"THEN", {L"P"}) + list(L"ELSE", {L"Q"})) +
       event(L"IfFalse", L"IF_THEN_ELSE", L"",
             list(L"IF", {L"True", L"False"}) + list(L"THEN", {L"P"}) + list(L"ELSE", {L"Q"})) +
       event(L"Stops", L"IF_THEN_ELSE", L"", list(L"THEN", {L"P", L"False", L"Q"})) +
       event(L"First", L"DO_FIRST", L"", texts({L"Missing", L"False", L"Q", L"P"})) +
       event(L"None", L"DO_FIRST", L"", texts({L"False"})));
  struct Case {
    const wchar_t* name;
    // What executing returns. "Stops" runs "P", then meets "False", so it answers false and leaves
    // out "Q", unlike a combination, which carries on.
    bool answer;
    Lines ran;
  };
  const Case cases[] = {
      {L"NoIf", true, {L"add P 0"}},    {L"NoIfOr", true, {L"add Q 0"}},
      {L"IfFalse", true, {L"add Q 0"}}, {L"Stops", false, {L"add P 0"}},
      {L"First", true, {L"add Q 0"}},   {L"None", false, {}},
  };
  // Executed directly: a call would stop at "Stops"' check, which asks the
  // branch's checks first.
  for (const Case& c : cases) {
    EXPECT_EQ(TimeEvent::runExecute(*registry().findEvent(c.name), TimeEventParams()), c.answer)
        << c.name;
    EXPECT_EQ(counters_.take(), c.ran) << c.name;
  }
  // Through a call not even "P" runs, because "False" already fails the check of the branch.
  EXPECT_FALSE(call(L"Stops"));
  EXPECT_TRUE(counters_.take().empty());
}

}  // namespace
}  // namespace script_test
