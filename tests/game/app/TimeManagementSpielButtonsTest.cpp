// The buttons the game reacts to by name: the highscore flow after the
// survival level, the update page, the resets and the way out.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ApplicationInfo.h>
#include <core/ZelvoEngine.h>
#include <game/app/HighscoreEintrag.h>
#include <game/app/Profil.h>
#include <game/app/TimeCounterManager.h>
#include <game/app/TimeProfilManager.h>
#include <gui/GUILabel.h>
#include <platform/win32/Shell.h>
#include <tests/game/app/ScreensTestSupport.h>

namespace screens_test {
namespace {

using TimeManagement::TimeCounterManager;
using TimeManagement::TimeProfilManager;

// The fixture drives the game in two ways: click() for buttons that startEvaluation() defines, and
// a bare GUIWindow carrying only a name, passed straight to onWindowClicked(), for buttons without
// a window in the GUI.
class ButtonsTest : public ScreensTest {
 protected:
  // The counters sit in a singleton, not in the fixture, so a score loaded by scoreOf() is cleared
  // here before the base class takes down the rest.
  void TearDown() override {
    TimeCounterManager::getInstance()->clear();
    ScreensTest::TearDown();
  }

  // Starts the game with `profiles` as its profile XML. Only the evaluation, the name entry and
  // the main menu get windows with controls, because those are clicked or read; the other menus
  // merely name a top window, as the tests look at nothing but their menu names.
  void startEvaluation(const std::wstring& profiles) {
    start(window(L"Auswertung", L"", L"", window(L"AS_Back", L"BUTTON")) +
              window(
                  L"Neu", L"", L"",
                  window(L"NH_HighscoreName_LABEL", L"LABEL") + window(L"NH_OKButton", L"BUTTON")) +
              window(L"HauptMenu", L"", L"", window(L"H_Exit", L"BUTTON")),
          menu(L"HAUPTMENU", L"HauptMenu") + menu(L"AUSWERTUNGMENU_SURVIVAL", L"Auswertung") +
              menu(L"INGAMEMENU", L"Spiel") + menu(L"LEVELAUSWAHLMENU", L"Karte") +
              menu(L"TROPHYMENU", L"Trophy") + menu(L"HIGHSCOREMENU", L"Table") +
              menu(L"NEUERHIGHSCORE", L"Neu"),
          profiles);
  }

  // Gives the game a score by loading a single counter called SCORE that starts at that value.
  // initAll() has to follow the load so that the counter takes its start value.
  static void scoreOf(float score) {
    TimeCounterManager::getInstance()->load(
        parse(L"<COUNTERS><COUNTER NAME=\"SCORE\" STARTVALUE=\"" + std::to_wstring(score) +
              L"\"/></COUNTERS>"));
    TimeCounterManager::getInstance()->initAll();
  }

  // The cast is to a reference, so a window of another type throws std::bad_cast here instead of
  // handing a null pointer to the test.
  static Zelvo::GUILabel& nameField() {
    return dynamic_cast<Zelvo::GUILabel&>(find(L"NH_HighscoreName_LABEL"));
  }

  // The names in the top ten with that score.
  static std::vector<std::wstring> namesScoring(float score) {
    std::vector<std::wstring> names;
    for (const TimeManagement::HighscoreEintrag* entry :
         TimeProfilManager::getInstance()->getTopHighscores(10)) {
      // Comparing floats exactly works because the scores used are whole numbers that a float
      // holds without rounding. Every match is collected, so an entry added twice would show up as
      // two names.
      if (entry->getScore() == score) {
        names.push_back(entry->getName());
      }
    }
    return names;
  }

  // The menus after the trophy room in the history, oldest first.
  static std::vector<std::wstring> lastMenus(int count) {
    std::vector<std::wstring> names;
    // Offset 0 is the current menu and negative offsets go back in time: a count of 2 reads
    // offsets -1 and 0. The history must hold at least `count` menus, since the result is
    // dereferenced unchecked.
    for (int offset = 1 - count; offset <= 0; ++offset) {
      names.push_back(menus().getHistoryMenu(offset)->getName());
    }
    return names;
  }
};

constexpr const wchar_t* kAnna =
    L"<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"/></PROFILE>";

// One click on AS_Back passes through two menus, which is why the history is checked and not just
// the current menu. The score of 123456 beats the starting table's best of 10000, so the name is
// asked for.
TEST_F(ButtonsTest, ASurvivalHighscoreAsksForTheNameWithTheProfileNameReady) {
  startEvaluation(kAnna);
  scoreOf(123456.0f);
  click(L"AS_Back");
  EXPECT_EQ(lastMenus(2), (std::vector<std::wstring>{L"TROPHYMENU", L"NEUERHIGHSCORE"}));
  EXPECT_EQ(nameField().getText(), L"Anna");
  nameField().setText(L"");  // the player emptied the field
  // With the field empty, the entry falls back on the active profile's name.
  click(L"NH_OKButton");
  EXPECT_EQ(currentMenu(), L"HIGHSCOREMENU");
  EXPECT_EQ(namesScoring(123456.0f), (std::vector<std::wstring>{L"Anna"}));
}

// Without saved highscores the game starts with ten entries from 10000 down
// to 1000 points; a score equal to the lowest stays out, one above it asks
// for a name.
TEST_F(ButtonsTest, TheStartingTableRunsFromTenThousandDownToOneThousand) {
  startEvaluation(kAnna);
  std::vector<float> scores;
  // Asking for 100 entries, far more than expected, makes the comparison check the table's length
  // as well as its scores.
  for (const TimeManagement::HighscoreEintrag* entry :
       TimeProfilManager::getInstance()->getTopHighscores(100)) {
    scores.push_back(entry->getScore());
  }
  EXPECT_EQ(scores, (std::vector<float>{10000.0f, 9000.0f, 8000.0f, 7000.0f, 6000.0f, 5000.0f,
                                        4000.0f, 3000.0f, 2000.0f, 1000.0f}));
  // Neither case confirms a name, so the first leaves the table as it was for the second.
  const struct {
    float score;
    const wchar_t* next;
  } cases[] = {{1000.0f, L"HIGHSCOREMENU"}, {1010.0f, L"NEUERHIGHSCORE"}};
  for (const auto& c : cases) {
    // The counter of the previous case has to go before the next SCORE is loaded, and the
    // evaluation is opened again because the last click led away from it.
    TimeCounterManager::getInstance()->clear();
    scoreOf(c.score);
    menus().activateMenu(L"AUSWERTUNGMENU_SURVIVAL", 0.0);
    click(L"AS_Back");
    EXPECT_EQ(lastMenus(2), (std::vector<std::wstring>{L"TROPHYMENU", c.next})) << c.score;
  }
}

// Covers two ways to miss the table: a score of 1, below the lowest entry of 1000, and no SCORE
// counter at all after clear(). Both skip the name entry.
TEST_F(ButtonsTest, AScoreBelowTheTopTenOrNoneShowsTheTableAfterTheTrophyRoom) {
  startEvaluation(kAnna);
  scoreOf(1.0f);
  click(L"AS_Back");
  EXPECT_EQ(lastMenus(2), (std::vector<std::wstring>{L"TROPHYMENU", L"HIGHSCOREMENU"}));
  TimeCounterManager::getInstance()->clear();
  menus().activateMenu(L"AUSWERTUNGMENU_SURVIVAL", 0.0);
  click(L"AS_Back");
  EXPECT_EQ(lastMenus(2), (std::vector<std::wstring>{L"TROPHYMENU", L"HIGHSCOREMENU"}));
}

TEST_F(ButtonsTest, WithoutAnActiveProfileTheHighscoreTakesTheTypedOrADefaultName) {
  startEvaluation(L"<PROFILE><PROFIL NAME=\"Anna\"/><PROFIL NAME=\"Ben\"/></PROFILE>");
  // Set explicitly, so that the test doesn't depend on which profile the game picks when the file
  // names no active one.
  TimeProfilManager::getInstance()->setActiveProfile(nullptr);
  scoreOf(234567.0f);
  click(L"AS_Back");
  EXPECT_EQ(nameField().getText(), L"");
  click(L"NH_OKButton");
  // Anna and Ben are two profiles, and the default name carries the next number, 3.
  EXPECT_EQ(namesScoring(234567.0f), (std::vector<std::wstring>{L"Player3"}));
}

// Without level files every load fails: the level buttons still lead on.
TEST_F(ButtonsTest, TheLevelButtonsLeadOnAlsoWhenTheLevelCannotBeLoaded) {
  startEvaluation(kAnna);
  const struct {
    const wchar_t* button;
    const wchar_t* menu;
  } cases[] = {
      {L"P_NEUSTART", L"INGAMEMENU"},
      {L"AL_Restart", L"INGAMEMENU"},
      {L"SA_Survival", L"INGAMEMENU"},
      {L"AW_NextLevel", L"LEVELAUSWAHLMENU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.button));
    // Going back to the main menu first keeps a case from passing merely because the one before it
    // had already left INGAMEMENU open.
    menus().activateMenu(L"HAUPTMENU", 0.0);
    // The GUI of startEvaluation() has no such button; a window made on the spot with the right
    // name is enough for the handler.
    Zelvo::GUIWindow button(gui(), c.button);
    game_->onWindowClicked(button);
    EXPECT_EQ(currentMenu(), c.menu);
  }
}

TEST_F(ButtonsTest, TheUpdatePageOpensThroughTheDesktopWithoutAShell) {
  startEvaluation(kAnna);
  std::vector<std::vector<std::string>> started;
  // The fake launcher records each argument list and reports success, so no real program is
  // started.
  const platform::win32::Launcher previous =
      platform::win32::setLauncher([&started](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
      });
  Zelvo::GUIWindow update(gui(), L"O_UPDATE");
  game_->onWindowClicked(update);
  // Restored before the ASSERT below, which leaves the function when it fails: the launcher refers
  // to the local `started` and must not stay installed after it is gone.
  platform::win32::setLauncher(previous);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].front(), "xdg-open");
  // The program and one argument: the address is passed as an item of its own, not inside a
  // command line.
  EXPECT_EQ(started[0].size(), 2u);
}

// Without a browser to open (xdg-open could not be started, or found no
// browser) the player is given the page's address in the game's note.
TEST_F(ButtonsTest, WithoutABrowserTheNoteGivesTheUpdatePagesAddress) {
  start(window(L"HauptMenu") + window(L"FileNoteMenu", L"", L"",
                                      window(L"FN_Title", L"LABEL") + window(L"FN_Text", L"LABEL") +
                                          window(L"FN_OK", L"BUTTON")),
        menu(L"HAUPTMENU", L"HauptMenu") + menu(L"FILENOTEMENU", L"FileNoteMenu"), kAnna);
  const platform::win32::Launcher previous =
      platform::win32::setLauncher([](const std::vector<std::string>&) { return false; });
  Zelvo::GUIWindow update(gui(), L"O_UPDATE");
  game_->onWindowClicked(update);
  platform::win32::setLauncher(previous);
  // The note is looked for only after one update step of the game.
  game_->update();
  EXPECT_EQ(currentMenu(), L"FILENOTEMENU");
  const std::wstring& page = graphics_test::engine().getApplicationInfo()->getUpdatePage();
  // With an empty address the comparison below would hold for a note that tells the player
  // nothing.
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Text")).getText(), L"No browser: " + page);
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(find(L"FN_Title")).getTextID(), L"FN_TITLE_UPDATE");
}

TEST_F(ButtonsTest, TheResetsEmptyWhatTheProfileHasSeen) {
  startEvaluation(kAnna);
  TimeManagement::Profil& anna = *TimeProfilManager::getInstance()->getActiveProfile();
  // Tutorials are switched on first, so that shouldShow() depends on what has been seen.
  anna.setShowTutorials(true);
  anna.markSeen(L"T_Start");
  anna.markSeen(L"STORY_1");
  Zelvo::GUIWindow resetTutorials(gui(), L"H_ResetTut");
  game_->onWindowClicked(resetTutorials);
  EXPECT_TRUE(anna.shouldShow(L"T_Start"));
  // The tutorial reset must leave the story alone; STORY_1 comes back only with the ResetStory
  // button below.
  EXPECT_FALSE(anna.shouldShow(L"STORY_1"));
  Zelvo::GUIWindow resetStory(gui(), L"ResetStory");
  game_->onWindowClicked(resetStory);
  EXPECT_TRUE(anna.shouldShow(L"STORY_1"));
}

// Clicks a window in the first update step of the main loop.
class ClickInTheLoop : public sigslot::has_slots<> {
 public:
  // Connects itself to the engine's update signal; has_slots disconnects it again on destruction.
  // Game and window are held by reference and must outlive this object.
  ClickInTheLoop(TimeManagementSpiel& game, Zelvo::GUIWindow& window)
      : game_(game), window_(window) {
    graphics_test::engine().update.connect(this, &ClickInTheLoop::onUpdate);
  }

 private:
  void onUpdate() {
    // The signal comes with each update step, but the click must happen just once.
    if (!clicked_) {
      clicked_ = true;
      game_.onWindowClicked(window_);
    }
  }
  TimeManagementSpiel& game_;
  Zelvo::GUIWindow& window_;
  bool clicked_ = false;
};

TEST_F(ButtonsTest, ExitEndsTheMainLoopWithZero) {
  startEvaluation(kAnna);
  // run() returns only when the loop ends, so the click can't come after it and is hooked into the
  // loop beforehand.
  ClickInTheLoop exit(*game_, find(L"H_Exit"));
  EXPECT_EQ(graphics_test::engine().run(), 0);
}

}  // namespace
}  // namespace screens_test
