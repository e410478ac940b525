/*
 * Checks how a render object is built from its XML node, from a template or by cloning, how it
 * keeps its sub-objects, and which script events it fires. When a node names a template through
 * VORLAGE, the template's settings are the starting point and the node's own entries replace them
 * one by one. Sub-objects are reference counted and know their parent, so the tests read both
 * after adding, cloning and removing. Fired events are read back from the fixture's script as the
 * event name, a colon and what happened.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <graphics/Texture2DAnimation.h>

namespace {

using objects_test::Held;
using objects_test::ObjectsFixture;
using TimeManagement::TimeRenderObject;

class TimeRenderObjectTest : public ObjectsFixture {};

// Keeps the order of the list, because the tests also check in which order sub-objects are stored
// and collected.
std::vector<std::wstring> namesOf(const std::vector<TimeRenderObject*>& objects) {
  std::vector<std::wstring> names;
  for (const TimeRenderObject* object : objects) {
    names.push_back(object->getName());
  }
  return names;
}

// Writes each keyframe as name@x, with x cut to a whole number; a keyframe without a name becomes
// "@2", for example. The order is that of the object's own list.
std::vector<std::wstring> locationNames(const TimeRenderObject& object) {
  std::vector<std::wstring> names;
  for (const auto& location : object.getLocations()) {
    names.push_back(location.name + L"@" +
                    std::to_wstring(static_cast<int>(location.rect.position.x)));
  }
  return names;
}

TEST_F(TimeRenderObjectTest, ANodeWithOnlyANameGivesTheDefaults) {
  Held<> object = make(L"<RENDER_OBJECT NAME=\"Plain\"/>");
  EXPECT_EQ(object->getName(), L"Plain");
  EXPECT_EQ(object->getSelectable(), 7u);
  EXPECT_EQ(object->getActualAnimation(), nullptr);
  // The table has a slot for each event type from the start, and an empty string stands for an
  // event that has no name.
  EXPECT_EQ(object->getEventNames(), std::vector<std::wstring>(13));
  EXPECT_EQ(object->getColor(), D3DXCOLOR(1, 1, 1, 1));
  EXPECT_EQ(object->getLocation(true).size, D3DXVECTOR2(0, 0));
  // Without an EBENE the object's id serves as its depth base.
  EXPECT_EQ(object->getDepth(), static_cast<float>(object->getObjectId()));
  EXPECT_EQ(object->getDrawParamX(), 1u);
  EXPECT_EQ(object->getDrawParamY(), 1u);
}

TEST_F(TimeRenderObjectTest, ReadsAnimationsLocationsColoursAndFlags) {
  Held<> object = make(
      L"<RENDER_OBJECT NAME=\"O\" EBENE=\"2.5\" SELECTABLE=\"2\" ACTUAL_LOCATION=\"B\" "
      L"ACTUAL_COLOR=\"Blau\" MARK_COLOR=\"FF00FF00\">"
      L"<ANIMATIONS ACTUAL_ANIMATION=\"Bar\" DRAWPARAM_X=\"REPEAT CLAMP\" DRAWPARAM_Y=\"\">"
      L" \"|Solid|\" \"|Missing|\" \"|Bar|\" </ANIMATIONS>"
      L"<LOCATION NAME=\"A\" POSITION=\"1 2\" SIZE=\"3 4\"/>"
      L"<LOCATION NAME=\"B\" POSITION=\"5 6\" SIZE=\"7 8\"/>"
      L"<COLOR NAME=\"Rot\" COLOR=\"FFFF0000\"/><COLOR NAME=\"Blau\" COLOR=\"800000FF\"/>"
      L"</RENDER_OBJECT>");
  ASSERT_EQ(object->getAnimations().size(), 2u);  // the library has no "Missing"
  EXPECT_EQ(object->getActualAnimation()->getName(), L"Bar");
  // The object plays its own copy of the library's animation. Sharing the library's instance would
  // make objects with the same animation advance each other.
  EXPECT_NE(object->getActualAnimation(),
            Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(L"Bar"));
  // Several words in the attribute are combined into one set of flags.
  EXPECT_EQ(object->getDrawParamX(), Zelvo::SDP_REPEAT | Zelvo::SDP_CLAMP);
  // An empty attribute clears the flags, unlike a missing one, which leaves the default of 1.
  EXPECT_EQ(object->getDrawParamY(), 0u);
  EXPECT_EQ(object->getLocation(true).position, D3DXVECTOR2(5, 6));
  // The colour is written alpha first: in 800000FF the alpha is hex 80, which is 128 of 255, and
  // the last pair is the full blue.
  EXPECT_NEAR(object->getColor().a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(object->getColor().b, 1.0f);
  EXPECT_EQ(object->getDepth(), 2.5f);
  EXPECT_EQ(object->getSelectable(), 2u);
  EXPECT_EQ(object->getMarkColor(), D3DXCOLOR(0, 1, 0, 1));
}

TEST_F(TimeRenderObjectTest, KeyframesAndColoursWithoutNameReplaceEachOther) {
  Held<> object = make(
      L"<RENDER_OBJECT><LOCATION POSITION=\"1 0\"/><LOCATION POSITION=\"2 0\"/>"
      L"<COLOR COLOR=\"FF000000\"/><COLOR COLOR=\"FF00FF00\"/></RENDER_OBJECT>");
  // Keyframes are told apart by name, and two without one share the empty name. The second
  // therefore takes the place of the first, and only x 2 is left; colours follow the same rule.
  EXPECT_EQ(locationNames(*object), std::vector<std::wstring>{L"@2"});
  ASSERT_EQ(object->getColors().size(), 1u);
  EXPECT_EQ(object->getColors()[0].colour, D3DXCOLOR(0, 1, 0, 1));
}

TEST_F(TimeRenderObjectTest, ATemplateGivesItsSettingsAndTheNodeOverridesThem) {
  load(
      L"<O><VORLAGEN><RENDER_OBJECT NAME=\"Tpl\" SELECTABLE=\"3\" YPOS_AS_EBENE=\"1\" "
      L"ADD_SUBS_TO_MANAGER=\"0\" EBENE=\"99\">"
      L"<ANIMATIONS> \"|Solid|\" \"|Bar|\" </ANIMATIONS>"
      L"<LOCATION NAME=\"Start\" POSITION=\"10 0\" SIZE=\"5 5\"/>"
      L"<LOCATION NAME=\"Ende\" POSITION=\"20 0\"/>"
      L"<EVENT TYPE=\"ON_CLICK\" EVENT_NAME=\"TplClick\"/>"
      L"<EVENT TYPE=\"ON_MARK\" EVENT_NAME=\"TplMark\"/>"
      L"<RENDER_PARAM NAME=\"Pass\" RENDER=\"0\"/>"
      L"<RENDER_OBJECT NAME=\"TplSub\"/>"
      L"</RENDER_OBJECT></VORLAGEN></O>");
  // The node mixes the cases: "Start" and ON_CLICK exist in the template and are replaced, "Neu"
  // is added, and the lower-case on_mark matches no event type.
  Held<> object = make(
      L"<RENDER_OBJECT NAME=\"Copy\" VORLAGE=\"Tpl\">"
      L"<LOCATION NAME=\"Start\" POSITION=\"30 0\"/><LOCATION NAME=\"Neu\" POSITION=\"40 0\"/>"
      L"<EVENT TYPE=\"ON_CLICK\" EVENT_NAME=\"OwnClick\"/>"
      L"<EVENT TYPE=\"on_mark\" EVENT_NAME=\"Ignored\"/><EVENT TYPE=\"ON_UNMARK\"/>"
      L"</RENDER_OBJECT>");
  EXPECT_EQ(object->getSelectable(), 3u);
  EXPECT_TRUE(object->isYposAsEbene());
  EXPECT_EQ(object->getEventNames()[TimeRenderObject::ON_CLICK], L"OwnClick");
  // Still the template's name, because event types are compared with their case and on_mark was
  // passed over.
  EXPECT_EQ(object->getEventNames()[TimeRenderObject::ON_MARK], L"TplMark");
  EXPECT_EQ(object->getEventNames()[TimeRenderObject::ON_UNMARK], L"");
  // The inherited keyframe is replaced in place (keeping its size); the new
  // one comes after the inherited ones.
  EXPECT_EQ(locationNames(*object),
            (std::vector<std::wstring>{L"Start@30", L"Ende@20", L"Neu@40"}));
  // The node's "Start" gives no SIZE, so only the position changes, from 10 to 30, and the
  // template's 5 by 5 stays.
  EXPECT_EQ(object->getLocations()[0].rect.size, D3DXVECTOR2(5, 5));
  EXPECT_FALSE(object->getRenderParam(L"Pass").render);
  EXPECT_EQ(object->getAnimations().size(), 2u);
  // Neither template nor node names a current animation, so the first in the list is taken.
  EXPECT_EQ(object->getActualAnimation()->getName(), L"Solid");
  ASSERT_EQ(object->getSubs().size(), 1u);
  // The object gets a sub-object of its own; one shared with the template would have two parents.
  EXPECT_NE(object->getSubs()[0], manager().findVorlage(L"TplSub"));
  // Not taken: the name and the depth base.
  EXPECT_EQ(object->getEbene(), static_cast<float>(object->getObjectId()));
}

TEST_F(TimeRenderObjectTest, AMissingTemplateGivesAPlainObjectAndALogLine) {
  // A template that cannot be found does not stop the object from being made: the node's own
  // attributes still apply, here SELECTABLE.
  Held<> object = make(L"<RENDER_OBJECT NAME=\"Lost\" VORLAGE=\"Nowhere\" SELECTABLE=\"1\"/>");
  EXPECT_EQ(object->getSelectable(), 1u);
  EXPECT_TRUE(logHas("template \"Nowhere\" not found"));
}

TEST_F(TimeRenderObjectTest, ACloneIsADeepCopyThatSharesNothing) {
  Held<> source = make(
      L"<RENDER_OBJECT NAME=\"Src\" EBENE=\"4\">"
      L"<ANIMATIONS> \"|Pair|\" </ANIMATIONS>"
      L"<LOCATION NAME=\"L\" POSITION=\"7 8\"/>"
      L"<RENDER_OBJECT NAME=\"Child\"><RENDER_OBJECT NAME=\"GrandChild\"/></RENDER_OBJECT>"
      L"</RENDER_OBJECT>");
  // Marked before cloning, so that the check below can tell that the mark is not copied.
  source->mark(nullptr);
  Held<> copy(source->clone());

  EXPECT_EQ(copy->getName(), L"Src");
  EXPECT_NE(copy->getObjectId(), source->getObjectId());
  // The source's EBENE of 4 is not copied either. The copy uses its own id as base, so a caller
  // who wants the same depth has to set it.
  EXPECT_EQ(copy->getEbene(), static_cast<float>(copy->getObjectId()));
  EXPECT_FALSE(copy->isMarked());
  EXPECT_EQ(copy->getLocation(true).position, D3DXVECTOR2(7, 8));
  ASSERT_EQ(copy->getSubs().size(), 1u);
  TimeRenderObject* child = copy->getSubs()[0];
  EXPECT_NE(child, source->getSubs()[0]);
  EXPECT_EQ(child->getParent(), copy.get());
  // Only the new parent holds the child. A reference left over from cloning would keep the child
  // alive after its parent is gone.
  EXPECT_EQ(child->getRefCount(), 1);
  EXPECT_NE(copy->findInTree(L"GrandChild"), source->findInTree(L"GrandChild"));
  ASSERT_EQ(copy->getAnimations().size(), 1u);
  EXPECT_NE(copy->getActualAnimation(), source->getActualAnimation());

  // Advancing the copy leaves the source where it was.
  copy->update(1.5);
  copy->moveTo(TimeRenderObject::Placement(), true, 0.0);
  EXPECT_EQ(source->getActualAnimation()->getPosition(), 0.0f);
  EXPECT_EQ(source->getLocation(true).position, D3DXVECTOR2(7, 8));
  // Destroys the copy first, to show that releasing its subtree leaves the source's children and
  // their parent pointers alone.
  copy.reset();
  EXPECT_EQ(source->getSubs()[0]->getParent(), source.get());
}

TEST_F(TimeRenderObjectTest, ASubObjectIsKeptOnceAndHeldOnce) {
  Held<> parent = make(L"<RENDER_OBJECT NAME=\"P\"/>");
  Held<> deep = make(L"<RENDER_OBJECT NAME=\"Deep\" EBENE=\"5\"/>");
  Held<> flat = make(L"<RENDER_OBJECT NAME=\"Flat\" EBENE=\"1\"/>");
  parent->addSub(deep.get(), false);
  // Adding the same object again changes nothing: it appears once in the list and takes no second
  // reference.
  parent->addSub(deep.get(), false);
  parent->addSub(flat.get(), false);
  // Sub-objects stay in the order in which they were added, not in depth order: "Deep" with base 5
  // comes before "Flat" with base 1.
  EXPECT_EQ(namesOf(parent->getSubs()), (std::vector<std::wstring>{L"Deep", L"Flat"}));
  // One reference belongs to the test's own Held, the other to the parent.
  EXPECT_EQ(deep->getRefCount(), 2);
  EXPECT_EQ(deep->getParent(), parent.get());

  // Neither an object nor its parent can become its own sub-object.
  deep->addSub(parent.get(), false);
  parent->addSub(parent.get(), false);
  EXPECT_TRUE(deep->getSubs().empty());
  EXPECT_EQ(parent->getSubs().size(), 2u);
  // A refused call must not take a reference; the one left is the test's own.
  EXPECT_EQ(parent->getRefCount(), 1);
  EXPECT_TRUE(logHas("\"P\" not added as a sub-object: it holds this object"));

  parent->removeSub(deep.get());
  EXPECT_EQ(namesOf(parent->getSubs()), std::vector<std::wstring>{L"Flat"});
  // The parent gives its reference back and the parent pointer is cleared. The object lives on
  // through the test's Held.
  EXPECT_EQ(deep->getRefCount(), 1);
  EXPECT_EQ(deep->getParent(), nullptr);
}

TEST_F(TimeRenderObjectTest, EventsCarryTheObjectAndWhatHappened) {
  Held<> object = make(
      L"<RENDER_OBJECT NAME=\"E\">"
      L"<EVENT TYPE=\"ON_INIT\" EVENT_NAME=\"Init\"/><EVENT TYPE=\"ON_CLICK\" "
      L"EVENT_NAME=\"Click\"/>"
      L"<EVENT TYPE=\"ON_DBL_CLICK\" EVENT_NAME=\"Dbl\"/><EVENT TYPE=\"ON_MARK\" "
      L"EVENT_NAME=\"Mark\"/>"
      L"<EVENT TYPE=\"ON_UNMARK\" EVENT_NAME=\"Unmark\"/>"
      L"<EVENT TYPE=\"ON_MOUSE_ENTER\" EVENT_NAME=\"Enter\"/>"
      L"<EVENT TYPE=\"ON_MOUSE_LEAVE\" EVENT_NAME=\"Leave\"/>"
      L"<EVENT TYPE=\"USER_EVENT2\" EVENT_NAME=\"User2\"/>"
      L"</RENDER_OBJECT>");
  Held<> other = make(L"<RENDER_OBJECT NAME=\"Other\"/>");
  // Drops whatever was recorded while the objects were made, so the list below holds only the
  // events of the calls that follow.
  script.take();

  object->init();
  object->click();
  object->doubleClick();
  object->mark(other.get());
  object->mark(other.get());  // already marked: nothing
  object->unmark(nullptr);
  object->setMarkLocked(true);
  object->mark(nullptr);  // locked: nothing
  // The events come in the order of the calls, with a single "Mark" although mark was called three
  // times.
  EXPECT_EQ(script.take(), (std::vector<std::wstring>{L"Init:INIT", L"Click:CLICK", L"Dbl:DBLCLICK",
                                                      L"Mark:MARK", L"Unmark:UNMARK"}));

  object->mouseEnter(nullptr);
  EXPECT_TRUE(object->isMouseOver());
  object->mouseLeave(other.get());
  EXPECT_FALSE(object->isMouseOver());
  // Stops the test here if an event is missing, as the next lines index into the calls.
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(script.calls[0].source, L"E");
  EXPECT_EQ(script.calls[0].param0, L"E");
  EXPECT_FALSE(script.calls[0].hasParam1);  // no other object: no PARAM_1 at all
  // The object passed to mouseLeave reaches the script by name as the second parameter.
  EXPECT_EQ(script.calls[1].param1, L"Other");
  script.take();

  TimeManagement::TimeEventParams params(other.get());
  // The result tells whether an event went out: true for a slot with a name, false for an empty
  // slot or an index outside the table.
  EXPECT_TRUE(object->fireEvent(TimeRenderObject::USER_EVENT2, params));
  EXPECT_FALSE(object->fireEvent(TimeRenderObject::USER_EVENT1, params));  // no name
  EXPECT_FALSE(object->fireEvent(99, params));                             // past the table
  // These parameters carry no description of what happened, so nothing follows the colon.
  EXPECT_EQ(script.take(), std::vector<std::wstring>{L"User2:"});
}

TEST_F(TimeRenderObjectTest, MarkingReachesTheUnlockedSubtreeOnly) {
  Held<> root = make(
      L"<RENDER_OBJECT NAME=\"Root\"><RENDER_OBJECT NAME=\"Locked\">"
      L"<RENDER_OBJECT NAME=\"Below\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"Free\"/></RENDER_OBJECT>");
  root->findInTree(L"Locked")->setMarkLocked(true);
  root->mark(nullptr);
  std::vector<TimeRenderObject*> marked;
  root->collectMarked(marked, false);
  // "Below" is not locked itself, but marking stops at "Locked" and does not go on to what lies
  // under it.
  EXPECT_EQ(namesOf(marked), (std::vector<std::wstring>{L"Root", L"Free"}));
  marked.clear();
  // With true the search ends at the topmost marked object of a branch, so "Free" is left out
  // because "Root" above it is marked.
  root->collectMarked(marked, true);
  EXPECT_EQ(namesOf(marked), std::vector<std::wstring>{L"Root"});
}

TEST_F(TimeRenderObjectTest, AnEventMayRemoveTheObjectThatFiredIt) {
  load(
      L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Doomed\">"
      L"<EVENT TYPE=\"ON_INIT\" EVENT_NAME=\"Remove\"/>"
      L"<RENDER_OBJECT NAME=\"Sub\"><EVENT TYPE=\"ON_INIT\" "
      L"EVENT_NAME=\"SubInit\"/></RENDER_OBJECT>"
      L"</RENDER_OBJECT></OBJEKTE></O>");
  // Removes the object from the manager in the middle of its own init event, while initAll is
  // still at work on it.
  script.onCall = [](const std::wstring& event, TimeManagement::TimeEventParams&) {
    if (event == L"Remove") {
      manager().removeObject(manager().findObject(L"Doomed"));
    }
  };
  manager().initAll();
  EXPECT_TRUE(manager().getObjects().empty());
  // The object has to stay alive until its init is through: the sub-object's event still follows,
  // after that of its parent, although the manager no longer lists either.
  EXPECT_EQ(script.take(), (std::vector<std::wstring>{L"Remove:INIT", L"SubInit:INIT"}));
}

}  // namespace
