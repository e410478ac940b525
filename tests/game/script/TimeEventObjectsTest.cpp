// The events that act on level objects, and the target selection they share.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeLevelScriptBinding.h>
#include <platform/crt/Rand.h>

namespace script_test {
namespace {

using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;

// The level's objects: A (at 10 20, keyframes "Start" and "Ziel", tints, its
// mark events and user event probed) with sub-objects A1 and A2; B at 100
// 200; Haus1 and Tuer2, whose names hold digits; the template "Kiste".
constexpr wchar_t kObjects[] =
    L"<OBJECTS><VORLAGEN>"
    L"<RENDER_OBJECT NAME=\"Kiste\"><LOCATION NAME=\"S\" POSITION=\"7 8\" SIZE=\"1 1\"/>"
    L"<EVENT TYPE=\"ON_INIT\" EVENT_NAME=\"KisteInit\"/></RENDER_OBJECT>"
    L"</VORLAGEN><OBJEKTE>"
    L"<RENDER_OBJECT NAME=\"A\" ACTUAL_LOCATION=\"Start\">"
    L"<LOCATION NAME=\"Start\" POSITION=\"10 20\" SIZE=\"30 40\"/>"
    L"<LOCATION NAME=\"Ziel\" POSITION=\"50 60\" SIZE=\"30 40\"/>"
    L"<COLOR NAME=\"Rot\" COLOR=\"FFFF0000\"/><COLOR NAME=\"Blau\" COLOR=\"FF0000FF\"/>"
    L"<EVENT TYPE=\"ON_MARK\" EVENT_NAME=\"Marked\"/>"
    L"<EVENT TYPE=\"ON_UNMARK\" EVENT_NAME=\"Unmarked\"/>"
    L"<EVENT TYPE=\"USER_EVENT1\" EVENT_NAME=\"User\"/>"
    L"<RENDER_OBJECT NAME=\"A1\"/><RENDER_OBJECT NAME=\"A2\"/>"
    L"</RENDER_OBJECT>"
    L"<RENDER_OBJECT NAME=\"B\" ACTUAL_LOCATION=\"P\">"
    L"<LOCATION NAME=\"P\" POSITION=\"100 200\" SIZE=\"5 6\" ROTATION=\"90\"/></RENDER_OBJECT>"
    L"<RENDER_OBJECT NAME=\"Haus1\"/><RENDER_OBJECT NAME=\"Tuer2\"/>"
    L"</OBJEKTE></OBJECTS>";

// Lets script events act on the small level in kObjects and checks what became of its objects. A
// test loads its events, picks the source object with from, fires the events with call and reads
// the result back from the object manager, or from the counters and the host, which record what
// probes and level or tutorial events did. The object manager is one shared instance, so it is
// emptied before the level is loaded and again before the base fixture goes down.
class TimeEventObjectsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    objects().clear();
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(kObjects, 1));
    objects().load(root);
    // A fixed seed makes the drawn values the same in each run, which the test with 50 draws
    // relies on.
    platform::crt::srand(1);
  }
  void TearDown() override {
    objects().clear();
    ScriptTest::TearDown();
  }

  static TimeRenderObjectManager& objects() { return *TimeRenderObjectManager::getInstance(); }
  // The name must exist in the level, at the top or as a sub-object, because the result is a
  // reference.
  static TimeRenderObject& object(const std::wstring& name) {
    TimeRenderObject* found = objects().findObject(name);
    EXPECT_NE(found, nullptr) << "no object";
    return *found;
  }
  // A bundle whose source is `source` (none for an empty name).
  static TimeEventParams from(const std::wstring& source) {
    return TimeEventParams(source.empty() ? nullptr : &object(source));
  }
  static Lines namesOf(const std::vector<TimeRenderObject*>& list) {
    Lines names;
    for (const TimeRenderObject* o : list) {
      names.push_back(o->getName());
    }
    return names;
  }
  static Lines topLevel() { return namesOf(objects().getObjects()); }
  static D3DXVECTOR2 at(const std::wstring& name) {
    return object(name).getLocation(true).position;
  }

  // As a member it is built before SetUp loads the objects and goes only after TearDown has
  // cleared them.
  TimeManagement::TimeLevelScriptBinding script_;
};

TEST_F(TimeEventObjectsTest, TargetsComeFromNumberedParametersThenTheSourceThenTheNameList) {
  struct Case {
    const wchar_t* keys;
    Lines targets;
  };
  // The mode is a sum: 1 takes the name list, 2 the numbered parameters, 4 the source. The mask is
  // read from the right, so "110" leaves out PARAM_0 and takes PARAM_1 and PARAM_2, which are A1
  // and A2. Mode 7 with "101" gives A and A2, then the source B, then Haus1 and A1. Mode 0 selects
  // nothing, whatever the mask says, and the unknown name "Nobody" is passed over.
  const Case cases[] = {
      {L"OBJECT_MODE=\"2\" PARAMS_TO_USE=\"110\"", {L"A1", L"A2"}},
      {L"OBJECT_MODE=\"0\" PARAMS_TO_USE=\"111\"", {}},
      {L"OBJECT_MODE=\"7\" PARAMS_TO_USE=\"101\"", {L"A", L"A2", L"B", L"Haus1", L"A1"}},
      {L"OBJECT_MODE=\"6\" PARAMS_TO_USE=\"1\"", {L"A", L"B"}},
      {L"OBJECT_MODE=\"1\" PARAMS_TO_USE=\"1\"", {L"Haus1", L"A1"}},
      // Reading the mask stops at the first other digit: "12" is "1".
      {L"OBJECT_MODE=\"2\" PARAMS_TO_USE=\"12\"", {L"A"}},
  };
  TimeEventParams params = from(L"B");
  params.addObject(&object(L"A"), L"PARAM_0");
  params.addObject(&object(L"A1"), L"PARAM_1");
  params.addObject(&object(L"A2"), L"PARAM_2");
  params.addObject(&object(L"B"), L"PARAM_0");  // hidden by the first PARAM_0
  for (const Case& c : cases) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(
        event(L"E", L"STATIC", c.keys, list(L"OBJECT_LIST", {L"Haus1", L"Nobody", L"A1"})), 1));
    // The event is built straight from its node, without the registry, so that its parsed mode,
    // mask and list can be handed to selectTargets directly.
    const Zelvo::Retained<TimeEvent> made =
        Zelvo::Retained<TimeEvent>::adopt(TimeEventManager::createEvent(node));
    EXPECT_EQ(namesOf(TimeEvent::selectTargets(params, made->getObjectMode(),
                                               made->getParamsToUse(), &made->getObjectList())),
              c.targets)
        << c.keys;
  }
  // A bundle without source still has its "SRC" entry, which selects nothing.
  EXPECT_TRUE(TimeEvent::selectTargets(TimeEventParams(), 4, 0, nullptr).empty());
}

TEST_F(TimeEventObjectsTest, AddRemoveAttachesTheNamedObjectToTheSource) {
  // The source is the parent and OBJECT names the child. REVERSE swaps the two roles, and REMOVE
  // detaches instead of attaching. Without OBJECT the event changes nothing but still answers
  // true.
  load(event(L"NoChild", L"ADDREMOVE") + event(L"Attach", L"ADDREMOVE", L"OBJECT=\"Haus1\"") +
       event(L"Swap", L"ADDREMOVE", L"OBJECT=\"Tuer2\" REVERSE=\"1\"") +
       event(L"Detach", L"ADDREMOVE", L"OBJECT=\"Haus1\" REMOVE=\"1\""));
  EXPECT_TRUE(call(L"NoChild", from(L"B")));
  EXPECT_EQ(namesOf(object(L"B").getSubs()), Lines{});
  call(L"Attach", from(L"B"));
  call(L"Swap", from(L"B"));
  // B keeps its own child although the swapped call has just made B a child of Tuer2.
  EXPECT_EQ(namesOf(object(L"B").getSubs()), Lines{L"Haus1"});
  EXPECT_EQ(namesOf(object(L"Tuer2").getSubs()), Lines{L"B"});
  call(L"Detach", from(L"B"));
  EXPECT_EQ(namesOf(object(L"B").getSubs()), Lines{});
}

TEST_F(TimeEventObjectsTest, MovesAndFadesReachTheNamedOrDrawnEntry) {
  // A speed of 0 takes effect within the call, so those results are read without an update in
  // between. LOCATION_NR gives a range of indexes to draw from instead of a name.
  load(event(L"Goto", L"GOTO_LOCATION", L"OBJECT_MODE=\"4\" LOCATION=\"Ziel\" SPEED=\"0\"") +
       event(L"GotoNr", L"GOTO_LOCATION", L"OBJECT_MODE=\"4\" LOCATION_NR=\"0 2\" SPEED=\"0\"") +
       event(L"Slow", L"GOTO_LOCATION", L"OBJECT_MODE=\"4\" LOCATION=\"Ziel\" SPEED=\"2\"") +
       event(L"Tint", L"SET_COLOR", L"OBJECT_MODE=\"4\" COLOR=\"Blau\" SPEED=\"0 0\"") +
       event(L"Onto", L"GOTO_LOCATION2",
             L"OBJECT_MODE=\"4\" LOC_SRC_OBJECT=\"B\" USE_POS=\"1\" SPEED=\"0\""));
  call(L"Goto", from(L"A"));
  EXPECT_EQ(at(L"A"), D3DXVECTOR2(50, 60));
  call(L"Tint", from(L"A"));
  // The tint is written as FF0000FF with alpha first, while D3DXCOLOR takes red, green, blue and
  // then alpha.
  EXPECT_EQ(object(L"A").getColor(), D3DXCOLOR(0, 0, 1, 1));

  // Index 2 only comes with the generator's largest value: never in 50 draws here.
  std::vector<bool> seen(3, false);
  for (int i = 0; i < 50; ++i) {
    call(L"GotoNr", from(L"A"));
    // Start has x 10 and Ziel x 50; any other position would set the third flag, which has to stay
    // false.
    seen[at(L"A").x == 10 ? 0 : at(L"A").x == 50 ? 1 : 2] = true;
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));

  // At speed 2 the move takes half a second.
  call(L"Goto", from(L"A"));
  // Puts A back at Start, so that the slow move has a known beginning whichever entry was drawn
  // last.
  object(L"A").gotoLocation(L"Start", 0.0);
  call(L"Slow", from(L"A"));
  // A quarter of a second at speed 2 is half the way: from 10 20 to 50 60 that is 30 40. The
  // second quarter completes the move.
  object(L"A").update(0.25);
  EXPECT_EQ(at(L"A"), D3DXVECTOR2(30, 40));
  object(L"A").update(0.25);
  EXPECT_EQ(at(L"A"), D3DXVECTOR2(50, 60));

  call(L"Onto", from(L"A"));
  EXPECT_EQ(at(L"A"), D3DXVECTOR2(100, 200));
  // USE_POS takes over only B's position here; A keeps its own size instead of B's 5 6.
  EXPECT_EQ(object(L"A").getLocation(true).size, D3DXVECTOR2(30, 40));
}

TEST_F(TimeEventObjectsTest, DeleteTakesTopLevelObjectsOutAndSubObjectsOnlyWithTheirParent) {
  load(event(L"Del", L"DELETE", L"OBJECT_MODE=\"1\"", list(L"OBJECT_LIST", {L"Haus1", L"A1"})) +
       event(L"DelSub", L"DELETE", L"OBJECT_MODE=\"1\" DEL_FROM_PARENT=\"1\"",
             list(L"OBJECT_LIST", {L"A2"})));
  // The list names one top-level object and one sub-object. Haus1 goes, while A1 stays with A
  // because the event does not set DEL_FROM_PARENT.
  call(L"Del");
  EXPECT_EQ(topLevel(), (Lines{L"A", L"B", L"Tuer2"}));
  EXPECT_EQ(namesOf(object(L"A").getSubs()), (Lines{L"A1", L"A2"}));
  call(L"DelSub");
  EXPECT_EQ(namesOf(object(L"A").getSubs()), (Lines{L"A1"}));
}

TEST_F(TimeEventObjectsTest, MarkingFiresTheObjectsEventsUnlessOnlyTheFlagIsSet) {
  load(probe(L"Marked") + probe(L"Unmarked") +
       event(L"Mark", L"MARK", L"OBJECT_MODE=\"4\" MARK=\"1\"") +
       event(L"Unmark", L"MARK", L"OBJECT_MODE=\"4\" MARK=\"-1\"") +
       event(L"Quietly", L"MARK", L"OBJECT_MODE=\"4\" MARK=\"1\" MARK_PRIV=\"1\"") +
       event(L"MarkAndLock", L"MARK", L"OBJECT_MODE=\"4\" MARK=\"1\" LOCK_MARK=\"1\"") +
       event(L"Unlock", L"MARK", L"OBJECT_MODE=\"4\" MARK=\"-1\" LOCK_MARK=\"-1\"") +
       event(L"AllMarked", L"GET_MARK", L"OBJECT_MODE=\"1\"", list(L"OBJECT_LIST", {L"A", L"B"})) +
       event(L"NoTargets", L"GET_MARK") +
       event(L"Hovered", L"GET_MARK", L"OBJECT_MODE=\"4\" MOUSE_OVER=\"1\""));
  // Only a change of the mark fires an event. The first call logs Marked, the second finds A
  // already marked, the third logs Unmarked, and the last sets the flag silently because of
  // MARK_PRIV. That leaves two lines for four calls.
  call(L"Mark", from(L"A"));
  call(L"Mark", from(L"A"));
  call(L"Unmark", from(L"A"));
  call(L"Quietly", from(L"A"));
  EXPECT_EQ(counters_.take(), (Lines{L"add Marked 0", L"add Unmarked 0"}));
  EXPECT_TRUE(object(L"A").isMarked());
  // Marking reaches the sub-objects too, even when only the flag is set.
  EXPECT_TRUE(object(L"A1").isMarked());

  // All the targets have to be marked. A is, but B is not until the next call marks and locks it.
  EXPECT_FALSE(call(L"AllMarked"));
  call(L"MarkAndLock", from(L"B"));
  EXPECT_TRUE(call(L"AllMarked"));
  // Locked: the unmark is refused, the unlock comes after it.
  call(L"Unlock", from(L"B"));
  EXPECT_TRUE(object(L"B").isMarked());
  EXPECT_FALSE(object(L"B").isMarkLocked());
  // With no targets there is nothing unmarked, so the answer is true.
  EXPECT_TRUE(call(L"NoTargets"));
  // MOUSE_OVER asks for the mouse instead of the mark: A is marked here, and the answer is still
  // false until the mouse enters it.
  EXPECT_FALSE(call(L"Hovered", from(L"A")));
  object(L"A").mouseEnter();
  EXPECT_TRUE(call(L"Hovered", from(L"A")));
}

TEST_F(TimeEventObjectsTest, CreateObjectMakesClonesPerTargetAndInitialisesThem) {
  // The fraction and the sign are chosen on purpose: a count of 2.7 is cut to 2 clones, and a
  // count of -3 makes none.
  counters_.values = {{L"Zwei", 2.7f}, {L"Minus", -3.0f}};
  load(probe(L"KisteInit") +
       event(L"Three", L"CREATE_OBJECT", L"OBJECT_MODE=\"1\" VORLAGE_NAME=\"Kiste\" ANZ_OBJS=\"3\"",
             list(L"OBJECT_LIST", {L"Haus1", L"Tuer2"})) +
       event(L"ByCounter", L"CREATE_OBJECT",
             L"OBJECT_MODE=\"4\" VORLAGE_NAME=\"Kiste\" ANZ_COUNTER=\"Zwei\"") +
       event(L"Negative", L"CREATE_OBJECT",
             L"OBJECT_MODE=\"4\" VORLAGE_NAME=\"Kiste\" ANZ_COUNTER=\"Minus\"") +
       event(L"NoCounter", L"CREATE_OBJECT",
             L"OBJECT_MODE=\"4\" VORLAGE_NAME=\"Kiste\" ANZ_COUNTER=\"Fehlt\"") +
       event(L"AtSource", L"CREATE_OBJECT",
             L"OBJECT_MODE=\"1\" VORLAGE_NAME=\"Kiste\" USE_POS=\"1\"",
             list(L"OBJECT_LIST", {L"A"})) +
       event(L"AsSub", L"CREATE_OBJECT",
             L"OBJECT_MODE=\"4\" VORLAGE_NAME=\"Kiste\" AS_SUB_OBJ=\"1\"") +
       event(L"NoTemplate", L"CREATE_OBJECT", L"OBJECT_MODE=\"4\" VORLAGE_NAME=\"Fehlt\""));
  struct Case {
    const wchar_t* event;
    const wchar_t* source;
    std::size_t made;
  };
  // The number of clones is counted per target, so 3 for each of two targets makes 6, even without
  // a source. A counter that does not exist counts as 1. An unknown template makes nothing, yet
  // the call still answers true.
  const Case cases[] = {
      {L"Three", L"", 6},      {L"ByCounter", L"B", 2},  {L"Negative", L"B", 0},
      {L"NoCounter", L"B", 1}, {L"NoTemplate", L"B", 0},
  };
  for (const Case& c : cases) {
    // Clones of earlier rows stay in the level, so each row is measured by how much the list grew.
    const std::size_t before = objects().getObjects().size();
    counters_.take();
    EXPECT_TRUE(call(c.event, from(c.source)));
    EXPECT_EQ(objects().getObjects().size() - before, c.made) << c.event;
    EXPECT_EQ(counters_.take().size(), c.made) << c.event;  // each clone's init event
  }
  // With USE_POS 1 and a source the clone stands where the source stands;
  // without a source it keeps the template's position.
  call(L"AtSource", from(L"B"));
  EXPECT_EQ(objects().getObjects().back()->getLocation(true).position, D3DXVECTOR2(100, 200));
  call(L"AtSource");
  EXPECT_EQ(objects().getObjects().back()->getLocation(true).position, D3DXVECTOR2(7, 8));
  call(L"AsSub", from(L"B"));
  EXPECT_EQ(namesOf(object(L"B").getSubs()), Lines{L"Kiste"});
}

TEST_F(TimeEventObjectsTest, FanOutEventsCallOncePerTargetOrSubObject) {
  // CALL_EVENT fires the target's own user event, so B, which has none, adds no call. CREATE_EVENT
  // fires the event it names, so there B counts as well. For sub-objects, a missing USE_LIST means
  // all of them, while an empty one lets none through: 2 calls for A1 and A2 against 0.
  // IGNORE_LIST takes A1 out and leaves 1.
  load(probe(L"User") + probe(L"Each") +
       event(L"CallUser", L"CALL_EVENT", L"OBJECT_MODE=\"1\"",
             list(L"OBJECT_LIST", {L"A", L"B", L"A"})) +
       event(L"PastTable", L"CALL_EVENT", L"OBJECT_MODE=\"4\" CALL_EVENT=\"40\"") +
       event(L"PerTarget", L"CREATE_EVENT", L"OBJECT_MODE=\"1\" EVENT=\"Each\"",
             list(L"OBJECT_LIST", {L"A", L"B"})) +
       event(L"AllSubs", L"CALL_EVENT_ON_SUBS", L"OBJECT_MODE=\"4\" EVENT=\"Each\"") +
       event(L"EmptyUse", L"CALL_EVENT_ON_SUBS", L"OBJECT_MODE=\"4\" EVENT=\"Each\"",
             L"<USE_LIST/>") +
       event(L"Ignoring", L"CALL_EVENT_ON_SUBS", L"OBJECT_MODE=\"4\" EVENT=\"Each\"",
             list(L"IGNORE_LIST", {L"A1"})));
  struct Case {
    const wchar_t* event;
    std::size_t calls;
  };
  // A has a user event, B none; A is named twice and so called twice.
  const Case cases[] = {{L"CallUser", 2}, {L"PastTable", 0}, {L"PerTarget", 2},
                        {L"AllSubs", 2},  {L"EmptyUse", 0},  {L"Ignoring", 1}};
  for (const Case& c : cases) {
    // The answer is true even where no call was made, so only the counters tell the rows apart.
    EXPECT_TRUE(call(c.event, from(L"A"))) << c.event;
    EXPECT_EQ(counters_.take().size(), c.calls) << c.event;
  }
}

TEST_F(TimeEventObjectsTest, TutorialsLevelsDepthAndUnlocksUseTheTargets) {
  load(event(L"Tut", L"SHOW_TUTORIAL", L"OBJECT_MODE=\"4\" PAGE=\"T\" USE_COORDS=\"1\"") +
       event(L"TutPlain", L"SHOW_TUTORIAL", L"PAGE=\"T\"") +
       event(L"Load", L"LOAD_LEVEL", L"OBJECT_MODE=\"1\" EXTRACT=\"1\" LEVEL=\"5\"",
             list(L"OBJECT_LIST", {L"Haus1", L"Tuer2"})) +
       event(L"LoadNoDigits", L"LOAD_LEVEL", L"OBJECT_MODE=\"4\" EXTRACT=\"1\" LEVEL=\"5\"") +
       event(L"Depth", L"CHANGE_EBENE", L"OBJECT_MODE=\"4\" EBENE=\"5.5\"") +
       event(L"Unlock", L"SET_UNLOCK", L"OBJECT_MODE=\"1\" COMBINE_NAME=\"1\" CREATE_IF=\"1\"",
             list(L"OBJECT_LIST", {L"Haus1", L"Tuer2"}) + texts({L"Levels", L"ignored"})));
  call(L"Tut", from(L"B"));
  call(L"Tut");
  call(L"TutPlain");
  // Three calls leave two lines: with USE_COORDS and no source to take a position from, the second
  // shows nothing. Without USE_COORDS the page is shown at 0 0.
  EXPECT_EQ(host_.take(), (Lines{L"tutorial T at 100 200", L"tutorial T 0 0"}));
  call(L"Load");
  call(L"LoadNoDigits", from(L"A"));
  // The digits in the targets' names are joined in list order, so Haus1 and Tuer2 give level 12. A
  // has no digits in its name, and the level falls back to LEVEL.
  EXPECT_EQ(host_.take(), (Lines{L"load 12", L"load 5"}));
  call(L"Depth", from(L"A"));
  EXPECT_EQ(object(L"A").getEbene(), 5.5f);
  call(L"Unlock");
  // COMBINE_NAME joins the target names into one key, and CREATE_IF lets the unlock be made
  // although it was not there before.
  EXPECT_TRUE(host_.isUnlocked(L"Levels", L"Haus1Tuer2"));
}

}  // namespace
}  // namespace script_test
