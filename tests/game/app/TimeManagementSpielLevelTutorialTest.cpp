// A tutorial strip that a level shows at its start: the game opens the
// level's screen after the load, and the strip stays over it (with its
// menu) until the player has clicked through it; then the level's screen
// is the menu again.

#include <string>

#include <gtest/gtest.h>

#include <game/app/TimeLevelLoader.h>
#include <game/app/TimeTutorialController.h>
#include <gui/TutorialManager.h>
#include <tests/game/app/ScreensTestSupport.h>

namespace screens_test {
namespace {

using TimeManagement::TimeLevelLoader;
using TimeManagement::TimeTutorialController;

class LevelTutorialTest : public ScreensTest {
 protected:
  void TearDown() override {
    TimeLevelLoader::clearLevel();
    Zelvo::TutorialManager::getInstance()->clear();
    ScreensTest::TearDown();
  }

  // Level 4 shows the two-page strip "Start" when it starts; the player
  // wants tutorials; a click on the note turns its page.
  void startWithLevelTutorial() {
    writeNodeFile(
        "data/tutorial.tut",
        L"<TUTORIALS><STRIP NAME=\"Start\"> \"|Note|\" <PAGE NAME=\"One\" GUIWINDOW=\"Note\"/>"
        L"<PAGE NAME=\"Two\" GUIWINDOW=\"Note\"/></STRIP></TUTORIALS>");
    writeNodeFile("data/timetutorials.tut",
                  L"<TIMETUTORIALS TUTORIAL_MENU=\"TUTORIALMENU\"><NEXT_ON_CLICK> \"|Note|\" "
                  L"</NEXT_ON_CLICK></TIMETUTORIALS>");
    writeNodeFile("data/Level/Level4/events.ev",
                  L"<EVENTS><EVENT NAME=\"Hello\" TYPE=\"SHOW_TUTORIAL\" PAGE=\"Start\"/>"
                  L"<ON_INIT_EVENTS> \"|Hello|\" </ON_INIT_EVENTS></EVENTS>");
    start(window(L"Karte") + window(L"Spiel") + window(L"Note"),
          menu(L"LEVELAUSWAHLMENU", L"Karte") + menu(L"INGAMEMENU", L"Spiel") +
              menu(L"TUTORIALMENU", L"Note"),
          L"<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"1\"/>"
          L"</PROFIL></PROFILE>");
    menus().activateMenu(L"LEVELAUSWAHLMENU", 0.0);
  }

  static TimeTutorialController& tutorials() { return *TimeTutorialController::getInstance(); }
};

TEST_F(LevelTutorialTest, AStripShownAtTheLevelsStartStaysOverTheLevelUntilItsLastPage) {
  startWithLevelTutorial();
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(4));
  EXPECT_TRUE(tutorials().isRunning());
  EXPECT_EQ(currentMenu(), L"TUTORIALMENU");
  click(L"Note");
  EXPECT_TRUE(tutorials().isRunning()) << "one page of two turned";
  click(L"Note");
  EXPECT_FALSE(tutorials().isRunning());
  EXPECT_EQ(currentMenu(), L"INGAMEMENU");
}

}  // namespace
}  // namespace screens_test
