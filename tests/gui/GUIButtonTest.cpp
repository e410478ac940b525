// The button widget: its caption part, the caption's margins, the fixed
// child list, presses on the caption, copies and templates.

#include <cwchar>

#include "GUIWidgetTestSupport.h"
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>

namespace {

using gui_test::Events;
using gui_test::rectText;
using gui_test::SignalLog;
using gui_test::windowNode;
using Zelvo::GUIButton;
using Zelvo::GUILabel;
using Zelvo::GUIWindow;

class ButtonTest : public gui_test::WidgetTest {
 protected:
  // An 80 x 40 button at (8, 4).
  GUIButton* button(const std::wstring& inside, const std::wstring& name = L"B") {
    // The `inside` text goes into the window node as it is, so one string can carry BUTTON_PARAMS,
    // child windows or both.
    return make<GUIButton>(windowNode(name, L"BUTTON", 8, 4, 80, 40, inside));
  }
};

TEST_F(ButtonTest, TheCaptionKeepsItsMarginFromEachSide) {
  struct Case {
    const wchar_t* params;
    const char* caption;
  };
  // REL takes a share of each axis and OFF adds pixels; the sum is cut from both ends of the axis,
  // and a single value serves both axes. In the last row the margin is 80 * 0.25 + 1 = 21 across
  // and 40 * 0.25 + 1 = 11 down, so the caption starts at 8 + 21, 4 + 11 and keeps 80 - 42 = 38 by
  // 40 - 22 = 18.
  const Case cases[] = {
      {L"", "8,4 80x40"},
      {L"<BUTTON_PARAMS/>", "8,4 80x40"},
      {L"<BUTTON_PARAMS><RAND_SIZE REL=\"0.1\"/></BUTTON_PARAMS>", "16,8 64x32"},
      {L"<BUTTON_PARAMS><RAND_SIZE OFF=\"4 2\"/></BUTTON_PARAMS>", "12,6 72x36"},
      {L"<BUTTON_PARAMS><RAND_SIZE REL=\"0.25 0.25\" OFF=\"1\"/></BUTTON_PARAMS>", "29,15 38x18"},
  };
  for (const Case& c : cases) {
    GUIButton* b = button(c.params);
    EXPECT_EQ(rectText(b->getLabel()->getScreenRect()), c.caption)
        << std::string(c.params, c.params + std::wcslen(c.params));
  }
}

TEST_F(ButtonTest, TheCaptionTakesTheButtonsSettingsButNoTexture) {
  // The name has to resolve: an unknown texture name leaves a slot empty too, and the null check
  // on the caption would then prove nothing.
  gui_test::texture(L"ButtonNormal");
  GUIButton* b = button(
      L"<BUTTON_PARAMS><LABEL_PARAMS TEXT=\"Los\"/></BUTTON_PARAMS>"
      L"<WINDOW NAME=\"Kind\"/>");
  // Draw settings and options come from the window node's own keys.
  GUIButton* textured = make<GUIButton>(
      L"<WINDOW NAME=\"T\" USER_ID=\"kennung\"><WINDOW_PARAMS><DRAWOPTIONS ALPHA=\"0.5\" "
      L"TEX_NORMAL=\"ButtonNormal\"/><OPTIONS MOUSE_MOVE=\"1\"/></WINDOW_PARAMS></WINDOW>");
  const GUILabel& caption = *textured->getLabel();
  EXPECT_EQ(caption.getName(), L"T_LABEL");
  EXPECT_EQ(caption.getUserID(), L"kennung");
  EXPECT_DOUBLE_EQ(caption.getDrawOptions().alpha, 0.5);
  EXPECT_EQ(caption.getDrawOptions().getTexNormal(), nullptr);
  const Zelvo::GUIOptions& o = caption.getOptions();
  // Only mouseMove is written in the node. The other three tie the caption to its parent, so that
  // dragging, pressing or activating it acts on the button.
  EXPECT_TRUE(o.mouseMove && o.moveParent && o.inputToParent && o.activateParent);

  EXPECT_EQ(b->getLabel()->getText(), L"Los");
  EXPECT_FALSE(b->getLabel()->getOptions().mouseMove);
  ASSERT_EQ(b->getChildren().size(), 2u) << "the node's child and the caption";
  // The caption comes after the children that the node brings along.
  EXPECT_EQ(b->getChildren().back(), b->getLabel());
}

TEST_F(ButtonTest, TheChildListStaysTheCaptionsAlone) {
  GUIButton* b = button(L"<WINDOW NAME=\"Kind\"/>");
  auto* extra = new GUIWindow(system(), L"Extra");
  // The node could bring in a child, but a later addChild is refused. The refused window gets no
  // parent and stays with the caller, which has to release it.
  EXPECT_FALSE(b->addChild(extra, false, true));
  EXPECT_FALSE(b->removeChild(b->getLabel()));
  EXPECT_EQ(extra->getParent(), nullptr);
  extra->release();
  ASSERT_EQ(b->getChildren().size(), 2u);

  // This drops the node's child and keeps the caption, so getLabel() stays valid afterwards.
  b->releaseChildren();
  ASSERT_EQ(b->getChildren().size(), 1u);
  EXPECT_EQ(b->getChildren()[0], b->getLabel());
}

TEST_F(ButtonTest, APressOnTheCaptionPressesAndClicksTheButton) {
  GUIButton* b = button(L"");
  SignalLog log;
  log.follow(*b);
  log.follow(*b->getLabel());
  const Zelvo::FloatRect screen(0, 0, kWidth, kHeight);
  GUIWindow* hit = b->hitTest(D3DXVECTOR2(40, 20), screen, GUIWindow::kHitPress);
  // The hit test reports the caption, not the button; the handlers called on it pass the press on.
  // Both windows are logged, so a signal raised by the caption itself would show up in the events.
  ASSERT_EQ(hit, b->getLabel());
  hit->onLeftButtonDown(mouse);
  // A short hold still counts as a click, and the click is reported before the release.
  b->update(0.1);
  hit->onLeftButtonUp(mouse);
  EXPECT_EQ(log.take(), (Events{"B leftDown 1", "B leftClick", "B leftUp 1"}));

  // Built by name (a scroll panel's arrows): the caption forwards as well.
  auto* named = new GUIButton(system(), std::wstring(L"Pfeil"));
  named->getRect().size = {0, 0, 10, 10};
  named->updateLayout();
  log.follow(*named);
  named->getLabel()->onLeftButtonDown(mouse);
  EXPECT_EQ(log.take(), (Events{"Pfeil leftDown 1"}));
  // Input forwarding works here without any node, but moveParent stays off, unlike on the caption
  // loaded from XML above.
  EXPECT_FALSE(named->getLabel()->getOptions().moveParent);
  named->release();
}

TEST_F(ButtonTest, CopiesAndTemplatesCarryTheCaption) {
  GUIButton* vorlage = button(
      L"<BUTTON_PARAMS><RAND_SIZE OFF=\"10\"/><LABEL_PARAMS TEXT=\"Vorlage\" FLAGS=\"RIGHT\"/>"
      L"</BUTTON_PARAMS>",
      L"V");
  GUIWindow* copy = vorlage->clone();
  auto* copied = dynamic_cast<GUIButton*>(copy);
  ASSERT_NE(copied, nullptr);
  // One child, not two: a clone must not end up with a copied caption beside one it built for
  // itself.
  ASSERT_EQ(copy->getChildren().size(), 1u);
  EXPECT_NE(copied->getLabel(), vorlage->getLabel());
  EXPECT_EQ(copied->getLabel()->getText(), L"Vorlage");
  copy->release();

  struct Case {
    std::int32_t mask;
    const wchar_t* text;
    std::uint32_t flags;
  };
  namespace Aspect = Zelvo::GUIVorlageAspect;
  const Case cases[] = {
      {0, L"", GUILabel::kDefaultFlags},
      {Aspect::kTextIds, L"Vorlage", GUILabel::kDefaultFlags},
      {Aspect::kOptions, L"", 0x2},
  };
  for (const Case& c : cases) {
    // A fresh button for each mask keeps text or flags from an earlier row out of the result.
    GUIButton* b = button(L"");
    b->applyVorlage(vorlage, c.mask);
    b->updateLayout();
    // The template's 10 pixel margin arrives even with mask 0: 8 + 10 = 18, 4 + 10 = 14, 80 - 20 =
    // 60 and 40 - 20 = 20. Text and flags each need their own bit.
    EXPECT_EQ(rectText(b->getLabel()->getScreenRect()), "18,14 60x20") << "always placed";
    EXPECT_EQ(b->getLabel()->getText(), c.text);
    EXPECT_EQ(b->getLabel()->getFlags(), c.flags);
  }
}

}  // namespace
