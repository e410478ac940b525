// The story's scenes: a day's first load shows its scene before the level's
// screen, and input of the moment it came does not go on; the next load
// goes straight in, until the story is replayed. The last day's win shows
// the story's end, from which the trophy room opens over the town map.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <game/app/TimeLevelLoader.h>
#include <gui/GUILabel.h>
#include <input/DirectInputInterface.h>
#include <input/InputState.h>
#include <tests/game/app/ScreensTestSupport.h>

namespace screens_test {
namespace {

using TimeManagement::TimeLevelLoader;

constexpr unsigned char kSpace = 57;

class StoryTest : public ScreensTest {
 protected:
  void TearDown() override {
    graphics_test::engine().getPerfTimer().setFixedStep(0.0);
    TimeLevelLoader::clearLevel();
    ScreensTest::TearDown();
  }

  // Levels 2, 6 and 7 exist; the scene's windows and the game's menus.
  void startWithStory(const std::wstring& story) {
    for (const char* level : {"Level2", "Level6", "Level7"}) {
      writeNodeFile(std::string("data/Level/") + level + "/events.ev", L"<EVENTS/>");
    }
    const std::wstring scene = window(L"ST_Picture") + window(L"ST_Title", L"LABEL") +
                               window(L"ST_Heading", L"LABEL") + window(L"ST_Text", L"LABEL") +
                               window(L"ST_Next", L"BUTTON");
    start(window(L"Karte") + window(L"Spiel") + window(L"Sieg") + window(L"Pokale") +
              window(L"Optionen", L"", L"", window(L"ResetStory", L"BUTTON")) +
              window(L"ST_StoryMenu", L"", L"", scene),
          menu(L"LEVELAUSWAHLMENU", L"Karte") + menu(L"INGAMEMENU", L"Spiel") +
              menu(L"AUSWERTUNGMENU_WIN", L"Sieg") + menu(L"TROPHYMENU", L"Pokale") +
              menu(L"OPTIONENMENU", L"Optionen") + menu(L"STORYMENU", L"ST_StoryMenu"),
          L"<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/>" + story +
              L"</PROFIL></PROFILE>");
    addTexture(L"ST_SCENE_2");
    addTexture(L"ST_SCENE_END");
    menus().activateMenu(L"LEVELAUSWAHLMENU", 0.0);
  }

  // The game's next update step, `seconds` after the last.
  void wait(double seconds) {
    Zelvo::PerfTimer& clock = graphics_test::engine().getPerfTimer();
    clock.setFixedStep(seconds);
    clock.update();
    game_->update();
  }

  void pressKey() {
    game_->onKeyPressed(Zelvo::DirectInputInterface::getInputState().keyboard, kSpace);
  }

  static std::wstring sceneText() {
    const auto* label = dynamic_cast<Zelvo::GUILabel*>(gui().findWindow(L"ST_Text"));
    return label ? label->getTextID() : std::wstring();
  }
};

TEST_F(StoryTest, ADaysFirstLoadShowsItsSceneAndTheNextGoesStraightIn) {
  startWithStory(L"<STORY/>");
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(2));
  EXPECT_EQ(currentMenu(), L"STORYMENU");
  EXPECT_EQ(sceneText(), L"ST_TEXT_2");
  EXPECT_EQ(find(L"ST_Picture").getDrawOptions().getTexture(Zelvo::GUIDrawOptions::kTexBackground),
            textures().getTexture2D(L"ST_SCENE_2"));
  click(L"ST_Next");
  pressKey();
  EXPECT_EQ(currentMenu(), L"STORYMENU") << "the input that opened the scene does not go on";

  wait(0.5);
  click(L"ST_Picture");
  EXPECT_EQ(currentMenu(), L"STORYMENU") << "only the button takes a click";
  click(L"ST_Next");
  EXPECT_EQ(currentMenu(), L"INGAMEMENU");
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(2));
  EXPECT_EQ(currentMenu(), L"INGAMEMENU") << "the scene was seen";

  click(L"ResetStory");
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(2));
  EXPECT_EQ(currentMenu(), L"STORYMENU") << "the story replayed";
  wait(0.5);
  pressKey();
  EXPECT_EQ(currentMenu(), L"INGAMEMENU");
}

// A day the profile has seen and a day beyond the story go straight in; a
// day not seen shows its scene even without its picture (which is logged).
TEST_F(StoryTest, OnlyTheStorysDaysNotSeenYetShowAScene) {
  startWithStory(L"<STORY> \"|STORY_2|\" </STORY>");
  const struct {
    std::uint32_t day;
    const wchar_t* menu;
  } cases[] = {{2, L"INGAMEMENU"}, {7, L"INGAMEMENU"}, {6, L"STORYMENU"}};
  for (const auto& c : cases) {
    menus().activateMenu(L"LEVELAUSWAHLMENU", 0.0);
    ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(c.day));
    EXPECT_EQ(currentMenu(), c.menu) << "day " << c.day;
  }
  EXPECT_EQ(find(L"ST_Picture").getDrawOptions().getTexture(Zelvo::GUIDrawOptions::kTexBackground),
            nullptr);
}

TEST_F(StoryTest, WithoutTheScenesMenuTheDayStartsAtOnce) {
  writeNodeFile("data/Level/Level2/events.ev", L"<EVENTS/>");
  start(window(L"Karte") + window(L"Spiel"),
        menu(L"LEVELAUSWAHLMENU", L"Karte") + menu(L"INGAMEMENU", L"Spiel"),
        L"<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"/></PROFILE>");
  menus().activateMenu(L"LEVELAUSWAHLMENU", 0.0);
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(2));
  EXPECT_EQ(currentMenu(), L"INGAMEMENU");
}

// The won day's dialog stays for any other day; after the last one the
// end's scene takes its place, and going on opens the trophy room, from
// which going back shows the town map.
TEST_F(StoryTest, TheLastDaysWinShowsTheEndAndThenTheTrophyRoom) {
  startWithStory(L"<STORY> \"|STORY_2|\" \"|STORY_6|\" </STORY>");
  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(2));
  menus().activateMenu(L"AUSWERTUNGMENU_WIN", 0.0);
  EXPECT_EQ(currentMenu(), L"AUSWERTUNGMENU_WIN");

  ASSERT_TRUE(TimeLevelLoader::getInstance()->loadNumber(6));
  ASSERT_EQ(currentMenu(), L"INGAMEMENU");
  menus().activateMenu(L"AUSWERTUNGMENU_WIN", 0.0);
  EXPECT_EQ(currentMenu(), L"STORYMENU");
  EXPECT_EQ(sceneText(), L"ST_TEXT_END");
  wait(0.5);
  click(L"ST_Next");
  EXPECT_EQ(currentMenu(), L"TROPHYMENU");
  menus().undo(-1, 0.0);
  EXPECT_EQ(currentMenu(), L"LEVELAUSWAHLMENU");
}

}  // namespace
}  // namespace screens_test
