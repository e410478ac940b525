// The frame widget: its nine parts, their rectangles from the border
// sizes, their textures and draw types, and a frame that behaves like one
// window towards hit tests, child release, copies and templates.

#include <cwchar>

#include "GUIWidgetTestSupport.h"
#include <gui/GUIFrame.h>

namespace {

using gui_test::near;
using gui_test::rectText;
using gui_test::windowNode;
using Zelvo::GUIFrame;
using Zelvo::GUIWindow;

// Colours are 0xAARRGGBB with full alpha, so a drawn pixel shows its texture's colour with nothing
// of the background blended in.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

class FrameTest : public gui_test::WidgetTest {
 protected:
  // An 80 x 60 frame at the display's corner.
  GUIFrame* frame(const std::wstring& inside, const std::wstring& name = L"F") {
    // `inside` is the XML placed in the window node, so a test varies FRAME_PARAMS while the 80 x
    // 60 geometry stays the same.
    return make<GUIFrame>(windowNode(name, L"FRAME", 0, 0, 80, 60, inside));
  }
};

TEST_F(FrameTest, BorderShorthandsPlaceCornersEdgesAndCentre) {
  struct Case {
    const wchar_t* params;
    // top-left corner, top edge, right edge, bottom-right corner, centre
    std::vector<std::string> rects;
  };
  // Sizes read left, top, right, bottom. One value serves all four sides, two give horizontal and
  // vertical, three let the bottom repeat the top, and a fifth OFF value is ignored. A fifth REL
  // value divides the others: "1 1 1 1 10" is a tenth, 8 of 80 and 6 of 60. Relative and pixel
  // parts add up, so REL 0.25 with OFF 2 gives 80 / 4 + 2 = 22. Without FRAME_PARAMS the parts
  // have no area, while an empty FRAME_PARAMS gives borders of 20.
  const Case cases[] = {
      {L"", {"0,0 0x0", "0,0 0x0", "0,0 0x0", "0,0 0x0", "0,0 0x0"}},
      {L"<FRAME_PARAMS/>",
       {"0,0 20x20", "20,0 40x20", "60,20 20x20", "60,40 20x20", "20,20 40x20"}},
      {L"<FRAME_PARAMS><RAND_SIZE OFF=\"8\"/></FRAME_PARAMS>",
       {"0,0 8x8", "8,0 64x8", "72,8 8x44", "72,52 8x8", "8,8 64x44"}},
      {L"<FRAME_PARAMS><RAND_SIZE OFF=\"8 4\"/></FRAME_PARAMS>",
       {"0,0 8x4", "8,0 64x4", "72,4 8x52", "72,56 8x4", "8,4 64x52"}},
      {L"<FRAME_PARAMS><RAND_SIZE OFF=\"1 2 3\"/></FRAME_PARAMS>",
       {"0,0 1x2", "1,0 76x2", "77,2 3x56", "77,58 3x2", "1,2 76x56"}},
      {L"<FRAME_PARAMS><RAND_SIZE OFF=\"1 2 3 4 99\"/></FRAME_PARAMS>",
       {"0,0 1x2", "1,0 76x2", "77,2 3x54", "77,56 3x4", "1,2 76x54"}},
      {L"<FRAME_PARAMS><RAND_SIZE REL=\"1 1 1 1 10\" OFF=\"0\"/></FRAME_PARAMS>",
       {"0,0 8x6", "8,0 64x6", "72,6 8x48", "72,54 8x6", "8,6 64x48"}},
      {L"<FRAME_PARAMS><RAND_SIZE REL=\"0.25 0\" OFF=\"2 3\"/></FRAME_PARAMS>",
       {"0,0 22x3", "22,0 36x3", "58,3 22x54", "58,57 22x3", "22,3 36x54"}},
  };
  for (const Case& c : cases) {
    GUIFrame* f = frame(c.params);
    std::vector<std::string> rects;
    // Five of the nine parts are enough: the top-left corner's size is the left and top border,
    // the bottom-right corner's is the right and bottom one, and the rest show what remains
    // between them, such as 80 - 1 - 3 = 76 for "1 2 3".
    for (GUIFrame::Part part : {GUIFrame::kTopLeft, GUIFrame::kTop, GUIFrame::kRight,
                                GUIFrame::kBottomRight, GUIFrame::kFill}) {
      rects.push_back(rectText(f->getPart(part)->getScreenRect()));
    }
    EXPECT_EQ(rects, c.rects) << std::string(c.params, c.params + std::wcslen(c.params));
  }
}

TEST_F(FrameTest, PartsTakeTheirTexturesAndRepeatOnlyAlongTheirStretchingAxes) {
  Zelvo::Texture2D* corner = gui_test::texture(L"FrameCorner");
  gui_test::texture(L"FrameOwn");
  // The frame has a texture of its own and repeats in X, while two parts name a texture in
  // different slots. That separates what a part was given from what it could have taken over from
  // the frame.
  GUIFrame* f = make<GUIFrame>(
      L"<WINDOW NAME=\"F\"><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL=\"FrameOwn\">"
      L"<DRAW_TYPE X=\"REPEAT\" Y=\"SCALE\"/><BACK_DRAW_TYPE X=\"REPEAT\"/></DRAWOPTIONS>"
      L"</WINDOW_PARAMS><FRAME_PARAMS><TEXTURES_2D_TOP_LEFT TEX_NORMAL=\"FrameCorner\"/>"
      L"<TEXTURES_2D_FILL TEX_MARK=\"FrameCorner\"/></FRAME_PARAMS></WINDOW>");
  EXPECT_EQ(f->getPart(GUIFrame::kTopLeft)->getDrawOptions().getTexNormal(), corner);
  EXPECT_EQ(f->getPart(GUIFrame::kFill)->getDrawOptions().getTexMark(), corner);
  EXPECT_EQ(f->getPart(GUIFrame::kFill)->getDrawOptions().getTexNormal(), nullptr)
      << "the frame's own textures stay the frame's";
  struct Case {
    GUIFrame::Part part;
    DWORD x, y;
  };
  // 2 is the frame's REPEAT and 1 its SCALE. Top, bottom and centre stretch in X and take over the
  // repeat. Left and right stretch only in Y, where the frame says SCALE, and the corners keep
  // their fixed size, so the frame's X type must not reach them.
  const Case cases[] = {{GUIFrame::kTop, 2, 1},        {GUIFrame::kBottom, 2, 1},
                        {GUIFrame::kLeft, 1, 1},       {GUIFrame::kRight, 1, 1},
                        {GUIFrame::kFill, 2, 1},       {GUIFrame::kTopLeft, 1, 1},
                        {GUIFrame::kBottomRight, 1, 1}};
  for (const Case& c : cases) {
    const GUIWindow& part = *f->getPart(c.part);
    EXPECT_EQ(part.getDrawOptions().drawTypeX, c.x) << c.part;
    EXPECT_EQ(part.getDrawOptions().drawTypeY, c.y) << c.part;
    // The frame asks for a repeating back texture in X, yet its parts stay at 1: the back draw
    // type is not handed down.
    EXPECT_EQ(part.getDrawOptions().backDrawTypeX, 1u) << c.part;
    // A layout manager would otherwise dock the parts like ordinary children and overwrite the
    // places given by the border sizes.
    EXPECT_FALSE(part.getOptions().usableForLayoutManager) << c.part;
  }
}

TEST_F(FrameTest, BehavesLikeOneWindowTowardsHitsChildrenAndIds) {
  GUIFrame* f = make<GUIFrame>(
      L"<WINDOW NAME=\"F\" USER_ID=\"kennung\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
      L"<SIZE X_OFF=\"80\" Y_OFF=\"60\"/></GUIRECT></WINDOW_PARAMS>"
      L"<FRAME_PARAMS/><WINDOW NAME=\"Inhalt\"/></WINDOW>");
  ASSERT_EQ(f->getChildren().size(), 10u);
  EXPECT_EQ(f->getChildren().back()->getName(), L"Inhalt") << "the parts come first";
  for (int i = 0; i < GUIFrame::kPartCount; ++i) {
    EXPECT_EQ(f->getPart(static_cast<GUIFrame::Part>(i))->getUserID(), L"kennung");
    // The frame draws its parts itself, so the ordinary drawing of children has to skip them or
    // they would appear a second time, above the body.
    EXPECT_FALSE(f->shouldDrawChild(0, f->getPart(static_cast<GUIFrame::Part>(i))));
  }
  EXPECT_EQ(f->getPart(GUIFrame::kBottomLeft)->getName(), L"F_LEFT");
  EXPECT_EQ(f->getPart(GUIFrame::kFill)->getName(), L"F_FILL");

  const Zelvo::FloatRect screen(0, 0, kWidth, kHeight);
  for (std::uint32_t query : {GUIWindow::kHitPress, GUIWindow::kHitHover}) {
    // The point lies in the 20 x 20 corner part, yet the hit names the frame, so presses and
    // hovers on a border count for the frame.
    EXPECT_EQ(f->hitTest(D3DXVECTOR2(5, 5), screen, query), f) << "corner, query " << query;
  }

  // Releasing the children drops "Inhalt" but spares the nine parts, which the frame still hands
  // out through getPart.
  f->releaseChildren();
  EXPECT_EQ(f->getChildren().size(), 9u);
  EXPECT_EQ(f->findWindow(L"Inhalt"), nullptr);

  // A copy has parts of its own, placed the same; other children stay.
  f->addChild(new GUIWindow(system(), L"Extra"), true, true);
  GUIWindow* copy = f->clone();
  // The copy is laid out on its own before its rectangles are read below.
  copy->updateLayout();
  auto* copied = dynamic_cast<GUIFrame*>(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copy->getChildren().size(), 9u);
  EXPECT_NE(copied->getPart(GUIFrame::kTop), f->getPart(GUIFrame::kTop));
  EXPECT_EQ(rectText(copied->getPart(GUIFrame::kTop)->getScreenRect()), "20,0 40x20");
  EXPECT_EQ(copied->getPart(GUIFrame::kTop)->getUserID(), L"kennung");
  copy->release();
}

TEST_F(FrameTest, APartRemovedByHandStaysAliveWhileTheFrameDrawsIt) {
  GUIFrame* f = frame(L"<FRAME_PARAMS/>");
  GUIWindow* corner = f->getPart(GUIFrame::kTopLeft);
  corner->getDrawOptions().setTexNormal(solid(kRed));
  // The frame has to hold its parts independently of the child list. Removal ends the list's hold
  // on the corner, and the draw that follows still reaches it through the frame.
  EXPECT_TRUE(f->removeChild(corner));
  drawTree(f);
  EXPECT_TRUE(near(backBuffer().at(5, 5), kRed));
}

TEST_F(FrameTest, ATemplateFramesPartsAlwaysGiveTheirPlaces) {
  Zelvo::Texture2D* edge = gui_test::texture(L"FrameEdge");
  GUIFrame* vorlage = frame(
      L"<FRAME_PARAMS><RAND_SIZE OFF=\"5\"/><TEXTURES_2D_TOP TEX_NORMAL=\"FrameEdge\"/>"
      L"</FRAME_PARAMS>",
      L"V");
  struct Case {
    std::int32_t mask;
    bool textures;
  };
  // Mask 0 asks for no aspect, and the border sizes come across all the same: the top edge is 80 -
  // 5 - 5 = 70 wide, not the 40 that the default border of 20 would leave. The edge texture
  // follows its own mask bit, and the comparison below also fails if it arrives unasked.
  for (const Case& c : {Case{0, false}, Case{Zelvo::GUIVorlageAspect::kTextures, true}}) {
    GUIFrame* f = frame(L"<FRAME_PARAMS/>");
    f->applyVorlage(vorlage, c.mask);
    f->updateLayout();
    EXPECT_EQ(rectText(f->getPart(GUIFrame::kTop)->getScreenRect()), "5,0 70x5") << c.mask;
    EXPECT_EQ(f->getPart(GUIFrame::kTop)->getDrawOptions().getTexNormal() == edge, c.textures);
  }
}

TEST_F(FrameTest, DrawsItsPartsAsItsBodyBelowItsChildren) {
  GUIFrame* f = frame(L"<FRAME_PARAMS/>");
  f->getPart(GUIFrame::kTopLeft)->getDrawOptions().setTexNormal(solid(kRed));
  f->getPart(GUIFrame::kTop)->getDrawOptions().setTexNormal(solid(kGreen));
  f->getPart(GUIFrame::kFill)->getDrawOptions().setTexNormal(solid(kBlue));
  f->getDrawOptions().setTexNormal(solid(kWhite));  // never drawn
  window(L"child", 40, 30, 10, 10, f)->getDrawOptions().setTexNormal(solid(kWhite));

  drawTree(f);
  const testing_support::Picture p = backBuffer();
  struct Case {
    int x, y;
    std::uint32_t expected;
  };
  // One point for each layer: corner, top edge, centre, and the child covering 40..50 by 30..40 of
  // the centre. The last point is in the left edge, which has no texture, so background there
  // shows that the frame's own white texture stays undrawn.
  for (const Case& c : {Case{5, 5, kRed}, Case{30, 5, kGreen}, Case{25, 25, kBlue},
                        Case{45, 35, kWhite}, Case{5, 30, kBackground}}) {
    EXPECT_TRUE(near(p.at(c.x, c.y), c.expected)) << c.x << "," << c.y;
  }
}

}  // namespace
