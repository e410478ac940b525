// The text-entry link's cursor: it blinks between its two characters at
// the blink interval, stays hidden while the first key is still to clear
// the text (unless asked otherwise), and keeps its state between blinks.
// The cursor is seen by drawing the label.

#include "GUIMenuTestSupport.h"
#include <tests/graphics/FontTestSupport.h>

namespace {

const char kMenuCursorFonts[] = R"(
  <BITMAPFONT NAME="default" BITMAPFONT_DATA="Glyphs" HEIGHT="16" SCALE_WITH_SCREEN="0"/>
  <FONTSTYLE NAME="default" COLOR_VG="FFFFFFFF"/>)";

class MenuCursor : public font_test::FontTest {
 protected:
  void SetUp() override {
    gui_test::engine();
    FontTest::SetUp();
    gui().clear();
    manager().clear();
    Zelvo::TastaturLayoutManager::getInstance()->setActiveLayout(&gui_test::testLayout());
    loadFontFile(std::string(font_test::kGlyphSet) + kMenuCursorFonts);
  }
  void TearDown() override {
    manager().clear();
    gui().clear();
    Zelvo::TastaturLayoutManager::getInstance()->setActiveLayout(nullptr);
    FontTest::TearDown();
  }
  static Zelvo::GUISystem& gui() { return *Zelvo::GUISystem::getInstance(); }
  static Zelvo::GUIMenuManagerN& manager() { return *Zelvo::GUIMenuManagerN::getInstance(); }

  // A fresh label "L" and a current menu whose text-entry link edits it.
  void loadLink(const std::wstring& attributes) {
    gui().clear();
    gui().load(gui_test::parse(
        L"<GUI><WINDOW NAME=\"L\" TYPE=\"LABEL\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"0\" "
        L"Y_OFF=\"0\"/><SIZE X_OFF=\"60\" "
        L"Y_OFF=\"32\"/></GUIRECT></WINDOW_PARAMS></WINDOW></GUI>"));
    manager().load(gui_test::parse(
        L"<M><GUIMENUS ACTIVE_MENU=\"M\"><GUIMENU NAME=\"M\"><GUIMENULINK TYPE=\"EDIT_LABEL\" "
        L"CURSOR_ON=\"W\" CURSOR_OFF=\"B\" " +
        attributes + L">" + gui_test::list(L"LABELS", {L"L"}) +
        L"</GUIMENULINK></GUIMENU></GUIMENUS></M>"));
  }
  // The cursor drawn in the empty label: "W", "B", or "-" for none.
  std::string cursor() {
    clear();
    EXPECT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    Zelvo::GUIWindow::resetStencil();
    gui().findWindow(L"L")->onDraw(Zelvo::FloatRect(0, 0, kWidth, kHeight));
    sprite().End();
    const testing_support::Ink drawn = ink();
    if (!drawn.any()) {
      return "-";
    }
    return drawn.right - drawn.left == 10 ? "W" : "B";
  }
  // Steps: a number is an update by that many tenths of a second, "<" a
  // typed backspace; the cursor is looked at after each step.
  std::string run(const std::string& steps) {
    std::string seen;
    for (const char step : steps) {
      if (step == '<') {
        Zelvo::KeyState& keys = Zelvo::DirectInputInterface::getKeyState();
        const unsigned char back = gui_test::dik(L"DIK_BACK");
        keys.keys.fill(0);
        keys.pressed.fill(0);
        keys.keys[back] = 0x80;
        keys.pressed[back] = 1;
        keys.keyTyped.emit(keys, back);
        keys.keys.fill(0);
        keys.pressed.fill(0);
      } else {
        manager().update((step - '0') / 10.0);
      }
      seen += cursor();
    }
    return seen;
  }
};

TEST_F(MenuCursor, BlinksAtItsIntervalHiddenUntilTheFirstKeyClears) {
  const struct {
    const wchar_t* attributes;
    const char* steps;
    const char* seen;
  } cases[] = {
      {L"SHOW_CURSOR=\"1\" CURSOR_BLINK_FREQ=\"0.5\" FIRST_CLEAR=\"1\"", "33<555", "---BWB"},
      {L"SHOW_CURSOR=\"1\" CURSOR_BLINK_FREQ=\"0.5\" FIRST_CLEAR=\"1\" "
       L"SHOW_CURSOR_IF_NOT_CLEARED=\"1\"",
       "33<5", "-WWB"},
      {L"SHOW_CURSOR=\"1\" CURSOR_BLINK_FREQ=\"0.5\"", "3355", "-WBW"},
      {L"SHOW_CURSOR=\"1\"", "3", "W"},  // 0.25 s by default
      {L"CURSOR_BLINK_FREQ=\"0.5\"", "999", "---"},
  };
  for (const auto& c : cases) {
    manager().clear();
    loadLink(c.attributes);
    EXPECT_EQ(run(c.steps), c.seen) << c.steps;
  }
}

}  // namespace
