/*
 * Checks how a render object built from an XML node changes while the level runs: moves between
 * keyframes, colour fades, depth values and their sort order, and animation playback. The tests
 * start a change with calls such as gotoLocation, moveTo or setColor, advance time with update
 * where the change takes time, and read the state back. Events land in the fixture's script, whose
 * take() hands over what was recorded and leaves the record empty, so it is also called just to
 * drop earlier entries. The script's termValue is the answer to depth terms and has to be set
 * before a depth is asked for.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/DepthOrder.h>
#include <graphics/Texture2DAnimation.h>

namespace {

using objects_test::Held;
using objects_test::ObjectsFixture;
using TimeManagement::TimeRenderObject;

class TimeRenderObjectMotionTest : public ObjectsFixture {};

// Used as a speed. Comparisons such as speed <= 0 are false for it, so code that picks out
// immediate moves that way would miss it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// An object with keyframes "A" at x 0 and "B" at x 100, standing at "A",
// firing "Moved" at the end of each move.
Held<> mover() {
  // "Step" is an offset, not a place, and gives no SIZE, which the test of relative keyframes
  // relies on. White is colour 0 and black colour 1; the object starts out white.
  return ObjectsFixture::make(
      L"<RENDER_OBJECT NAME=\"M\" ACTUAL_LOCATION=\"A\">"
      L"<LOCATION NAME=\"A\" POSITION=\"0 0\" SIZE=\"10 10\"/>"
      L"<LOCATION NAME=\"B\" POSITION=\"100 0\" SIZE=\"10 10\"/>"
      L"<LOCATION NAME=\"Step\" POSITION=\"10 0\" IS_RELATIV_TO_PREV=\"1\"/>"
      L"<COLOR NAME=\"Weiss\" COLOR=\"FFFFFFFF\"/><COLOR NAME=\"Schwarz\" COLOR=\"FF000000\"/>"
      L"<EVENT TYPE=\"ON_TRANSFORM\" EVENT_NAME=\"Moved\"/>"
      L"</RENDER_OBJECT>");
}

// Keeps the order of the list, so a comparison of names checks the sorting too.
std::vector<std::wstring> objectNames(const std::vector<TimeRenderObject*>& objects) {
  std::vector<std::wstring> names;
  for (const TimeRenderObject* object : objects) {
    names.push_back(object->getName());
  }
  return names;
}

// A speed is the share of the way covered per second. At 2.0 a step of 0.125 s covers a quarter,
// so x goes 25, 50, 75, 100; the fifth step must neither overshoot nor fire the event again.
TEST_F(TimeRenderObjectMotionTest, AMoveRunsFrameByFrameAndEndsOnce) {
  struct Case {
    double speed;
    std::vector<float> xAfterEachStep;  // steps of 0.125 s
    // Running totals, not events per step: the calls are not taken inside the step loop, so 1, 1
    // means one event in all.
    std::vector<int> movedEventsAfterEachStep;
  };
  const std::vector<Case> cases = {
      {2.0, {25, 50, 75, 100, 100}, {0, 0, 0, 1, 1}},
      {1.0, {12.5f, 25, 37.5f, 50}, {0, 0, 0, 0}},
      {0.0, {100, 100}, {1, 1}},   // at once: ended before the first step
      {-1.0, {100, 100}, {1, 1}},  // the same
      {kNaN, {100, 100}, {1, 1}},  // no speed at all: at once too
  };
  for (const Case& c : cases) {
    Held<> object = mover();
    // Drops the events of the previous case, since the totals below count from zero.
    script.take();
    object->gotoLocation(L"B", c.speed);
    for (std::size_t i = 0; i < c.xAfterEachStep.size(); ++i) {
      object->update(0.125);
      EXPECT_FLOAT_EQ(object->getLocation(true).position.x, c.xAfterEachStep[i])
          << "speed " << c.speed << " step " << i;
      EXPECT_EQ(static_cast<int>(script.calls.size()), c.movedEventsAfterEachStep[i])
          << "speed " << c.speed << " step " << i;
    }
  }
}

TEST_F(TimeRenderObjectMotionTest, TheMoveEndEventFollowsTheEventTable) {
  // However the name arrives (its node, a template, a clone, set while the
  // level runs), the end of a move fires it once; a cleared name fires
  // nothing, and a name given again fires once more, not twice.
  load(
      L"<O><VORLAGEN><RENDER_OBJECT NAME=\"Tpl\">"
      L"<EVENT TYPE=\"ON_TRANSFORM\" EVENT_NAME=\"Moved\"/></RENDER_OBJECT></VORLAGEN></O>");
  Held<> named = mover();
  Held<> fromTemplate = make(L"<RENDER_OBJECT NAME=\"T\" VORLAGE=\"Tpl\"/>");
  // Cloned before the loop renames the events of its source and visited after it, so a name table
  // shared by the two would show up as "Again" instead of "Moved".
  Held<> cloned(named->clone());
  Held<> setLater = make(L"<RENDER_OBJECT NAME=\"S\"/>");
  setLater->setEventName(TimeRenderObject::ON_TRANSFORM, L"Moved");
  // Changes x alone and keeps the rest of the placement. Speed 0 ends the move inside the call, so
  // the event can be read without an update.
  const auto movesTo = [](TimeRenderObject& object, float x) {
    TimeRenderObject::Placement placement = object.getLocation(false);
    placement.position.x = x;
    object.moveTo(placement, true, 0.0);
  };
  for (TimeRenderObject* object : {named.get(), fromTemplate.get(), cloned.get(), setLater.get()}) {
    script.take();
    movesTo(*object, 1.0f);
    EXPECT_EQ(script.take(), std::vector<std::wstring>{L"Moved:TRANSFORM_END"})
        << object->getName();
    object->setEventName(TimeRenderObject::ON_TRANSFORM, L"");
    movesTo(*object, 2.0f);
    // Gives an event that comes late, on the next frame, the chance to show up before the script
    // is checked for silence.
    object->update(0.125);
    EXPECT_TRUE(script.take().empty()) << object->getName();
    object->setEventName(TimeRenderObject::ON_TRANSFORM, L"Again");
    movesTo(*object, 3.0f);
    EXPECT_EQ(script.take(), std::vector<std::wstring>{L"Again:TRANSFORM_END"})
        << object->getName();
    EXPECT_EQ(object->getLocation(false).position.x, 3.0f);
  }
}

TEST_F(TimeRenderObjectMotionTest, AKeyframeRelativeToThePreviousOneMovesOnEachTime) {
  Held<> object = mover();
  // The offset is added to where the object stands: from x 0 the first jump leads to 10, the
  // second to 20.
  object->gotoLocation(L"Step", 0.0);
  object->gotoLocation(L"Step", 0.0);
  EXPECT_EQ(object->getLocation(true).position, D3DXVECTOR2(20, 0));
  // "Step" names no size, so the size of "A" stays.
  EXPECT_EQ(object->getLocation(true).size, D3DXVECTOR2(10, 10));
  // An unknown name and an index past the last keyframe both leave the object where it is.
  object->gotoLocation(L"Nowhere", 0.0);
  object->gotoLocationNr(99, 0.0);
  EXPECT_EQ(object->getLocation(true).position, D3DXVECTOR2(20, 0));
}

TEST_F(TimeRenderObjectMotionTest, ASubObjectStandsRelativeToItsParent) {
  Held<> parent = make(
      L"<RENDER_OBJECT NAME=\"P\"><LOCATION POSITION=\"100 50\" ROTATION=\"10\"/>"
      L"<RENDER_OBJECT NAME=\"C\"><LOCATION POSITION=\"5 5\" SIZE=\"2 2\" ROTATION=\"1\"/>"
      L"</RENDER_OBJECT></RENDER_OBJECT>");
  TimeRenderObject* child = parent->findInTree(L"C");
  // The parent's position is added to the child's: 100 + 5 and 50 + 5. The parent's rotation of 10
  // does not turn that offset; it is only added to the child's own rotation, 10 + 1 = 11.
  EXPECT_EQ(child->getLocation(true).position, D3DXVECTOR2(105, 55));
  EXPECT_FLOAT_EQ(child->getLocation(true).rotation, 11.0f);
  EXPECT_EQ(child->getLocation(false).position, D3DXVECTOR2(5, 5));
  // The second argument tells whether the placement is relative to the parent. With false the
  // child has to convert it back and so stays put; read as a relative placement it would lead to
  // 205, 105.
  child->moveTo(child->getLocation(true), false, 0.0);
  EXPECT_EQ(child->getLocation(true).position, D3DXVECTOR2(105, 55));
  EXPECT_EQ(parent->toLocal(child->getLocation(true)).position, D3DXVECTOR2(5, 5));
}

TEST_F(TimeRenderObjectMotionTest, TintsFadeAtTheirSpeedOrAtOnce) {
  Held<> object = mover();
  object->setColor(L"Schwarz", 2.0);
  // Fading from white to black at 2.0 for 0.25 s covers half the way, so red falls from 1 to 0.5.
  object->update(0.25);
  EXPECT_FLOAT_EQ(object->getColor().r, 0.5f);
  // A negative speed sets the colour at once and ends the fade that is still halfway.
  object->setColorNr(0, -1.0);
  EXPECT_EQ(object->getColor(), D3DXCOLOR(1, 1, 1, 1));
  object->setColorNr(5, 0.0);  // past the end: nothing
  object->setColor(L"Lila", 0.0);
  EXPECT_EQ(object->getColor(), D3DXCOLOR(1, 1, 1, 1));
}

TEST_F(TimeRenderObjectMotionTest, DepthFollowsTheBaseTheVerticalCentreOrATerm) {
  Held<> base = make(L"<RENDER_OBJECT EBENE=\"3\"/>");
  Held<> byY = make(
      L"<RENDER_OBJECT EBENE=\"0\" YPOS_AS_EBENE=\"1\">"
      L"<LOCATION POSITION=\"0 100\" SIZE=\"20 50\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>");
  Held<> byTerm = make(
      L"<RENDER_OBJECT EBENE=\"7\" EBENE_TERM=\"Tiefe\">"
      L"<LOCATION POSITION=\"0 10\" SIZE=\"4 6\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>");
  Held<> termOff = make(L"<RENDER_OBJECT EBENE=\"7\" EBENE_TERM=\"Tiefe\" USE_EBENE_TERM=\"0\"/>");
  script.termValue = 42.0;

  EXPECT_EQ(base->getDepth(), 3.0f);
  // The vertical centre is the top edge plus half the height: 100 + 50 / 2 = 125.
  EXPECT_EQ(byY->getDepth(), 125.0f);
  EXPECT_EQ(byTerm->getDepth(), 42.0f);
  EXPECT_EQ(script.lastTerm, L"Tiefe");
  // The term is given the base, the top edge, the bottom edge (10 + 6 = 16) and the object's id,
  // in this order.
  EXPECT_EQ(script.lastVariables,
            (std::vector<double>{7, 10, 16, static_cast<double>(byTerm->getObjectId())}));
  // With the term switched off, the base counts again, although the script would still answer 42.
  EXPECT_EQ(termOff->getDepth(), 7.0f);

  // A move re-evaluates the depth of an object that follows its placement.
  std::vector<float> heard;
  // The has_slots base ends the connection when the listener is destroyed. Being declared after
  // byY, it goes first, so the signal is not left with a dangling receiver.
  struct Listener : sigslot::has_slots<> {
    std::vector<float>* heard;
    void on(TimeRenderObject*, float depth) { heard->push_back(depth); }
  } listener;
  listener.heard = &heard;
  byY->depthChanged.connect(&listener, &Listener::on);
  TimeRenderObject::Placement lower = byY->getLocation(false);
  lower.position.y = 200;
  byY->moveTo(lower, true, 0.0);
  base->setEbene(3.0f);  // emitted even unchanged (not heard here)
  // Exactly one entry, from the move: 200 + 50 / 2 = 225.
  EXPECT_EQ(heard, std::vector<float>{225.0f});
}

TEST_F(TimeRenderObjectMotionTest, DepthOrderIsStableAndPutsNoNumberLast) {
  // Objects with an EBENE_TERM get this as their depth. A plain < on such values breaks the strict
  // weak ordering that std::sort demands, so the sort has to treat them separately.
  script.termValue = std::nan("");
  const std::vector<std::wstring> nodes = {L"<RENDER_OBJECT NAME=\"NaN1\" EBENE_TERM=\"X\"/>",
                                           L"<RENDER_OBJECT NAME=\"Two\" EBENE=\"2\"/>",
                                           L"<RENDER_OBJECT NAME=\"One\" EBENE=\"1\"/>",
                                           L"<RENDER_OBJECT NAME=\"Two'\" EBENE=\"2\"/>",
                                           L"<RENDER_OBJECT NAME=\"NaN2\" EBENE_TERM=\"X\"/>",
                                           L"<RENDER_OBJECT NAME=\"Huge\" EBENE=\"1e30\"/>",
                                           L"<RENDER_OBJECT NAME=\"Low\" EBENE=\"-5\"/>"};
  // Owns the objects; the raw pointers in list and many are valid only as long as this vector
  // lives.
  std::vector<Held<>> held;
  std::vector<TimeRenderObject*> list;
  for (const std::wstring& node : nodes) {
    held.push_back(make(node));
    list.push_back(held.back().get());
  }
  EXPECT_EQ(
      objectNames(TimeManagement::sortedByDepth(list)),
      (std::vector<std::wstring>{L"Low", L"One", L"Two", L"Two'", L"Huge", L"NaN1", L"NaN2"}));

  // Many objects of no depth among numbered ones sort without harm.
  std::vector<TimeRenderObject*> many;
  // Repeats the seven pointers, so the list is long and full of equal depths and of depths that
  // are no number.
  for (int i = 0; i < 200; ++i) {
    many.push_back(list[static_cast<std::size_t>(i) % list.size()]);
  }
  const std::vector<TimeRenderObject*> sorted = TimeManagement::sortedByDepth(many);
  EXPECT_EQ(sorted.size(), many.size());
  EXPECT_EQ(sorted.front()->getName(), L"Low");
}

TEST_F(TimeRenderObjectMotionTest, OnlyTheCurrentAnimationAdvancesAndItsLoopsFireEvents) {
  Held<> object = make(
      L"<RENDER_OBJECT NAME=\"A\"><ANIMATIONS ACTUAL_ANIMATION=\"Pair\"> \"|Solid|\" \"|Pair|\" "
      L"</ANIMATIONS><EVENT TYPE=\"ON_LOOP\" EVENT_NAME=\"Looped\"/></RENDER_OBJECT>");
  // Even an animation that has been started stands still while another is the current one; its
  // position is still 0 after the update.
  object->getAnimations()[0]->play();
  object->update(1.0);
  EXPECT_EQ(object->getActualAnimation()->getCurrentFrameIndex(), 1u);
  EXPECT_EQ(object->getAnimations()[0]->getPosition(), 0.0f);
  EXPECT_TRUE(script.calls.empty());
  object->update(1.0);  // past the second frame: a loop
  EXPECT_EQ(script.take(), std::vector<std::wstring>{L"Looped:ANIM_LOOP"});

  object->setActualAnimationByName(L"Solid");
  EXPECT_EQ(object->getActualAnimation()->getName(), L"Solid");
  // An index past the end and an unknown name keep the current animation instead of clearing it.
  object->setActualAnimation(7);
  object->setActualAnimationByName(L"Missing");
  EXPECT_EQ(object->getActualAnimation()->getName(), L"Solid");
}

}  // namespace
