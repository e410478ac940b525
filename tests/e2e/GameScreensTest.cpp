// A player clicks through the game's screens: the real program, headless,
// its mouse and keyboard scripted. Every script waits for the menu it needs
// before it clicks into it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/EventScript.h>
#include <tests/e2e/GameRun.h>
#include <tests/e2e/Launch.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/ScopedEnvironment.h>
#include <tests/support/ScratchDir.h>

namespace {

using namespace e2e_test;

class GameScreens : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  }

  // Runs the script to its end; the exit code.
  int play(const EventScript& script) const { return waitForEnd(start(script.text())); }

  // What the event script logged, to tell where a run stuck.
  std::string scriptLog() const {
    std::string lines;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch_ / "logs")) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (line.find("EventScript") != std::string::npos) {
          lines += line + "\n";
        }
      }
    }
    return lines;
  }

  // The value of an attribute in "config.cfg" ("" without one).
  std::string configValue(const std::string& attribute) const {
    const std::string text = readNodeFile(saveFolder() / "config.cfg");
    const std::size_t at = text.find(attribute + "=\"");
    if (at == std::string::npos) {
      return "";
    }
    const std::size_t from = at + attribute.size() + 2;
    return text.substr(from, text.find('"', from) - from);
  }
};

struct Region {
  int x, y, width, height;
};

// The help page's note, where its text scrolls.
constexpr Region kHelpNote{676, 160, 272, 446};

// The part of a frame inside `region`, at half its size (each pixel the mean
// of four), which keeps a golden picture small and blind to single pixels.
Image halfCrop(const Image& image, const Region& region) {
  Image part{region.width / 2, region.height / 2, {}};
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      std::uint32_t mean = 0;
      for (const int shift : {16, 8, 0}) {
        std::uint32_t sum = 0;
        for (const int dy : {0, 1}) {
          for (const int dx : {0, 1}) {
            const std::size_t at = static_cast<std::size_t>(region.y + 2 * y + dy) * image.width +
                                   static_cast<std::size_t>(region.x + 2 * x + dx);
            sum += (image.pixels[at] >> shift) & 0xFF;
          }
        }
        mean |= (sum / 4) << shift;
      }
      part.pixels.push_back(mean);
    }
  }
  return part;
}

// The number of pixels two frames differ in.
std::size_t differingPixels(const Image& a, const Image& b) {
  if (a.pixels.size() != b.pixels.size()) {
    return std::max(a.pixels.size(), b.pixels.size());
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    count += a.pixels[i] != b.pixels[i] ? 1 : 0;
  }
  return count;
}

// The number of pixels where a saved screenshot and a frame the event
// script captured differ by more than `tolerance` in some colour channel;
// every pixel when their sizes differ or the screenshot cannot be read.
std::size_t pixelsOffScreenshot(const fs::path& png, const Image& frame, int tolerance) {
  testing_support::Picture shot;
  if (!testing_support::readPng(png.string(), shot) || shot.width != frame.width ||
      shot.height != frame.height) {
    return std::max<std::size_t>(frame.pixels.size(), 1);
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    for (const int shift : {16, 8, 0}) {
      const int difference = static_cast<int>((shot.pixels[i] >> shift) & 0xFF) -
                             static_cast<int>((frame.pixels[i] >> shift) & 0xFF);
      if (std::abs(difference) > tolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// Options: a lower music volume lands in "config.cfg"; another display
// mode asks for confirmation and, unanswered, comes back by itself; F7
// saves the screen into the working folder; "H_Exit" ends the program with 0.
TEST_F(GameScreens, OptionsChangeTheVolumeAndTryADisplayModeThenQuit) {
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Optionen", "OPTIONENMENU")
      .key(0x41)  // F7
      .capture("options.ppm")
      .drag("MusicSlider_Knob", -120, 0)
      .drag("AufloesungSlider_Knob", -1000, 0)
      .open("O_Back", "USE_SETTINGS_MENU")
      .capture("confirm.ppm")
      .wait("OPTIONENMENU")  // the countdown ran out
      .menu("reverted.txt")
      .quitThrough("O_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  EXPECT_EQ(firstLine("reverted.txt"), "OPTIONENMENU");
  EXPECT_LT(std::stof(configValue("MUSICVOLUME")), 50.0f) << "50 at the first start";
  EXPECT_GT(fs::file_size(file("Screenshot_0.png")), 1000u);
  EXPECT_FALSE(fs::exists(saveFolder() / "Screenshot_0.png"));
  // The screenshot shows the options screen as the frame captured right
  // after it: only the falling dots of the mouse's trail may differ.
  const Image options = readPpm(file("options.ppm"));
  ASSERT_EQ(options.width, 1024);
  const std::size_t off = pixelsOffScreenshot(file("Screenshot_0.png"), options, 24);
  EXPECT_LT(off, options.pixels.size() / 100) << off << " pixels differ";
  EXPECT_FALSE(fs::exists(file("Screenshot_1.png")));
  EXPECT_GT(differingPixels(readPpm(file("options.ppm")), readPpm(file("confirm.ppm"))), 1000u);
}

// Help: the book leafs forward across a section border and back to where
// it started, each page a picture of its own; then the credits; then quit.
TEST_F(GameScreens, TheHelpBookLeafsBothWaysAndTheCreditsComeUp) {
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Hilfe", "HILFEMENU")
      .still("page0.ppm")
      .click("H_NEXT")
      .still("page1.ppm")
      .click("H_NEXT")  // into the next section
      .still("page2.ppm")
      .click("H_PREV")
      .click("H_PREV")
      .still("back.ppm")
      .open("HI_Back", "HAUPTMENU")
      .open("H_Credits", "CREDITSMENU")
      .capture("credits.ppm")
      .quitThrough("C_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  const Image first = readPpm(file("page0.ppm"));
  EXPECT_GT(differingPixels(first, readPpm(file("page1.ppm"))), 1000u);
  EXPECT_GT(differingPixels(readPpm(file("page1.ppm")), readPpm(file("page2.ppm"))), 1000u);
  EXPECT_EQ(differingPixels(first, readPpm(file("back.ppm"))), 0u);
  EXPECT_GT(differingPixels(first, readPpm(file("credits.ppm"))), 1000u);
}

// Profiles: a typed name becomes a profile of its own and the active one;
// the player makes the first one active again, deletes it and goes on with
// the new one; the file holds exactly that.
TEST_F(GameScreens, AProfileIsTypedSwitchedToAndTheOtherDeleted) {
  constexpr int kZ = 0x2C;
  constexpr int kO = 0x18;
  constexpr int kE = 0x12;
  constexpr int kShift = 0x2A;
  constexpr int kEnter = 0x1C;
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Profil", "PROFILMENU")
      .open("P_NEUButton", "NEUESPROFIL")
      .down(kShift)
      .key(kZ)
      .key(kO)
      .key(kE)
      .up(kShift)
      .capture("typed.ppm")
      .open("NP_OKButton", "PROFILMENU")
      .click("P_ProfilNameVorlage#0")  // Anna, to delete her
      .pause(20)
      .capture("anna.ppm")
      .open("P_DELButton", "DELETEPROFILMENU")
      .open("DP_CANCEL", "PROFILMENU")  // kept: asked again, then deleted
      .open("P_DELButton", "DELETEPROFILMENU")
      .key(kEnter)
      .wait("PROFILMENU")
      .click("P_ProfilNameVorlage#0")  // the new one, first now
      .pause(20)
      .capture("profiles.ppm")
      .quitThrough("P_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  const std::string profiles = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(profiles.find("ACTIVE_PROFIL=\"ZOE\""), std::string::npos) << profiles;
  EXPECT_NE(profiles.find("<PROFIL NAME=\"ZOE\""), std::string::npos) << profiles;
  EXPECT_EQ(profiles.find("\"Anna\""), std::string::npos) << profiles;
}

// A new profile in a read-only save folder: the note that it was not saved
// comes over the profile menu the dialog led to, with the file's place, and
// stays until the player dismisses it; the folder holds the profiles as they
// were.
TEST_F(GameScreens, ANewProfileInAReadOnlySaveFolderIsShownNotSaved) {
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Profil", "PROFILMENU")
      .open("P_NEUButton", "NEUESPROFIL")
      .open("NP_OKButton", "FILENOTEMENU")
      .pause(kSettle)
      .menu("note.txt")
      .text("FN_Text", "note-text.txt")
      .open("FN_OK", "PROFILMENU")
      .menu("after.txt")
      .quitThrough("P_Back");
  const std::string before = read(saveFolder() / "profile.prf");
  const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(saveFolder(), writable, fs::perm_options::remove);
  const int status = waitForEnd(startIn(scratch_.path(), script.text(), {}, true));
  fs::permissions(saveFolder(), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(status, 0) << scriptLog();
  EXPECT_EQ(firstLine("note.txt"), "FILENOTEMENU");
  EXPECT_EQ(firstLine("after.txt"), "PROFILMENU");
  EXPECT_EQ(read(saveFolder() / "profile.prf"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(saveFolder()), fs::directory_iterator()), 1);
  // The file's place, whole or without its middle, never without its ends.
  const std::string note = firstLine("note-text.txt");
  const std::string place = (saveFolder() / "profile.prf").string();
  const std::size_t from = note.find(" to ") + 4;
  const std::string shown = note.substr(from, note.find(". Is the disk") - from);
  const std::size_t cut = shown.find("\u2026");
  if (cut == std::string::npos) {
    EXPECT_EQ(shown, place) << note;
  } else {
    EXPECT_TRUE(place.starts_with(shown.substr(0, cut))) << note;
    EXPECT_TRUE(place.ends_with(shown.substr(cut + std::string("\u2026").size()))) << note;
    EXPECT_TRUE(shown.ends_with("/profile.prf")) << note;
  }
}

// The only profile deleted: the question comes first, and once answered
// the new-profile dialog asks for the next player's name, typed on a German
// keyboard (the system's layout), with a caret after it. Escape and Back
// lead on from there as always.
TEST_F(GameScreens, DeletingTheOnlyProfileAsksThenANameIsTypedOnAGermanKeyboard) {
  constexpr int kShift = 0x2A;
  constexpr int kEnter = 0x1C;
  constexpr int kEscape = 0x01;
  // Key places of "Zoe Jörg" on a German keyboard.
  constexpr int kZ = 0x15;
  constexpr int kO = 0x18;
  constexpr int kE = 0x12;
  constexpr int kSpace = 0x39;
  constexpr int kJ = 0x24;
  constexpr int kOUmlaut = 0x27;
  constexpr int kR = 0x13;
  constexpr int kG = 0x22;
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Profil", "PROFILMENU")
      .open("P_DELButton", "DELETEPROFILMENU")
      .menu("asked.txt")
      .key(kEscape)
      .wait("PROFILMENU")
      .menu("kept.txt")
      .open("P_DELButton", "DELETEPROFILMENU")
      .open("DP_OK", "NEUESPROFIL")
      .menu("deleted.txt")
      .down(kShift)
      .key(kZ)
      .up(kShift)
      .key(kO)
      .key(kE)
      .key(kSpace)
      .down(kShift)
      .key(kJ)
      .up(kShift)
      .key(kOUmlaut)
      .key(kR)
      .key(kG)
      .pause(10)
      .capture("typed.ppm")
      .key(kEnter)
      .wait("HAUPTMENU")
      .click("H_Exit");
  setenv("ZELVO_KEYBOARD", "de", 1);
  const int status = play(script);
  unsetenv("ZELVO_KEYBOARD");
  ASSERT_EQ(status, 0) << scriptLog();
  EXPECT_EQ(firstLine("asked.txt"), "DELETEPROFILMENU");
  EXPECT_EQ(firstLine("kept.txt"), "PROFILMENU");
  EXPECT_EQ(firstLine("deleted.txt"), "NEUESPROFIL");
  const std::string profiles = readNodeFile(saveFolder() / "profile.prf");
  // Read unit by unit: the "ö" is its one byte 0xF6.
  EXPECT_NE(profiles.find("ACTIVE_PROFIL=\"Zoe J\xF6rg\""), std::string::npos) << profiles;
  EXPECT_EQ(profiles.find("\"Anna\""), std::string::npos) << profiles;
}

// The help note holds more than it shows: the down arrow scrolls it to its
// end, where the last section ("Keys") is in view; the note's picture at
// the end is compared with a golden one.
TEST_F(GameScreens, TheHelpTextScrollsToItsEnd) {
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Hilfe", "HILFEMENU").still("top.ppm");
  for (int i = 0; i < 30; ++i) {
    script.click("930 588");  // the note's down arrow
  }
  script.still("end.ppm").quitThrough("HI_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  const Image top = readPpm(file("top.ppm"));
  const Image end = readPpm(file("end.ppm"));
  ASSERT_EQ(end.width, 1024);
  const Image note = halfCrop(end, kHelpNote);
  EXPECT_GT(differingPixels(halfCrop(top, kHelpNote), note), 1000u);
  EXPECT_TRUE(testing_support::matchesGolden(
      picture(note), std::string(ZELVO_TEST_DATA) + "/help_end.png", 24, false));
}

// The wheel over the help note scrolls its text: three notches towards the
// player move it on, three more further, and six forward bring the top
// back.
TEST_F(GameScreens, TheWheelScrollsTheHelpText) {
  constexpr int kNotches = 3;
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Hilfe", "HILFEMENU").still("top.ppm");
  script.move("810 380").wheel(-kNotches).still("wheeled.ppm");
  script.move("810 380").wheel(-kNotches).still("further.ppm");
  script.move("810 380").wheel(2 * kNotches).still("back.ppm");
  script.quitThrough("HI_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  const Image top = halfCrop(readPpm(file("top.ppm")), kHelpNote);
  const Image wheeled = halfCrop(readPpm(file("wheeled.ppm")), kHelpNote);
  EXPECT_GT(differingPixels(top, wheeled), 1000u);
  EXPECT_GT(differingPixels(wheeled, halfCrop(readPpm(file("further.ppm")), kHelpNote)), 1000u);
  EXPECT_EQ(differingPixels(top, halfCrop(readPpm(file("back.ppm")), kHelpNote)), 0u);
}

// Before the mouse first moves, the game's arrow stands where the game put
// its mouse, the middle of the screen, tip first; it goes with the mouse.
TEST_F(GameScreens, TheCursorIsDrawnBeforeTheMouseFirstMoves) {
  constexpr Region kCursorAtStart{512, 384, 50, 50};
  EventScript script(scratch_.path());
  script.wait("HAUPTMENU").capture("start.ppm").still("moved.ppm").click("H_Exit");
  ASSERT_EQ(play(script), 0) << scriptLog();
  const Image start = readPpm(file("start.ppm"));
  const Image moved = readPpm(file("moved.ppm"));
  ASSERT_EQ(start.width, 1024);
  EXPECT_GT(differingPixels(halfCrop(start, kCursorAtStart), halfCrop(moved, kCursorAtStart)),
            100u);
}

// A keyboard layout switched while the game runs is followed: the key
// right of T types "y" on the US layout the game started with, "z" once the
// player switched to the German one.
TEST_F(GameScreens, AKeyboardLayoutSwitchedWhileTheGameRunsIsFollowed) {
  constexpr int kRightOfT = 0x15;
  constexpr int kEnter = 0x1C;
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Profil", "PROFILMENU")
      .open("P_NEUButton", "NEUESPROFIL")
      .key(kRightOfT)
      .keyboard("de")
      .key(kRightOfT)
      .key(kEnter)
      .wait("PROFILMENU")
      .quitThrough("P_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  const std::string profiles = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(profiles.find("ACTIVE_PROFIL=\"yz\""), std::string::npos) << profiles;
}

// Without any profile left the new-profile dialog needs a name: its back
// button says why instead of leaving, and OK goes on with a default name.
TEST_F(GameScreens, BackWithoutAnyProfileSaysWhyANameIsNeeded) {
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Profil", "PROFILMENU")
      .open("P_DELButton", "DELETEPROFILMENU")
      .open("DP_OK", "NEUESPROFIL")
      .text("NP_Prompt", "asked.txt")
      .click("NP_CancelButton")
      .pause(kSettle)
      .menu("after.txt")
      .text("NP_Prompt", "told.txt")
      .quitThrough("NP_OKButton");
  ASSERT_EQ(play(script), 0) << scriptLog();
  EXPECT_EQ(firstLine("asked.txt"), "Who sorts the post today?");
  EXPECT_EQ(firstLine("after.txt"), "NEUESPROFIL");
  EXPECT_EQ(firstLine("told.txt"), "Your progress is kept under a name.");
}

// "Look for updates" where no browser can be opened (no xdg-open to start,
// or one that finds no browser and fails at once) gives the player the
// address to type, over the options, which come back once the note is read.
TEST_F(GameScreens, LookingForUpdatesWithoutABrowserGivesTheAddress) {
  const struct {
    const char* name;
    const char* xdgOpen;  // its script, none without
  } cases[] = {{"no xdg-open", nullptr}, {"xdg-open without a browser", "exit 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventScript script(scratch_.path());
    script.fromMainMenu("H_Optionen", "OPTIONENMENU")
        .open("O_UPDATE", "FILENOTEMENU")
        .text("FN_Text", "note.txt")
        .open("FN_OK", "OPTIONENMENU")
        .menu("after.txt")
        .quitThrough("O_Back");
    const testing_support::ScratchDir programs;
    if (c.xdgOpen) {
      std::ofstream(programs / "xdg-open") << "#!/bin/sh\n" << c.xdgOpen << "\n";
      fs::permissions(programs / "xdg-open", fs::perms::owner_all);
    }
    testing_support::ScopedEnvironment environment;
    environment.set("PATH", programs.path().string());
    ASSERT_EQ(play(script), 0) << scriptLog();
    EXPECT_EQ(firstLine("note.txt"),
              "No web browser could be opened. To look for updates, type this address into your "
              "browser: https://example.com/brevlund/update");
    EXPECT_EQ(firstLine("after.txt"), "OPTIONENMENU");
    fs::remove(file("note.txt"));
    fs::remove(file("after.txt"));
  }
}

// The trail of dots falls under a dialog, not over its card: with the
// pointer resting on the card's text, two frames a moment apart are alike
// below and right of the pointer, where the dots fall.
TEST_F(GameScreens, TheMousesTrailFallsUnderTheDialogs) {
  constexpr Region kBelowThePointer{340, 340, 440, 140};
  constexpr int kEscape = 0x01;
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Profil", "PROFILMENU")
      .open("P_DELButton", "DELETEPROFILMENU")
      .move("290 290")
      .pause(kSettle)
      .capture("first.ppm")
      .pause(20)
      .capture("second.ppm")
      .key(kEscape)
      .wait("PROFILMENU")
      .quitThrough("P_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  const Image first = readPpm(file("first.ppm"));
  ASSERT_EQ(first.width, 1024);
  EXPECT_EQ(differingPixels(halfCrop(first, kBelowThePointer),
                            halfCrop(readPpm(file("second.ppm")), kBelowThePointer)),
            0u);
}

// The display-mode slider moves in whole modes: its knob dragged 150 or
// 200 pixels back from the last mode stands at the same place, the middle
// mode's, whose name its label shows.
TEST_F(GameScreens, TheDisplayModeSliderMovesInWholeModes) {
  constexpr Region kModeSlider{212, 420, 600, 60};
  EventScript script(scratch_.path());
  script.fromMainMenu("H_Optionen", "OPTIONENMENU")
      .drag("AufloesungSlider_Knob", -150, 0)
      .text("AufloesungSlider_LABEL", "first.txt")
      .still("first.ppm")
      .drag("AufloesungSlider_Knob", 150, 0)
      .drag("AufloesungSlider_Knob", -200, 0)
      .text("AufloesungSlider_LABEL", "second.txt")
      .still("second.ppm")
      .drag("AufloesungSlider_Knob", 300, 0)  // the mode in force again
      .quitThrough("O_Back");
  ASSERT_EQ(play(script), 0) << scriptLog();
  EXPECT_EQ(firstLine("first.txt"), "800x600 32 bit");
  EXPECT_EQ(firstLine("second.txt"), "800x600 32 bit");
  const Image first = readPpm(file("first.ppm"));
  ASSERT_EQ(first.width, 1024);
  EXPECT_EQ(differingPixels(halfCrop(first, kModeSlider),
                            halfCrop(readPpm(file("second.ppm")), kModeSlider)),
            0u);
}

}  // namespace
