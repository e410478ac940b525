// Device resets give back what they take: the real program, headless, loses
// and resets its device many times with a level alive, and changes the
// display mode from the options many times; its memory after the first few
// and after the last stays within 2 MB. Memory is measured by the program
// itself (the event script's "memory" and "heap"), never a time.

#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>

namespace {

using namespace e2e_test;

constexpr long kAllowedGrowthKilobytes = 2048;

class DeviceResetMemory : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  }

  void line(int step, const std::string& what) {
    script_ += std::to_string(step) + " " + what + "\n";
  }
  // The measures of `kind` ("memory" or "heap") go to "<kind>-<name>.txt".
  void measure(int step, const std::string& kind, const std::string& name) {
    line(step, kind + " " + file(kind + "-" + name + ".txt").string());
  }

  // The growth of one measure from the first to the last, shown beside
  // both figures.
  long growth(const std::string& what, const std::string& kind) const {
    const long first = std::stol(firstLine(kind + "-first.txt"));
    const long last = std::stol(firstLine(kind + "-last.txt"));
    std::cout << what << ": " << kind << " " << first << " kB after the first 10, " << last
              << " kB after the last\n";
    EXPECT_GT(first, 0) << what;
    return last - first;
  }

  std::string script_;
};

// A render step comes between two resets: each is a reset of its own.
TEST_F(DeviceResetMemory, AThousandResetsWithLevelOneAliveKeepNothing) {
  constexpr int kResets = 1000;
  constexpr int kApart = 3;
  script_ =
      "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
      "45 click SP_Story\n50 wait LEVELAUSWAHLMENU\n55 hold\n60 click 240 500\n"
      "100 wait INGAMEMENU\n";
  constexpr int kFirst = 130;
  for (int i = 0; i < kResets; ++i) {
    line(kFirst + i * kApart, "resetdevice");
    if (i == 10) {
      measure(kFirst + i * kApart, "memory", "first");
    }
  }
  const int end = kFirst + kResets * kApart + 10;
  measure(end, "memory", "last");
  line(end + 5, "close");
  ASSERT_EQ(waitForEnd(start(script_)), 0);
  EXPECT_LE(growth("1000 device resets in level 1", "memory"), kAllowedGrowthKilobytes);
}

// Each change: the options, the lowest or the highest mode in turn, back,
// and the change kept. What the program holds on its heap is compared: its
// resident size after the hundred changes (shown too) lies up to 3 MB above
// or below the first, from run to run of the same program, as the
// allocator can or cannot give back free pages between the screen-sized
// buffers each change frees and makes anew.
TEST_F(DeviceResetMemory, AHundredDisplayModeChangesFromTheOptionsKeepNothing) {
  constexpr int kChanges = 100;
  script_ = "1 fixedstep 100\n1 wait HAUPTMENU\n";
  int step = 20;
  for (int i = 0; i < kChanges; ++i) {
    if (i == 10) {
      measure(step, "memory", "first");
      measure(step, "heap", "first");
    }
    // Each menu is given 12 steps (1.2 s of game time) to blend in.
    line(step, "click H_Optionen");
    line(step + 3, "wait OPTIONENMENU");
    line(step + 15, "move AufloesungSlider_Knob");
    line(step + 19,
         std::string("drag AufloesungSlider_Knob ") + (i % 2 == 0 ? "-1000" : "1000") + " 0");
    line(step + 29, "click O_Back");
    line(step + 32, "wait USE_SETTINGS_MENU");
    line(step + 44, "click US_OK");
    line(step + 47, "wait HAUPTMENU");
    step += 59;
  }
  measure(step, "memory", "last");
  measure(step, "heap", "last");
  line(step + 5, "close");
  ASSERT_EQ(waitForEnd(start(script_)), 0);
  const std::string what = "100 display-mode changes from the options";
  growth(what, "memory");
  EXPECT_LE(growth(what, "heap"), kAllowedGrowthKilobytes) << what;
}

}  // namespace
