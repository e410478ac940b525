// The hit test and drawing, against the library's test textures and a sprite
// renderer that records what it is asked to draw.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimePercentObject.h>
#include <game/objects/TimeRenderContext.h>
#include <graphics/Texture2D.h>

namespace {

using objects_test::Held;
using objects_test::ObjectsFixture;
using objects_test::RecordingSprite;
using TimeManagement::TimePercentObject;
using TimeManagement::TimeRenderContext;
using TimeManagement::TimeRenderObject;

class TimeRenderObjectDrawTest : public ObjectsFixture {
 protected:
  // The colours drawn for one pass, in order.
  std::vector<D3DCOLOR> coloursOf(TimeRenderObject& object, const std::wstring& pass = L"") {
    // A fresh recorder for each call, so the result holds the draws of this one pass and nothing
    // from an earlier call.
    RecordingSprite sprite;
    object.render(TimeRenderContext{sprite, nullptr, pass});
    std::vector<D3DCOLOR> colours;
    for (const auto& draw : sprite.draws) {
      colours.push_back(draw.colour);
    }
    return colours;
  }
};

// "Solid" (4 x 4 texels) stretched over 40 x 40 pixels at (100, 100): each
// texel covers 10 x 10 pixels.
std::wstring solidAt(const std::wstring& attributes, const std::wstring& placement = L"") {
  // `attributes` go on the object's node and `placement` on its LOCATION, so a case can change the
  // selection mode or the rotation without repeating the rest.
  return L"<RENDER_OBJECT NAME=\"S\" " + attributes +
         L"><ANIMATIONS> \"|Solid|\" </ANIMATIONS>"
         L"<LOCATION POSITION=\"100 100\" SIZE=\"40 40\" PARAMS=\"ABSOLUT\" " +
         placement + L"/></RENDER_OBJECT>";
}

TEST_F(TimeRenderObjectDrawTest, TheAlphaTestHitsTexelsAbove32Of255) {
  struct Case {
    const wchar_t* what;
    std::wstring node;
    D3DXVECTOR2 point;
    bool hit;
  };
  const std::wstring turned = L"ROTATION=\"180\" ROTATION_CENTER=\"20 20\"";
  // A point is taken back into the object's own space and then to a texel: (115, 105) is offset
  // (15, 5), which is texel (1, 0). The limit itself misses: alpha 32 fails, 33 hits. Turned by
  // 180 degrees about (20, 20), the offset (5, 5) becomes (35, 35), texel (3, 3), so hit and miss
  // change places. With a width of 0 there is no way back to a texel, and the answer has to be a
  // miss.
  const std::vector<Case> cases = {
      {L"texel (0, 0), alpha 32", solidAt(L""), {105, 105}, false},
      {L"texel (1, 0), alpha 33", solidAt(L""), {115, 105}, true},
      {L"texel (3, 3), alpha 47", solidAt(L""), {139, 139}, true},
      {L"outside the quad", solidAt(L""), {99, 105}, false},
      {L"quad only accepts texel (0, 0)", solidAt(L"SELECTABLE=\"2\""), {105, 105}, true},
      {L"not selectable", solidAt(L"SELECTABLE=\"0\""), {135, 135}, false},
      {L"sub-objects only", solidAt(L"SELECTABLE=\"4\""), {135, 135}, false},
      {L"turned: the point lies over texel (3, 3)", solidAt(L"", turned), {105, 105}, true},
      {L"turned: the point lies over texel (0, 0)", solidAt(L"", turned), {135, 135}, false},
      {L"squeezed flat",
       L"<RENDER_OBJECT><ANIMATIONS> \"|Solid|\" </ANIMATIONS><LOCATION POSITION=\"100 100\" "
       L"SIZE=\"0 40\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>",
       {100, 105},
       false},
      {L"no animation",
       L"<RENDER_OBJECT><LOCATION POSITION=\"0 0\" SIZE=\"9 9\"/></RENDER_OBJECT>",
       {5, 5},
       false},
  };
  for (const Case& c : cases) {
    Held<> object = make(c.node);
    EXPECT_EQ(object->hitTest(c.point, false) == object.get(), c.hit) << c.what;
  }
}

TEST_F(TimeRenderObjectDrawTest, MarkedObjectsAreSkippedWhenOnlyUnmarkedOnesCount) {
  // SELECTABLE combines the 2 (quad only) and 4 (sub-objects) of the cases above, so the parent
  // can be hit itself and also passes the test on to its child.
  Held<> parent = make(
      L"<RENDER_OBJECT NAME=\"P\" SELECTABLE=\"6\"><LOCATION POSITION=\"0 0\" SIZE=\"50 50\" "
      L"PARAMS=\"ABSOLUT\"/><RENDER_OBJECT NAME=\"C\" SELECTABLE=\"2\">"
      L"<LOCATION POSITION=\"0 0\" SIZE=\"10 10\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>"
      L"</RENDER_OBJECT>");
  TimeRenderObject* child = parent->findInTree(L"C");
  parent->mark(nullptr);
  // Marking the parent marks its sub-objects too, so the child has to be unmarked again to be the
  // one that counts.
  child->setMarked(false);
  EXPECT_EQ(parent->hitTest({5, 5}, true), child);
  // Only the parent lies under (30, 30), and it is marked, so nothing is left to hit.
  EXPECT_EQ(parent->hitTest({30, 30}, true), nullptr);
  EXPECT_EQ(parent->hitTest({30, 30}, false), parent.get());
}

TEST_F(TimeRenderObjectDrawTest, TheDrawnColourIsKeyTimesTintTimesMarkOrThePickingColour) {
  Held<> object = make(
      L"<RENDER_OBJECT><ANIMATIONS> \"|Small|\" </ANIMATIONS><COLOR COLOR=\"FF808080\"/>"
      L"<RENDER_PARAM NAME=\"Key\" COLORKEY=\"80FFFFFF\"/><RENDER_PARAM NAME=\"Pick\" TRID=\"1\"/>"
      L"</RENDER_OBJECT>");
  EXPECT_EQ(coloursOf(*object), std::vector<D3DCOLOR>{0xFF808080});
  // The factors multiply per channel, with 255 as one: alpha 80 of the key times FF stays 80, and
  // FF times the tint's 80 stays 80.
  EXPECT_EQ(coloursOf(*object, L"Key"), std::vector<D3DCOLOR>{0x80808080});
  // A picking pass ignores the tint and writes the object's id below an opaque alpha, so that the
  // colour identifies the object.
  EXPECT_EQ(coloursOf(*object, L"Pick"), std::vector<D3DCOLOR>{0xFF000000 | object->getObjectId()});
  object->mark(nullptr);
  // The default mark colour keeps red and removes green and blue, which leaves only the red 80 of
  // the grey tint.
  EXPECT_EQ(coloursOf(*object), std::vector<D3DCOLOR>{0xFF800000});
}

TEST_F(TimeRenderObjectDrawTest, SubObjectsAreDrawnInDepthOrderAroundTheOwnSprite) {
  // The colour of each object tells it apart: own FF000001, subs by depth.
  const std::wstring subs =
      L"<RENDER_OBJECT EBENE=\"5\"><ANIMATIONS> \"|Small|\" </ANIMATIONS>"
      L"<COLOR COLOR=\"FF000005\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT EBENE=\"1\"><ANIMATIONS> \"|Small|\" </ANIMATIONS>"
      L"<COLOR COLOR=\"FF000003\"/></RENDER_OBJECT>";
  struct Case {
    const wchar_t* what;
    std::wstring attributes;
    std::wstring pass;
    bool animated;
    std::vector<D3DCOLOR> drawn;
  };
  // The subs stand in the node as depth 5, then 1, but are drawn as 1, then 5. A pass with
  // RENDER="0" hides the own sprite; subs that would follow it are dropped as well, while subs
  // drawn first still appear. Without an animation the hidden pass does not stop the subs. With
  // ADD_SUBS_TO_MANAGER the object leaves its subs to the manager's list, or they would be drawn
  // twice.
  const std::vector<Case> cases = {
      {L"after", L"", L"", true, {0xFF000001, 0xFF000003, 0xFF000005}},
      {L"first", L"DRAW_SUBS_FIRST=\"1\"", L"", true, {0xFF000003, 0xFF000005, 0xFF000001}},
      {L"hidden pass", L"", L"Off", true, {}},
      {L"hidden pass, subs first",
       L"DRAW_SUBS_FIRST=\"1\"",
       L"Off",
       true,
       {0xFF000003, 0xFF000005}},
      {L"no animation", L"", L"Off", false, {0xFF000003, 0xFF000005}},
      {L"subs in the manager", L"ADD_SUBS_TO_MANAGER=\"1\"", L"", true, {0xFF000001}},
  };
  for (const Case& c : cases) {
    Held<> object = make(L"<RENDER_OBJECT " + c.attributes + L">" +
                         (c.animated ? L"<ANIMATIONS> \"|Small|\" </ANIMATIONS>" : L"") +
                         L"<COLOR COLOR=\"FF000001\"/><RENDER_PARAM NAME=\"Off\" RENDER=\"0\"/>" +
                         subs + L"</RENDER_OBJECT>");
    EXPECT_EQ(coloursOf(*object, c.pass), c.drawn) << c.what;
    // The last case enters its subs in the manager's list, which would otherwise keep them beyond
    // the loop.
    manager().clear();
  }
}

TEST_F(TimeRenderObjectDrawTest, APercentageBarCutsItsFramesToTheFraction) {
  struct Case {
    const wchar_t* what;
    std::wstring attributes;
    RECT source;
    float x, y, width, height;
  };
  // The bar stands at (10, 20), 200 x 100 pixels.
  const std::vector<Case> cases = {
      {L"half of 100 texels",
       L"UNDERLAY=\"Bar\" PERCENT=\"0.5\"",
       {0, 0, 50, 10},
       10,
       20,
       100,
       100},
      {L"a third of 10 texels",
       L"UNDERLAY=\"Small\" PERCENT=\"0.333\"",
       {0, 0, 3, 10},
       10,
       20,
       60,
       100},
      {L"inverted full",
       L"UNDERLAY=\"Small\" PERCENT=\"1\" INVERT=\"1\"",
       {0, 0, 0, 10},
       10,
       20,
       0,
       100},
      {L"upright quarter",
       L"UNDERLAY=\"Small\" PERCENT=\"0.25\" VERTIKAL=\"1\"",
       {0, 7, 10, 10},
       10,
       100,
       200,
       20},
      {L"beyond the frame",
       L"UNDERLAY=\"Small\" PERCENT=\"1.5\"",
       {0, 0, 15, 10},
       10,
       20,
       300,
       100},
      {L"below nothing", L"UNDERLAY=\"Small\" PERCENT=\"-0.5\"", {0, 0, -5, 10}, 10, 20, -100, 100},
  };
  for (const Case& c : cases) {
    Held<TimePercentObject> bar = make<TimePercentObject>(
        L"<RENDER_OBJECT TYPE=\"PERCENT\" " + c.attributes +
        L"><LOCATION POSITION=\"10 20\" SIZE=\"200 100\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>");
    RecordingSprite sprite;
    bar->render(TimeRenderContext{sprite, nullptr, L""});
    // These bars have no animation, so the underlay is the single draw, and it is issued even at
    // width 0. The check must stop the test before draws[0] is read.
    ASSERT_EQ(sprite.draws.size(), 1u) << c.what;
    const objects_test::Draw& draw = sprite.draws[0];
    EXPECT_EQ(draw.source.left, c.source.left) << c.what;
    EXPECT_EQ(draw.source.top, c.source.top) << c.what;
    EXPECT_EQ(draw.source.right, c.source.right) << c.what;
    EXPECT_EQ(draw.source.bottom, c.source.bottom) << c.what;
    EXPECT_FLOAT_EQ(draw.placement.position.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(draw.placement.position.y, c.y) << c.what;
    EXPECT_FLOAT_EQ(draw.placement.size.x, c.width) << c.what;
    EXPECT_FLOAT_EQ(draw.placement.size.y, c.height) << c.what;
  }
}

TEST_F(TimeRenderObjectDrawTest, APercentageBarDrawsUnderAndOverItsObjectAndMarksInRed) {
  load(
      L"<O><VORLAGEN><RENDER_OBJECT NAME=\"Bubble\" TYPE=\"PERCENT\" UNDERLAY=\"Bar\" "
      L"OVERLAY=\"Small\" PERCENT=\"0.5\" MARK_COLOR=\"FF0000FF\"/></VORLAGEN></O>");
  Held<TimePercentObject> bar = make<TimePercentObject>(
      L"<RENDER_OBJECT TYPE=\"PERCENT\" VORLAGE=\"Bubble\"><ANIMATIONS> \"|Solid|\" </ANIMATIONS>"
      L"<RENDER_PARAM NAME=\"Off\" RENDER=\"0\"/></RENDER_OBJECT>");
  // The clone goes through the same checks, which shows that the textures, the fraction and the
  // mark colour from the template are carried over.
  Held<> copy(bar->clone());
  // The cast gives both pointers one type; the braced list could not be deduced from two different
  // ones.
  for (TimeRenderObject* object : {static_cast<TimeRenderObject*>(bar.get()), copy.get()}) {
    object->mark(nullptr);
    RecordingSprite sprite;
    object->render(TimeRenderContext{sprite, nullptr, L""});
    ASSERT_EQ(sprite.draws.size(), 3u);
    EXPECT_EQ(sprite.draws[0].source.right, 50);  // underlay "Bar", half
    EXPECT_EQ(sprite.draws[1].source.right, 4);   // the object's own "Solid"
    EXPECT_EQ(sprite.draws[2].source.right, 5);   // overlay "Small", half
    // MARK_COLOR applies to the object's own sprite only; the underlay and the overlay of a marked
    // bar turn red whatever it says.
    EXPECT_EQ(sprite.draws[0].colour, 0xFFFF0000u);
    EXPECT_EQ(sprite.draws[1].colour, 0xFF0000FFu);
    EXPECT_EQ(sprite.draws[2].colour, 0xFFFF0000u);
    // A hidden pass drops the underlay and the overlay together with the own sprite.
    EXPECT_TRUE(coloursOf(*object, L"Off").empty());
  }
}

}  // namespace
