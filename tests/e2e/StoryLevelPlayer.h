#pragma once
// A scripted player for the levels of the town map: it starts with a
// profile that has the level open, goes from the main menu through the town
// map into the level, and plays it by clicking fixed spots at a steady beat
// (where items ride past or wait in a row), with single clicks and other
// script lines at chosen steps between, until the menu that ends the run.
// The run counts a fixed time per step (kStepMilliseconds), so every click
// lands on the same frame of the level on every machine; the steps are
// long, so that a whole day's play draws few frames.

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <tests/e2e/GameRun.h>

namespace e2e_test {

// A profile named Anna with the given entries of the unlock class "LEVELS",
// who has seen the story's scenes.
inline std::string profileWithLevels(const std::vector<std::string>& levels) {
  std::string entries;
  for (const std::string& level : levels) {
    entries += " \"|" + level + "|\"";
  }
  return "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/>" +
         kStoryScenesSeen + "<UNLOCKS><UNLOCK_CLASS NAME=\"LEVELS\">" + entries +
         " </UNLOCK_CLASS></UNLOCKS></PROFIL></PROFILE>";
}

// The entries of one unlock class in a profile file's text ("" without it).
inline std::string unlockEntries(const std::string& profile, const std::string& unlockClass) {
  const std::string opening = "<UNLOCK_CLASS NAME=\"" + unlockClass + "\">";
  const std::size_t from = profile.find(opening);
  if (from == std::string::npos) {
    return "";
  }
  const std::size_t entries = from + opening.size();
  return profile.substr(entries, profile.find("</UNLOCK_CLASS>", entries) - entries);
}

// The way from the main menu to the town map, its first line at step
// `from`, its last (the wait for the map) 49 steps later.
inline std::string wayToTheTownMap(int from) {
  std::ostringstream text;
  text << from << " wait HAUPTMENU\n"
       << from + 19 << " click H_Start\n"
       << from + 24 << " wait SPIELARTMENU\n"
       << from + 44 << " click SP_Story\n"
       << from + 49 << " wait LEVELAUSWAHLMENU\n";
  return text.str();
}

struct ScreenSpot {
  int x = 0;
  int y = 0;
};

// The building of the town map that starts the story level `level` (1 to 6),
// at its middle.
inline constexpr ScreenSpot townMapMarker(int level) {
  constexpr ScreenSpot kMarkers[] = {{240, 500}, {416, 174}, {764, 394},
                                     {584, 624}, {914, 534}, {904, 104}};
  return kMarkers[level - 1];
}

class StoryLevelPlayer {
 public:
  static constexpr int kStepMilliseconds = 100;
  // The marker is clicked at step kMarkerClick (its button goes up two
  // steps later); the script holds at step kInLevel until the level is on
  // screen.
  static constexpr int kMarkerClick = 60;
  static constexpr int kInLevel = 100;
  // A click holds the button for two steps; the next one comes a step
  // after it went up.
  static constexpr int kClickGap = 3;

  // Clicks the town map's marker at `marker` to enter the level, and waits
  // for the level's menu at step `inLevel` (after a tutorial the level
  // opens with, for instance).
  explicit StoryLevelPlayer(ScreenSpot marker, int inLevel = kInLevel)
      : marker_(marker), inLevel_(inLevel) {}

  // From `first` to before `last`, clicks each spot in turn, kClickGap
  // steps apart, leaving a free slot after each round for single clicks.
  void clickInTurn(int first, int last, const std::vector<ScreenSpot>& spots) {
    const int round = static_cast<int>(spots.size() + 1) * kClickGap;
    for (int step = first; step < last; step += round) {
      for (std::size_t i = 0; i < spots.size(); ++i) {
        clicks_[step + static_cast<int>(i) * kClickGap] = spots[i];
      }
    }
  }
  // From `first` to before `last`, clicks `spot` every `period` steps (at
  // least kClickGap).
  void clickEvery(int period, int first, int last, ScreenSpot spot) {
    for (int step = first; step < last; step += period) {
      clicks_[step] = spot;
    }
  }
  // One click at the first step from `step` on that keeps kClickGap away
  // from every other click (the free slot of its round).
  void clickOnce(int step, ScreenSpot spot) {
    while (nearAnother(step)) {
      ++step;
    }
    clicks_[step] = spot;
  }
  // Any other line of the script at `step` (a look-out, a wait, another
  // time per step); lines of one step keep their order.
  void at(int step, const std::string& line) { lines_.emplace(step, line); }

  // After every click and line so far: waits for `menu` (the end of the
  // day), then writes `lines`. Returns the step of the wait; the test may
  // go on from there with lines of its own.
  int waitAtTheEnd(const std::string& menu, const std::vector<std::string>& lines) {
    const int end = nextFreeStep();
    at(end, "wait " + menu);
    for (const std::string& line : lines) {
      at(end, line);
    }
    return end;
  }

  // The script: the way into the level, the clicks and lines, and the end
  // of the run ten steps after the last of them. The level's random draws
  // start afresh once it is on screen: how many the pointer's trail took
  // before depends on how many frames were drawn.
  std::string script() const {
    std::multimap<int, std::string> steps{
        {kMarkerClick, clickLine(marker_)}, {inLevel_, "wait INGAMEMENU"}, {inLevel_, "seed 1"}};
    steps.insert(lines_.begin(), lines_.end());
    for (const auto& [step, spot] : clicks_) {
      steps.emplace(step, clickLine(spot));
    }
    std::ostringstream text;
    text << "1 fixedstep " << kStepMilliseconds << "\n" << wayToTheTownMap(1);
    for (const auto& [step, line] : steps) {
      text << step << ' ' << line << "\n";
    }
    text << steps.rbegin()->first + 10 << " close\n";
    return text.str();
  }

 private:
  static std::string clickLine(ScreenSpot spot) {
    return "click " + std::to_string(spot.x) + ' ' + std::to_string(spot.y);
  }
  bool nearAnother(int step) const {
    const auto next = clicks_.lower_bound(step - kClickGap + 1);
    return next != clicks_.end() && next->first < step + kClickGap;
  }
  // The first step after every line, and kClickGap after the last click
  // (once its button went up).
  int nextFreeStep() const {
    int next = inLevel_ + 1;
    if (!clicks_.empty()) {
      next = std::max(next, clicks_.rbegin()->first + kClickGap);
    }
    if (!lines_.empty()) {
      next = std::max(next, lines_.rbegin()->first + 1);
    }
    return next;
  }

  ScreenSpot marker_;
  int inLevel_;
  std::map<int, ScreenSpot> clicks_;
  std::multimap<int, std::string> lines_;
};

}  // namespace e2e_test
