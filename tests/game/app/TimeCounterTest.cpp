/*
 * Tests the level's counters: values kept within bounds that call events when they are handled and
 * when they lie in a trigger's range. The tests load counter text into the one registry, start it,
 * and change values; the registry's callEvent signal then reaches a recorder, whose list is
 * compared with the expected calls. Starting a counter already handles its value once, so the
 * recorder holds events before a test makes its first change. The registry is shared by the whole
 * process and is therefore emptied around each test.
 */
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/TimeCounter.h>
#include <game/app/TimeCounterManager.h>
#include <platform/win32/FileSystem.h>
#include <tests/support/ScratchDir.h>

namespace {

using TimeManagement::TimeCounter;
using TimeManagement::TimeCounterCall;
using TimeManagement::TimeCounterManager;

// Holds copies of the call's fields, because the call and its sender may be gone when the test
// compares them.
struct Seen {
  std::wstring event;
  std::wstring reason;
  std::wstring counter;
  float value;
};

// Stands in for the level's event manager: records every event the counters
// ask for and, when given, runs a reaction to it.
class EventRecorder : public sigslot::has_slots<> {
 public:
  // The registry outlives the recorder; has_slots takes the connection back when the recorder is
  // destroyed, so a later test does not call into a dead one.
  EventRecorder() {
    TimeCounterManager::getInstance()->callEvent.connect(this, &EventRecorder::on);
  }

  // The call is noted before the reaction runs. A reaction may set a counter and so enter this
  // method again, and the nested calls then stand after the one that caused them, in the order
  // they happened.
  void on(const TimeCounterCall& call) {
    seen.push_back({call.event, call.reason, call.counterName, call.value});
    EXPECT_EQ(call.sender->getName(), call.counterName);
    if (reaction) {
      reaction(call);
    }
  }

  // Counts since the list was last emptied, start events included, so callers that want one step's
  // share take the difference.
  int count(const std::wstring& reason) const {
    int n = 0;
    for (const Seen& s : seen) {
      n += s.reason == reason ? 1 : 0;
    }
    return n;
  }

  std::vector<Seen> seen;
  std::function<void(const TimeCounterCall&)> reaction;
};

class TimeCounterTest : public ::testing::Test {
 protected:
  void SetUp() override { registry_->clear(); }
  void TearDown() override { registry_->clear(); }

  // Loads a counter file's text into the registry.
  void load(const std::wstring& text) {
    // Loading adds to what the registry holds and starts nothing; a test that needs the start
    // events calls initAll afterwards.
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(text, 1));
    registry_->load(root);
  }
  // One counter with these attributes and children, loaded and started.
  TimeCounter& counter(const std::wstring& attributes, const std::wstring& children = L"") {
    // The name is fixed to "C", so a second call replaces the counter of the first. The reference
    // is good only while the registry keeps that counter, so it must not be used after a clear.
    load(L"<COUNTERS><COUNTER NAME=\"C\" " + attributes + L">" + children +
         L"</COUNTER></COUNTERS>");
    registry_->initAll();
    return *registry_->findCounter(L"C");
  }
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> result;
    for (const TimeCounter* c : registry_->getCounters()) {
      result.push_back(c->getName());
    }
    return result;
  }

  TimeCounterManager* registry_ = TimeCounterManager::getInstance();
  EventRecorder events_;
};

TEST_F(TimeCounterTest, KeepsTheValueWithinItsBounds) {
  struct Case {
    std::wstring attributes;
    float add;  // added after the start
    float set;  // then set
    float started, added, expected;
  };
  // Limits hold at the start too: 150 with a maximum of 100 starts at 100, and 100 - 30 gives 70.
  // When the minimum lies above the maximum the minimum wins, so 7 and 20 both become 10. Setting
  // NaN leaves the 5 in place. 1e39 is too large for a float and reads as infinity; adding minus
  // infinity to it would give NaN, so the value stays, and 2 can still be set afterwards.
  const Case cases[] = {
      {L"", 1e30f, -3e38f, 0, 1e30f, -3e38f},
      {L"STARTVALUE=\"150\" MAX=\"100\"", -30, 250, 100, 70, 100},
      {L"MIN=\"10\" MAX=\"5\" STARTVALUE=\"7\"", 0, 20, 10, 10, 10},
      {L"MIN=\"0\" MAX=\"100\" STARTVALUE=\"80\"", 30, -1, 80, 100, 0},
      {L"STARTVALUE=\"5\"", 0, NAN, 5, 5, 5},
      {L"MAX=\"1e39\" MIN=\"-1e39\" STARTVALUE=\"1e39\"", -INFINITY, 2, INFINITY, INFINITY, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "attributes " << std::string(c.attributes.begin(), c.attributes.end()));
    TimeCounter& counter = this->counter(c.attributes);
    EXPECT_EQ(counter.getValue(), c.started);
    counter.addValue(c.add);
    EXPECT_EQ(counter.getValue(), c.added);
    counter.setValue(c.set);
    EXPECT_EQ(counter.getValue(), c.expected);
    registry_->clear();
  }
}

TEST_F(TimeCounterTest, EveryChangeRunsTheChangeEventThenTheTriggers) {
  TimeCounter& score = counter(L"STARTVALUE=\"5\" ON_CHANGE_EVENT=\"Shown\"",
                               L"<TRIGGER MIN=\"0\" MAX=\"10\" EVENT=\"Low\"/>"
                               L"<TRIGGER MIN=\"20\" EVENT=\"High\"/>");
  score.addValue(0.0f);  // the same value, handled again
  score.setValue(25.0f);
  // The first pair comes from the start at 5, the second from adding 0. At 25 the value has left
  // "Low", and "High" without a MAX is open upwards.
  const std::vector<Seen> expected = {
      {L"Shown", L"CHANGED", L"C", 5},  {L"Low", L"TRIGGERED", L"C", 5},
      {L"Shown", L"CHANGED", L"C", 5},  {L"Low", L"TRIGGERED", L"C", 5},
      {L"Shown", L"CHANGED", L"C", 25}, {L"High", L"TRIGGERED", L"C", 25},
  };
  ASSERT_EQ(events_.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events_.seen[i].event, expected[i].event);
    EXPECT_EQ(events_.seen[i].reason, expected[i].reason);
    EXPECT_EQ(events_.seen[i].counter, expected[i].counter);
    EXPECT_EQ(events_.seen[i].value, expected[i].value);
  }
}

TEST_F(TimeCounterTest, TriggersFireUpToTheirCountUntilTheValueLeavesTheRange) {
  struct Case {
    std::wstring trigger;
    std::vector<float> values;  // set one after the other, after a start at 0
    std::vector<int> fires;     // TRIGGERED per set
  };
  // The count starts anew once the value leaves the range. With a count of 1, the second 10 is
  // silent, 11 lies outside, and the next 10 fires again. With a count of 2, the values 1 and 2
  // fire, 3 does not, 6 resets, and 4 fires. A missing count and -1 both set no limit, while 0
  // keeps the trigger silent even after the value has left and come back.
  const Case cases[] = {
      {L"MIN=\"10\" MAX=\"10\" MAX_TRIGGERCOUNT=\"1\"", {10, 10, 11, 10}, {1, 0, 0, 1}},
      {L"MIN=\"1\" MAX=\"5\"", {1, 2, 3, 5}, {1, 1, 1, 1}},
      {L"MIN=\"1\" MAX=\"5\" MAX_TRIGGERCOUNT=\"-1\"", {1, 1, 1}, {1, 1, 1}},
      {L"MIN=\"1\" MAX=\"5\" MAX_TRIGGERCOUNT=\"0\"", {1, 2, 0, 3}, {0, 0, 0, 0}},
      {L"MIN=\"1\" MAX=\"5\" MAX_TRIGGERCOUNT=\"2\"", {1, 2, 3, 6, 4}, {1, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trigger.begin(), c.trigger.end()));
    TimeCounter& counter = this->counter(L"", L"<TRIGGER EVENT=\"T\" " + c.trigger + L"/>");
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // The recorder is not emptied between cases, so only the growth belongs to this set.
      const int before = events_.count(L"TRIGGERED");
      counter.setValue(c.values[i]);
      EXPECT_EQ(events_.count(L"TRIGGERED") - before, c.fires[i]) << "set " << c.values[i];
    }
    registry_->clear();
  }
}

TEST_F(TimeCounterTest, FindsTriggersByName) {
  TimeCounter& counter = this->counter(L"STARTVALUE=\"3\"",
                                       L"<TRIGGER NAME=\"Low\" MAX=\"5\" MAX_TRIGGERCOUNT=\"0\"/>"
                                       L"<TRIGGER NAME=\"High\" MIN=\"50\"/>"
                                       L"<TRIGGER NAME=\"Low\" MIN=\"100\"/>");
  // The first of a name counts; the fire count plays no part.
  EXPECT_TRUE(counter.isInTrigger(L"Low"));
  EXPECT_FALSE(counter.isInTrigger(L"High"));
  EXPECT_FALSE(counter.isInTrigger(L"None"));
  ASSERT_NE(counter.findTrigger(L"High"), nullptr);
  EXPECT_EQ(counter.findTrigger(L"High")->minimum, 50.0f);
  // A trigger without MAX gets the largest float as its upper end, not a special mark.
  EXPECT_EQ(counter.findTrigger(L"High")->maximum, FLT_MAX);
  EXPECT_EQ(counter.findTrigger(L"Low")->maxFireCount, 0u);
  EXPECT_EQ(counter.findTrigger(L"None"), nullptr);
}

TEST_F(TimeCounterTest, StartingRunsTheInRangeTriggersOfEveryCounter) {
  // Only A fires, as 4 lies below 5 and 9 does not. The root element is called "C" here and
  // "COUNTERS" elsewhere; its name plays no part.
  load(
      L"<C><COUNTER NAME=\"A\" STARTVALUE=\"4\"><TRIGGER MAX=\"5\" EVENT=\"AStart\"/></COUNTER>"
      L"<COUNTER NAME=\"B\" STARTVALUE=\"9\"><TRIGGER MAX=\"5\" EVENT=\"BStart\"/></COUNTER></C>");
  EXPECT_TRUE(events_.seen.empty());  // nothing runs while the file is read
  registry_->initAll();
  ASSERT_EQ(events_.seen.size(), 1u);
  EXPECT_EQ(events_.seen[0].event, L"AStart");
}

TEST_F(TimeCounterTest, ALaterCounterOfTheSameNameReplacesTheEarlier) {
  // The replacement goes to the end of the order instead of taking the old place, so A, B, A
  // leaves B, A. The same holds across two loads.
  load(
      L"<C><COUNTER NAME=\"A\" MAX=\"1\"/><COUNTER NAME=\"B\"/><COUNTER NAME=\"A\" "
      L"MAX=\"2\"/></C>");
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"B", L"A"}));
  EXPECT_EQ(registry_->findCounter(L"A")->getMaximum(), 2.0f);
  load(L"<C><COUNTER NAME=\"B\" MAX=\"3\"/></C>");
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_EQ(registry_->findCounter(L"B")->getMaximum(), 3.0f);
}

TEST_F(TimeCounterTest, IncludedFilesAreReadFirstAndCyclesEnd) {
  testing_support::ScratchDir dir;
  const auto file = [&](const std::string& name) {
    return platform::win32::toWindowsPath(dir / name);
  };
  const auto write = [&](const std::string& name, const std::wstring& text) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(text, 1));
    ASSERT_TRUE(node.save(file(name), true));
  };
  // base.cnt includes more.cnt, which includes base.cnt again and itself.
  write("base.cnt", L"<C><COUNTER NAME=\"Base\"/><COUNTER_FILE FILE=\"" + file("more.cnt") +
                        L"\"/><COUNTER NAME=\"Shared\" MAX=\"1\"/></C>");
  write("more.cnt", L"<C><COUNTER_FILE FILE=\"" + file("BASE.CNT") + L"\"/><COUNTER_FILE FILE=\"" +
                        file("more.cnt") + L"\"/><COUNTER NAME=\"More\"/></C>");
  // Reading goes down to more.cnt first, which adds "More"; then base.cnt adds "Base" and "Shared"
  // with 1, and last this text's own "Shared" with 2 replaces that one, although it stands before
  // the includes. A missing file and an include without FILE add nothing. The way back is spelled
  // BASE.CNT, so the cycle has to end for that spelling too.
  load(L"<C><COUNTER NAME=\"Shared\" MAX=\"2\"/><COUNTER_FILE FILE=\"" + file("base.cnt") +
       L"\"/><COUNTER_FILE FILE=\"" + file("missing.cnt") + L"\"/><COUNTER_FILE/></C>");
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"More", L"Base", L"Shared"}));
  EXPECT_EQ(registry_->findCounter(L"Shared")->getMaximum(), 2.0f);
}

TEST_F(TimeCounterTest, AnEventMayChangeOrDropTheCounterItRunsFor) {
  TimeCounter& counter = this->counter(L"ON_CHANGE_EVENT=\"Changed\"",
                                       L"<TRIGGER MIN=\"1\" MAX=\"1\" EVENT=\"One\"/>"
                                       L"<TRIGGER MIN=\"2\" MAX=\"2\" EVENT=\"Two\"/>");
  // Drops the change event of the start at 0, which would otherwise stand first in the order
  // below.
  events_.seen.clear();
  // The first trigger's event sets the counter to 2: its own handling runs
  // at once, then the outer handling goes on with the second trigger.
  events_.reaction = [&](const TimeCounterCall& call) {
    if (call.event == L"One") {
      counter.setValue(2.0f);
    }
  };
  counter.setValue(1.0f);
  std::vector<std::wstring> order;
  for (const Seen& s : events_.seen) {
    order.push_back(s.event);
  }
  // "Two" comes twice: once from the nested handling, and once from the outer one, which tests its
  // second trigger against the current value 2 and not against the 1 it began with.
  EXPECT_EQ(order, (std::vector<std::wstring>{L"Changed", L"One", L"Changed", L"Two", L"Two"}));

  // Emptying the registry from the change event leaves the counter alive
  // until its triggers are done.
  events_.reaction = [&](const TimeCounterCall& call) {
    if (call.reason == L"CHANGED") {
      registry_->clear();
    }
  };
  events_.seen.clear();
  counter.setValue(2.0f);
  EXPECT_TRUE(registry_->getCounters().empty());
  ASSERT_EQ(events_.seen.size(), 2u);
  // The recorder asks this call's sender for its name after the registry was emptied, so the
  // counter has to live until here. Beyond this the reference must not be used.
  EXPECT_EQ(events_.seen[1].event, L"Two");
}

// The level scripting sees the registry only as LevelCounters: the same
// counters, by name, with the same clamping, change events and triggers.
TEST_F(TimeCounterTest, TheScriptingReachesTheCountersThroughLevelCounters) {
  TimeManagement::LevelCounters* counters = TimeManagement::LevelCounters::getInstance();
  ASSERT_EQ(counters, registry_);
  counter(L"MIN=\"0\" MAX=\"100\" STARTVALUE=\"40\" ON_CHANGE_EVENT=\"Shown\"",
          L"<TRIGGER NAME=\"High\" MIN=\"50\" MAX=\"90\"/>");
  EXPECT_EQ(counters->getValue(L"C"), 40.0f);
  EXPECT_FALSE(counters->isInTrigger(L"C", L"High"));
  EXPECT_TRUE(counters->addValue(L"C", 20.0f));
  EXPECT_TRUE(counters->isInTrigger(L"C", L"High"));
  EXPECT_TRUE(counters->setValue(L"C", 500.0f));
  EXPECT_EQ(counters->getValue(L"C"), 100.0f);
  // Start, add and set make three. The set to 500 counts once, with the clamped 100. The count is
  // taken before the calls with unknown names.
  EXPECT_EQ(events_.count(L"CHANGED"), 3);
  const auto range = counters->findTrigger(L"C", L"High");
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->minimum, 50.0f);
  EXPECT_EQ(range->maximum, 90.0f);
  // Names nobody has change nothing.
  EXPECT_FALSE(counters->getValue(L"D").has_value());
  EXPECT_FALSE(counters->setValue(L"D", 1.0f));
  // Names are compared with their case, so "c" does not find "C".
  EXPECT_FALSE(counters->addValue(L"c", 1.0f));
  EXPECT_FALSE(counters->findTrigger(L"C", L"Low").has_value());
  EXPECT_FALSE(counters->isInTrigger(L"D", L"High"));
}

}  // namespace
