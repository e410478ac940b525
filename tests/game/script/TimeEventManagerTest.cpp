// The event registry: the events file with its includes and init list,
// calls by name, the level step, and scripts whose events reach themselves.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <platform/win32/FileSystem.h>

namespace script_test {
namespace {

using TimeEventManagerTest = ScriptTest;

// A tree of combinations `levels` deep whose every node names the next
// level twenty times, over a false leaf.
std::wstring wide(const std::wstring& name, int levels) {
  if (levels == 0) {
    return event(name, L"STATIC", L"RETURN=\"0\"");
  }
  const std::wstring child = name + L"x";
  std::wstring children;
  for (int i = 0; i < 20; ++i) {
    children += L"\"|" + child + L"|\" ";
  }
  return event(name, L"COMBINATION", L"AND=\"0\"", children) + wide(child, levels - 1);
}

TEST_F(TimeEventManagerTest, IncludedFilesComeFirstAndALaterNameReplacesAndMovesToTheEnd) {
  const auto file = [&](const std::string& name) {
    return platform::win32::toWindowsPath(folder_ / name);
  };
  const auto write = [&](const std::string& name, const std::wstring& events) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(eventsFile(events), 1));
    ASSERT_TRUE(node.save(file(name), true));
  };
  // shared.ev includes itself and, under another spelling, the file that
  // includes it.
  write("shared.ev", L"<EVENT_FILE FILE=\"" + file("shared.ev") + L"\"/><EVENT_FILE FILE=\"" +
                         file("MORE.EV") + L"\"/>" + event(L"A", L"STATIC") +
                         event(L"Shared", L"STATIC") + list(L"ON_INIT_EVENTS", {L"A"}));
  write("more.ev",
        L"<EVENT_FILE FILE=\"" + file("shared.ev") + L"\"/>" + event(L"More", L"STATIC"));
  load(event(L"Shared", L"COMBINATION") + L"<EVENT_FILE FILE=\"" + file("more.ev") +
       L"\"/><EVENT_FILE FILE=\"" + file("missing.ev") + L"\"/><EVENT_FILE/>" +
       event(L"B", L"STATIC") + event(L"A", L"TIMER") + list(L"ON_INIT_EVENTS", {L"B"}));

  EXPECT_EQ(names(), (Lines{L"More:STATIC", L"Shared:COMBINATION", L"B:STATIC", L"A:TIMER"}));
  EXPECT_EQ(registry().getInitEvents(), (Lines{L"A", L"B"}));
  EXPECT_NE(log().find("skipped: it includes itself"), std::string::npos);
}

TEST_F(TimeEventManagerTest, InitEventsRunInOrderAsOftenAsListedFromTheFirstListOnly) {
  load(probe(L"P") + probe(L"Q") + list(L"ON_INIT_EVENTS", {L"P", L"Missing", L"Q", L"P"}) +
       list(L"ON_INIT_EVENTS", {L"Q"}));
  registry().runInitEvents();
  EXPECT_EQ(counters_.take(), (Lines{L"add P 0", L"add Q 0", L"add P 0"}));
}

TEST_F(TimeEventManagerTest, ACallAsksTheCheckFirstAndRunsTheActionOnlyWhenItHolds) {
  load(probe(L"P") + event(L"Untyped", L"") + L"<EVENT NAME=\"NoType\"/>" +
       event(L"Unknown", L"COMBINATIONS") + event(L"False", L"STATIC", L"RETURN=\"0\"") +
       event(L"FailsItsCheck", L"COMBINATION", L"", texts({L"P", L"False"})));
  struct Case {
    const wchar_t* name;
    bool answer;
  };
  const Case cases[] = {
      {L"P", true},       {L"Missing", false}, {L"NoType", true},
      {L"Untyped", true}, {L"Unknown", true},  {L"FailsItsCheck", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.name), c.answer) << c.name;
  }
  // Only the probe itself ran: the combination's children did not.
  EXPECT_EQ(counters_.take(), (Lines{L"add P 0"}));
  EXPECT_TRUE(TimeEventManager::checkEvent(L"P", TimeEventParams()));
  EXPECT_FALSE(TimeEventManager::checkEvent(L"Missing", TimeEventParams()));
  EXPECT_TRUE(counters_.take().empty());

  EXPECT_NE(log().find("\"Unknown\" of TYPE \"COMBINATIONS\" does nothing"), std::string::npos);
}

TEST_F(TimeEventManagerTest, EventsThatReachThemselvesStopAtTheDepthBoundWithALogLine) {
  // Each run of "Twice" runs itself twice: unbounded it would never end.
  // "Wide" nests only five deep, but runs 20^5 events.
  load(event(L"Loop", L"COMBINATION", L"", texts({L"Loop"})) +
       event(L"Twice", L"COMBINATION", L"", texts({L"Twice", L"Twice"})) +
       event(L"Branch", L"IF_THEN_ELSE", L"", list(L"THEN", {L"P", L"Branch"})) + probe(L"P") +
       event(L"Ping", L"DO_FIRST", L"", texts({L"Pong"})) +
       event(L"Pong", L"DO_FIRST", L"", texts({L"Ping"})) + wide(L"Wide", 5));
  for (const wchar_t* name : {L"Loop", L"Twice", L"Ping", L"Branch", L"Wide"}) {
    EXPECT_FALSE(call(name)) << name;
  }
  // The branch's check never ended, so it ran nothing.
  EXPECT_TRUE(counters_.take().empty());
  EXPECT_NE(log().find("\"Loop\" nests calls deeper than 64"), std::string::npos);
  EXPECT_NE(log().find("makes its chain run more than 100000 events"), std::string::npos);
  // A chain that stopped leaves later calls alone.
  EXPECT_TRUE(call(L"P"));
}

TEST_F(TimeEventManagerTest, AStepAdvancesEveryEventAndStopsWhenAnEventClearsTheLevel) {
  load(event(L"First", L"FIRE_EVENT", L"ACTIVE=\"1\"", texts({L"P"})) + probe(L"P") +
       event(L"Clear", L"FIRE_EVENT", L"ACTIVE=\"1\"", texts({L"Load"})) +
       event(L"Load", L"LOAD_LEVEL", L"LEVEL=\"2\"") +
       event(L"Late", L"FIRE_EVENT", L"ACTIVE=\"1\"", texts({L"Q"})) + probe(L"Q"));
  host_.onLoad = [] { registry().clear(); };
  step(0.25);
  EXPECT_EQ(counters_.take(), (Lines{L"add P 0.25"}));
  EXPECT_EQ(host_.take(), (Lines{L"load 2"}));
  EXPECT_TRUE(registry().getEvents().empty());
}

TEST_F(TimeEventManagerTest, AnEventMayClearTheLevelThatHoldsIt) {
  load(event(L"Load", L"LOAD_LEVEL", L"LEVEL=\"4\"") + probe(L"After") +
       event(L"Both", L"COMBINATION", L"", texts({L"Load", L"After"})) +
       list(L"ON_INIT_EVENTS", {L"Both", L"Both"}));
  host_.onLoad = [] { registry().clear(); };
  registry().runInitEvents();
  // The combination goes on with its list, whose names no longer find
  // anything; the init round ends with the level.
  EXPECT_EQ(host_.take(), (Lines{L"load 4"}));
  EXPECT_TRUE(counters_.take().empty());
}

}  // namespace
}  // namespace script_test
