/*
 * Checks the manager that reads levels from XML and keeps their objects: creation by type,
 * included files and templates, reference counts, draw order against pick order, and searches over
 * the whole level. The tests load a level from text, change the list through the manager and
 * compare names in list order. The hardest rule concerns update: objects may add, remove or clear
 * entries while a step is walking the list. JournalObject makes this visible by writing each step
 * and each destruction into a shared journal.
 */
#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimeCarrier.h>
#include <game/objects/TimePercentObject.h>
#include <game/objects/TimeRenderContext.h>

namespace {

using objects_test::Held;
using objects_test::ObjectsFixture;
using objects_test::RecordingSprite;
using TimeManagement::TimePercentObject;
using TimeManagement::TimeRenderContext;
using TimeManagement::TimeRenderObject;
using Names = std::vector<std::wstring>;

// Writes its steps and its end into a journal; may act once, in a step.
class JournalObject : public TimeRenderObject {
 public:
  JournalObject(const std::wstring& name, Names& journal)
      : TimeRenderObject(objects_test::parse(L"<RENDER_OBJECT NAME=\"" + name + L"\"/>")),
        journal_(journal) {}
  // A copy would write a "~" entry of its own, and the journal would show one object ending twice.
  JournalObject(const JournalObject&) = delete;
  JournalObject& operator=(const JournalObject&) = delete;
  ~JournalObject() override { journal_.push_back(L"~" + getName()); }

  // The name is written before the action runs, so whatever the action causes appears after it in
  // the journal. The base update still runs on this object afterwards, so the object must outlive
  // an action that removes it from the list.
  void update(double dt) override {
    journal_.push_back(getName());
    if (onStep) {
      // The action is taken out before it is called. An action that starts another update
      // therefore does not find itself again and recurse without end, and the local copy stays
      // alive while it runs.
      const std::function<void()> act = std::exchange(onStep, nullptr);
      act();
    }
    TimeRenderObject::update(dt);
  }

  std::function<void()> onStep;

 private:
  // Held by reference and written to by the destructor, so the journal has to outlive every object
  // that uses it.
  Names& journal_;
};

class TimeRenderObjectManagerTest : public ObjectsFixture {
 protected:
  void writeFile(const std::string& relative, const std::string& text) const {
    folder.write(relative, text);
  }
  static Names names(const std::vector<TimeRenderObject*>& objects) {
    Names result;
    for (const TimeRenderObject* object : objects) {
      result.push_back(object->getName());
    }
    return result;
  }
  static Names objectNames() { return names(manager().getObjects()); }
  static Names templateNames() { return names(manager().getTemplates()); }
};

TEST_F(TimeRenderObjectManagerTest, TheTypeChoosesTheKindAndKindsToComeAreLogged) {
  struct Case {
    const wchar_t* type;
    bool percent;
    bool logged;
  };
  // Types are matched with exact case: "Percent" gives no percentage bar. An unknown or empty type
  // still yields an object, and none of these types leaves the "not available" line in the log.
  const std::vector<Case> cases = {
      {L"PERCENT", true, false},   {L"Percent", false, false}, {L"", false, false},
      {L"PATH", false, false},     {L"CARRIER", false, false}, {L"PARTIKEL_EMITTER", false, false},
      {L"NONSENSE", false, false},
  };
  for (const Case& c : cases) {
    Held<> object(TimeManagement::TimeRenderObjectManager::createObject(
        objects_test::parse(std::wstring(L"<RENDER_OBJECT TYPE=\"") + c.type + L"\"/>")));
    EXPECT_EQ(dynamic_cast<TimePercentObject*>(object.get()) != nullptr, c.percent) << c.type;
    // Narrows the type one character at a time, which is enough because these names are plain
    // ASCII.
    const std::string line = std::string("TYPE \"") +
                             std::string(c.type, c.type + std::wcslen(c.type)) +
                             "\" are not available";
    EXPECT_EQ(logHas(line), c.logged) << c.type;
  }
}

TEST_F(TimeRenderObjectManagerTest, IncludedFilesComeFirstSoTheirTemplatesCanBeUsed) {
  writeFile("inc/basis.obj",
            "<O><VORLAGEN><RENDER_OBJECT NAME=\"Haus\" SELECTABLE=\"2\"/></VORLAGEN>"
            "<OBJEKTE><RENDER_OBJECT NAME=\"AusBasis\"/></OBJEKTE></O>");
  load(
      L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Mein\" VORLAGE=\"Haus\"/>"
      L"<RENDER_OBJECT NAME=\"Eigen\" VORLAGE=\"Eigen\"/></OBJEKTE>"
      L"<VORLAGEN><RENDER_OBJECT NAME=\"Eigen\" SELECTABLE=\"1\"/></VORLAGEN>"
      L"<VORLAGEN><RENDER_OBJECT NAME=\"Zweite\"/></VORLAGEN>"
      L"<OBJECT_FILE FILE=\"inc\\basis.obj\"/><OBJECT_FILE/><OBJECT_FILE FILE=\"inc\\fehlt.obj\"/>"
      L"</O>");
  // The order in the document does not matter: the include stands last, yet its object is listed
  // first and its template "Haus" is ready for "Mein". The file's own templates are also read
  // before its objects, so "Eigen" finds the template that follows it. An OBJECT_FILE without a
  // name or with a missing file is passed over and the loading goes on.
  EXPECT_EQ(objectNames(), (Names{L"AusBasis", L"Mein", L"Eigen"}));
  EXPECT_EQ(templateNames(), (Names{L"Haus", L"Eigen"}));  // only the first VORLAGEN
  EXPECT_EQ(manager().findObject(L"Mein")->getSelectable(), 2u);
  EXPECT_EQ(manager().findObject(L"Eigen")->getSelectable(), 1u);
}

TEST_F(TimeRenderObjectManagerTest, FilesThatIncludeEachOtherAreCutOffWithALogLine) {
  writeFile("inc/selbst.obj",
            "<O><OBJECT_FILE FILE=\"inc\\selbst.obj\"/><OBJEKTE><RENDER_OBJECT NAME=\"S\"/>"
            "</OBJEKTE></O>");
  writeFile("inc/ping.obj", "<O><OBJECT_FILE FILE=\"inc\\pong.obj\"/></O>");
  writeFile("inc/pong.obj",
            "<O><OBJECT_FILE FILE=\"inc\\ping.obj\"/><OBJEKTE><RENDER_OBJECT NAME=\"P\"/>"
            "</OBJEKTE></O>");
  // "ping" includes "pong", which asks for "ping" again; that inner request is refused, and "pong"
  // goes on to its object P. The file that includes itself is handled in the same way and still
  // delivers S.
  load(L"<O><OBJECT_FILE FILE=\"inc\\selbst.obj\"/><OBJECT_FILE FILE=\"inc\\ping.obj\"/></O>");
  EXPECT_TRUE(logHas("inc\\selbst.obj skipped: it includes itself"));
  EXPECT_TRUE(logHas("inc\\ping.obj skipped: it includes itself"));
  // Each file is read once; the include that would close the circle is not.
  EXPECT_EQ(objectNames(), (Names{L"S", L"P"}));
}

TEST_F(TimeRenderObjectManagerTest, BadInputGivesAPlainObjectOrNothing) {
  writeFile("inc/kaputt.obj", "<O><OBJEKTE><RENDER_OBJECT NAME=\"Halb\"");
  load(
      L"<O><OBJECT_FILE FILE=\"inc\\kaputt.obj\"/><ANIMATIONEN FILE=\"inc\\fehlt.ani\"/>"
      L"<OBJEKTE><RENDER_OBJECT NAME=\"A\" TYPE=\"CARRIER\" VORLAGE=\"Fehlt\" "
      L"EBENE=\"abc\" SELECTABLE=\"-1\"><ANIMATIONS ACTUAL_ANIMATION=\"Fehlt\"> \"|Fehlt|\" "
      L"</ANIMATIONS><EVENT TYPE=\"ON_NOTHING\" EVENT_NAME=\"X\"/><LOCATION NAME=\"Fehlt\"/>"
      L"</RENDER_OBJECT><OTHER/><RENDER_OBJECT/></OBJEKTE></O>");
  // The two are "A" and the nameless RENDER_OBJECT. The broken file contributes nothing, not even
  // "Halb", and the OTHER element is ignored.
  ASSERT_EQ(objectNames().size(), 2u);
  TimeRenderObject* object = manager().findObject(L"A");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->getActualAnimation(), nullptr);
  // Text that is no number reads as 0, while "-1" below wraps to all bits set in the unsigned
  // value.
  EXPECT_EQ(object->getDepth(), 0.0f);
  EXPECT_EQ(object->getSelectable(), 0xFFFFFFFFu);
  EXPECT_TRUE(logHas("template \"Fehlt\" not found"));
  // A missing template does not cost the object its kind; the TYPE on its own node still decides.
  EXPECT_NE(dynamic_cast<TimeManagement::TimeCarrier*>(object), nullptr);
}

TEST_F(TimeRenderObjectManagerTest, AnObjectAddedAgainKeepsOneEntryAtTheEnd) {
  load(L"<O><OBJEKTE><RENDER_OBJECT NAME=\"A\"/><RENDER_OBJECT NAME=\"B\"/></OBJEKTE></O>");
  TimeRenderObject* a = manager().findObject(L"A");
  // addObject takes over one reference, so the caller needs one to give away. The count goes from
  // 1 to 2 here and back to 1 when the old entry is released.
  a->retain();
  EXPECT_TRUE(manager().addObject(a));
  EXPECT_EQ(objectNames(), (Names{L"B", L"A"}));
  EXPECT_EQ(a->getRefCount(), 1);
  EXPECT_TRUE(manager().removeObject(manager().findObject(L"B")));
  // A clone is not entered in the list. Removing it must fail and must leave its count alone, or
  // the test's own reference would be lost.
  Held<> stray(a->clone());
  EXPECT_FALSE(manager().removeObject(stray.get()));
  EXPECT_EQ(stray->getRefCount(), 1);
  EXPECT_EQ(objectNames(), Names{L"A"});
}

// A top-level object whose only reference is its manager entry, attached to
// a parent that enters its sub-objects in the manager: the entry must not
// be released before it is moved, or the object would be gone.
TEST_F(TimeRenderObjectManagerTest, AttachingAListedObjectToAManagingParentKeepsItAlive) {
  load(
      L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Teller\" ADD_SUBS_TO_MANAGER=\"1\"/>"
      L"<RENDER_OBJECT NAME=\"Brot\"/></OBJEKTE></O>");
  TimeRenderObject* plate = manager().findObject(L"Teller");
  TimeRenderObject* bread = manager().findObject(L"Brot");
  ASSERT_EQ(bread->getRefCount(), 1);
  plate->addSub(bread, false);
  // The object is already listed, so attaching it moves its entry instead of adding a second one.
  EXPECT_EQ(objectNames(), (Names{L"Teller", L"Brot"}));
  EXPECT_EQ(bread->getRefCount(), 2);  // the manager's entry and the parent's
  EXPECT_EQ(bread->getParent(), plate);

  // The pointer `bread` is dead after this call, which is why only the list is checked.
  plate->removeSub(bread);  // both of its holders let go: it is gone
  EXPECT_EQ(objectNames(), Names{L"Teller"});

  // The ledger: the test, the manager's entry and the parent hold one each.
  Held<> butter = make(L"<RENDER_OBJECT NAME=\"Butter\"/>");
  plate->addSub(butter.get(), false);
  EXPECT_EQ(butter->getRefCount(), 3);
  // Clearing the list also destroys the plate, which gives up its reference and resets the parent
  // pointer of its sub-object. Only the test's reference to the butter remains.
  manager().clear();
  EXPECT_EQ(butter->getRefCount(), 1);
  EXPECT_EQ(butter->getParent(), nullptr);
}

TEST_F(TimeRenderObjectManagerTest, DrawingFollowsDepthAndPickingFollowsTheList) {
  load(
      L"<O><OBJEKTE>"
      L"<RENDER_OBJECT NAME=\"Oben\" EBENE=\"9\" SELECTABLE=\"2\"><ANIMATIONS> \"|Small|\" "
      L"</ANIMATIONS><LOCATION SIZE=\"10 10\"/><COLOR COLOR=\"FF000009\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"Unten\" EBENE=\"1\" SELECTABLE=\"2\"><ANIMATIONS> \"|Small|\" "
      L"</ANIMATIONS><LOCATION SIZE=\"10 10\"/><COLOR COLOR=\"FF000001\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"Gleich\" EBENE=\"1\"><ANIMATIONS> \"|Small|\" "
      L"</ANIMATIONS><COLOR COLOR=\"FF000002\"/></RENDER_OBJECT>"
      L"</OBJEKTE></O>");
  // Lower depths are drawn first, and objects of equal depth keep their list order: "Unten" comes
  // before "Gleich".
  EXPECT_EQ(names(manager().getDrawList()), (Names{L"Unten", L"Gleich", L"Oben"}));
  // The last in the list is picked, whatever the depths.
  EXPECT_EQ(manager().pick({5, 5}, false)->getName(), L"Unten");
  EXPECT_EQ(manager().pick({50, 50}, false), nullptr);

  // No call asks for a new order; the next render has to notice the changed depth by itself.
  // "Unten" at 20 now follows "Oben" at 9, so the draws are Gleich, Oben, Unten.
  manager().findObject(L"Unten")->setEbene(20.0f);
  RecordingSprite sprite;
  manager().render(TimeRenderContext{sprite, nullptr, L""});
  ASSERT_EQ(sprite.draws.size(), 3u);
  EXPECT_EQ(sprite.draws[0].colour, 0xFF000002u);
  EXPECT_EQ(sprite.draws[2].colour, 0xFF000001u);

  // Clearing must empty the draw order as well, or the next render would use objects that are
  // gone.
  manager().clear();
  RecordingSprite none;
  manager().render(TimeRenderContext{none, nullptr, L""});
  EXPECT_TRUE(none.draws.empty());
}

TEST_F(TimeRenderObjectManagerTest, FindingMarkingAndInitialisingRunOverTheWholeLevel) {
  load(
      L"<O><VORLAGEN><RENDER_OBJECT NAME=\"T\"><RENDER_OBJECT NAME=\"TSub\"/></RENDER_OBJECT>"
      L"</VORLAGEN><OBJEKTE>"
      L"<RENDER_OBJECT NAME=\"A\"><EVENT TYPE=\"ON_INIT\" EVENT_NAME=\"InitA\"/>"
      L"<RENDER_OBJECT NAME=\"ASub\"><EVENT TYPE=\"ON_INIT\" EVENT_NAME=\"InitASub\"/>"
      L"</RENDER_OBJECT></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"B\"><EVENT TYPE=\"ON_INIT\" EVENT_NAME=\"InitB\"/></RENDER_OBJECT>"
      L"</OBJEKTE></O>");
  EXPECT_EQ(manager().findObject(L"ASub")->getName(), L"ASub");
  // findObject goes down into sub-objects but does not look at templates; findVorlage searches the
  // templates and their sub-objects.
  EXPECT_EQ(manager().findObject(L"TSub"), nullptr);
  EXPECT_EQ(manager().findVorlage(L"TSub")->getName(), L"TSub");

  // Discards what loading has recorded, so that the next take() shows the calls of initAll alone.
  script.take();
  manager().initAll();
  // The list is walked from its end to its front, so B comes before A, but within an object the
  // parent comes before its sub-objects.
  EXPECT_EQ(script.take(), (Names{L"InitB:INIT", L"InitA:INIT", L"InitASub:INIT"}));

  manager().findObject(L"A")->mark(nullptr);
  manager().findObject(L"B")->mark(nullptr);
  // Marking A has marked ASub too. With false every marked object is collected, with true the
  // sub-objects are left out.
  EXPECT_EQ(names(manager().collectMarked(false)), (Names{L"B", L"A", L"ASub"}));
  EXPECT_EQ(names(manager().collectMarked(true)), (Names{L"B", L"A"}));

  manager().findObject(L"ASub")->mouseEnter();
  EXPECT_EQ(manager().findMouseOver()->getName(), L"ASub");
}

TEST_F(TimeRenderObjectManagerTest, AnEventThatClearsTheLevelDuringAStepIsSurvived) {
  load(
      L"<O><OBJEKTE><RENDER_OBJECT NAME=\"A\"><LOCATION POSITION=\"0 0\"/>"
      L"<LOCATION NAME=\"Ziel\" POSITION=\"10 0\"/>"
      L"<EVENT TYPE=\"ON_TRANSFORM\" EVENT_NAME=\"Ende\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"B\"/></OBJEKTE></O>");
  manager().findObject(L"A")->gotoLocation(L"Ziel", 1.0);
  script.onCall = [](const std::wstring&, TimeManagement::TimeEventParams&) { manager().clear(); };
  // A single update of 2.0 runs past the 1.0 given to gotoLocation, so the move ends in this step
  // and its event clears the list while A is still being updated. A has to stay alive until its
  // own step is over, and the walk must not trip over the emptied list.
  manager().update(2.0);
  EXPECT_TRUE(manager().getObjects().empty());
}

// A, B and C listed, and A's step changes the list: the step goes on
// through the list as it began, and what it dropped lives until it ends.
TEST_F(TimeRenderObjectManagerTest, AStepWalksTheListAsItBegan) {
  // Plain pointers for the actions to use; the manager holds the references. An action that
  // removes one of the objects must not be followed by further use of that pointer once the step
  // is over.
  struct Listed {
    JournalObject* a;
    JournalObject* b;
    JournalObject* c;
    Names& journal;
  };
  struct Case {
    const char* change;
    std::function<void(Listed&)> act;
    Names step;  // the steps and ends through the end of the step
    Names listed;
    Names nextStep;
  };
  // Each case compares three things: the journal up to the end of the step, the list afterwards,
  // and the next step, which has to follow the changed list. A removed object still takes its turn
  // in the running step, and its "~" entry comes last. An added object waits for the next step.
  const Case cases[] = {
      {"nothing", [](Listed&) {}, {L"A", L"B", L"C"}, {L"A", L"B", L"C"}, {L"A", L"B", L"C"}},
      {"removes a later object",
       [](Listed& l) { manager().removeObject(l.b); },
       {L"A", L"B", L"C", L"~B"},
       {L"A", L"C"},
       {L"A", L"C"}},
      {"removes itself",
       [](Listed& l) { manager().removeObject(l.a); },
       {L"A", L"B", L"C", L"~A"},
       {L"B", L"C"},
       {L"B", L"C"}},
      {"adds an object",
       [](Listed& l) { manager().addObject(new JournalObject(L"D", l.journal)); },
       {L"A", L"B", L"C"},
       {L"A", L"B", L"C", L"D"},
       {L"A", L"B", L"C", L"D"}},
      {"adds itself again",
       [](Listed& l) {
         // Adding takes over a reference, so the object that is already listed needs an extra one
         // first.
         l.a->retain();
         manager().addObject(l.a);
       },
       {L"A", L"B", L"C"},
       {L"B", L"C", L"A"},
       {L"B", L"C", L"A"}},
      {"steps again, and B removes C in that inner step",
       [](Listed& l) {
         // The outer step writes A, then the inner step writes A, B, C; B removes C there, but C
         // is still visited. The outer step goes on with B and C from its own view of the list. C
         // may only be destroyed when the outermost step ends, hence the single "~C" at the very
         // end.
         l.b->onStep = [&l] { manager().removeObject(l.c); };
         manager().update(0.1);
       },
       {L"A", L"A", L"B", L"C", L"B", L"C", L"~C"},
       {L"A", L"B"},
       {L"A", L"B"}},
      {"clears the level",
       [](Listed&) { manager().clear(); },
       {L"A", L"B", L"C", L"~A", L"~B", L"~C"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    Names journal;
    Listed listed{new JournalObject(L"A", journal), new JournalObject(L"B", journal),
                  new JournalObject(L"C", journal), journal};
    manager().addObject(listed.a);
    manager().addObject(listed.b);
    manager().addObject(listed.c);
    listed.a->onStep = [&] { c.act(listed); };
    manager().update(0.1);
    EXPECT_EQ(journal, c.step) << c.change;
    EXPECT_EQ(objectNames(), c.listed) << c.change;
    journal.clear();
    manager().update(0.1);
    EXPECT_EQ(journal, c.nextStep) << c.change;
    // The objects must be gone before `journal` leaves its scope, because their destructors write
    // to it.
    manager().clear();
  }
}

TEST_F(TimeRenderObjectManagerTest, TemplatesDoNotEnterTheirSubObjectsInTheList) {
  load(
      L"<O><VORLAGEN><RENDER_OBJECT NAME=\"T\" ADD_SUBS_TO_MANAGER=\"1\">"
      L"<RENDER_OBJECT NAME=\"TSub\"/></RENDER_OBJECT></VORLAGEN>"
      L"<OBJEKTE><RENDER_OBJECT NAME=\"Kopie\" VORLAGE=\"T\"/></OBJEKTE></O>");
  // The copy enters its cloned sub-object in the list; the template did not.
  EXPECT_EQ(objectNames(), (Names{L"TSub", L"Kopie"}));
  // The flag must be down again after loading, so that objects created later are not treated as
  // templates.
  EXPECT_FALSE(manager().isReadingTemplates());
}

}  // namespace
