// The scrolled help texts kept as high as their text: the tutorial's help
// text never lower than one pixel less than its visible area.

#include <gtest/gtest.h>

#include <gui/GUILabel.h>
#include <gui/GUIScrollPanel.h>
#include <tests/game/app/ScreensTestSupport.h>

namespace screens_test {
namespace {

class HelpTextTest : public ScreensTest {
 protected:
  void startTutorialMenu() {
    start(window(L"T_TutorialBaseFrame", L"", L"",
                 window(L"T_HELP_SCROLL", L"SCROLL_PANEL", L"",
                        window(L"T_HELP_TEXT", L"LABEL", L"", L"", 0, 0, 50, 10), 0, 0, 300, 120),
                 0, 0, 400, 200),
          menu(L"TUTORIALMENU", L"T_TutorialBaseFrame"));
    menus().activateMenu(L"TUTORIALMENU", 0.0);
  }

  static float height(const Zelvo::GUIWindow& window) {
    return window.getScreenRect().bottom - window.getScreenRect().top;
  }
};

TEST_F(HelpTextTest, AShortTutorialTextIsOnePixelLowerThanItsVisibleArea) {
  startTutorialMenu();
  Zelvo::GUIWindow& text = find(L"T_HELP_TEXT");
  ASSERT_NE(text.getParent(), nullptr);
  ASSERT_GT(height(*text.getParent()), 1.0f);
  EXPECT_EQ(height(text), height(*text.getParent()) - 1.0f);
  EXPECT_EQ(text.getRect().size.offY, height(*text.getParent()) - 1.0f);

  // Entered again, it is fitted once more to the same height.
  menus().activateMenu(L"TUTORIALMENU", 0.0);
  dynamic_cast<Zelvo::GUILabel&>(text).setText(L"x");
  EXPECT_EQ(height(text), height(*text.getParent()) - 1.0f);
}

}  // namespace
}  // namespace screens_test
