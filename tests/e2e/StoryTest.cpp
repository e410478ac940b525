// The story's scenes, played by mouse and keys from the main menu: a day's
// first visit shows its scene before the day starts and a key goes on; the
// second visit goes straight into the day; "Replay the story" in the
// options shows the scene again, and a click on its button goes on. The profile
// keeps the scenes seen. (The story's end after the last day is won:
// Level6Test.) Every step waits for its menu, never for a fixed time.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace {

using namespace e2e_test;

constexpr int kEscape = 1;
constexpr int kSpace = 57;
constexpr ScreenSpot kDayOne = townMapMarker(1);

// Anna, with Level 1 open and the story steps given (a "STORY" element).
std::string profileWithStory(const std::string& story) {
  return "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/>" + story +
         "<UNLOCKS><UNLOCK_CLASS NAME=\"LEVELS\"> \"|Level1|\" </UNLOCK_CLASS></UNLOCKS>"
         "</PROFIL></PROFILE>";
}

// The text between the profile file's "<STORY>" and "</STORY>".
std::string storySteps(const std::string& profile) {
  const std::size_t from = profile.find("<STORY>");
  if (from == std::string::npos) {
    return "";
  }
  const std::size_t steps = from + std::string("<STORY>").size();
  return profile.substr(steps, profile.find("</STORY>", steps) - steps);
}

std::string click(ScreenSpot spot) {
  return "click " + std::to_string(spot.x) + " " + std::to_string(spot.y);
}

// Day 1's scene as drawn: the board's paper around it, the picture (the
// window onto the river, the floor) and the note beside it. The board lies
// at (32, 34), the picture at (42, 96) on it.
void expectDayOnesScene(const Image& scene) {
  ASSERT_EQ(scene.width, 1024);
  ASSERT_EQ(scene.height, 768);
  expectPlaces(scene, {{"the window's sky", 444, 230, 0x9CC3E0},
                       {"the floor", 334, 450, 0xE8D9B8},
                       {"the customer's coat", 491, 386, 0x5E9C4B}});
}

class StoryScenes : public GameRunTest {};

TEST_F(StoryScenes, AFirstVisitShowsTheDaysSceneAndASecondGoesStraightIn) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithStory("<STORY/>"));
  std::ostringstream script;
  script << wayToTheTownMap(1) << "60 " << click(kDayOne) << "\n70 wait STORYMENU\n"
         << "75 move 1023 0\n"
         << "135 capture " << file("scene.ppm").string() << "\n"
         << "140 keydown " << kSpace << "\n142 keyup " << kSpace << "\n150 wait INGAMEMENU\n"
         << "160 keydown " << kEscape << "\n162 keyup " << kEscape << "\n170 wait PAUSEMENU\n"
         << "180 click PA_ToMap\n190 wait LEVELAUSWAHLMENU\n"
         << "200 " << click(kDayOne) << "\n"
         << "260 menu " << file("second.txt").string() << "\n"
         << "270 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  expectDayOnesScene(readPpm(file("scene.ppm")));
  EXPECT_EQ(firstLine("second.txt"), "INGAMEMENU");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(storySteps(profile).find("|STORY_1|"), std::string::npos) << profile;
}

TEST_F(StoryScenes, ReplayingTheStoryShowsTheSceneAgain) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithStory("<STORY> \"|STORY_1|\" </STORY>"));
  std::ostringstream script;
  script << "1 wait HAUPTMENU\n20 click H_Optionen\n30 wait OPTIONENMENU\n"
         << "60 click ResetStory\n70 click O_Back\n80 wait HAUPTMENU\n"
         << wayToTheTownMap(90) << "150 " << click(kDayOne) << "\n160 wait STORYMENU\n"
         << "165 move 1023 0\n"
         << "225 capture " << file("scene.ppm").string() << "\n"
         << "230 click ST_Next\n240 wait INGAMEMENU\n"
         << "250 menu " << file("after.txt").string() << "\n"
         << "260 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  expectDayOnesScene(readPpm(file("scene.ppm")));
  EXPECT_EQ(firstLine("after.txt"), "INGAMEMENU");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(storySteps(profile).find("|STORY_1|"), std::string::npos) << profile;
}

}  // namespace
