#pragma once
// A scripted player for the story levels: it starts with a profile that has
// the level open, goes from the main menu through the town map into the
// level, and plays it by clicking fixed spots at a steady beat (where items
// ride past or wait in a row), with single clicks at chosen steps between.
// The run counts a fixed time per step (kStepMilliseconds), so every click
// lands on the same frame of the level on every machine; the steps are
// long, so that a whole day's play draws few frames.

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e_test {

// A profile named Anna with the given entries of the unlock class "LEVELS".
inline std::string profileWithLevels(const std::vector<std::string>& levels) {
  std::string entries;
  for (const std::string& level : levels) {
    entries += " \"|" + level + "|\"";
  }
  return "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/><STORY/>"
         "<UNLOCKS><UNLOCK_CLASS NAME=\"LEVELS\">" +
         entries + " </UNLOCK_CLASS></UNLOCKS></PROFIL></PROFILE>";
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

struct ScreenSpot {
  int x = 0;
  int y = 0;
};

class StoryLevelPlayer {
 public:
  static constexpr int kStepMilliseconds = 100;
  // The level is on screen from step kInLevel on (the script holds there
  // until it is).
  static constexpr int kInLevel = 100;
  // A click holds the button for two steps; the next one comes a step
  // after it went up.
  static constexpr int kClickGap = 3;

  // Clicks the town map's marker at `marker` to enter the level.
  explicit StoryLevelPlayer(ScreenSpot marker) : marker_(marker) {}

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
  // One click at the first step from `step` on that keeps kClickGap away
  // from every other click (the free slot of its round).
  void clickOnce(int step, ScreenSpot spot) {
    while (nearAnother(step)) {
      ++step;
    }
    clicks_[step] = spot;
  }

  // The script: the way into the level, the clicks, then the wait for the
  // won day's menu, what the test wants written once it is there, and the
  // end of the run.
  std::string script(const std::vector<std::string>& atTheEnd) const {
    std::ostringstream text;
    text << "1 fixedstep " << kStepMilliseconds
         << "\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
         << "45 click SP_Story\n50 wait LEVELAUSWAHLMENU\n"
         << "60 click " << marker_.x << ' ' << marker_.y << "\n"
         << kInLevel << " wait INGAMEMENU\n";
    int last = kInLevel;
    for (const auto& [step, spot] : clicks_) {
      text << step << " click " << spot.x << ' ' << spot.y << "\n";
      last = step;
    }
    const int end = last + kClickGap;
    text << end << " wait AUSWERTUNGMENU_WIN\n";
    for (const std::string& line : atTheEnd) {
      text << end << ' ' << line << "\n";
    }
    text << end + 10 << " close\n";
    return text.str();
  }

 private:
  bool nearAnother(int step) const {
    const auto next = clicks_.lower_bound(step - kClickGap + 1);
    return next != clicks_.end() && next->first < step + kClickGap;
  }

  ScreenSpot marker_;
  std::map<int, ScreenSpot> clicks_;
};

}  // namespace e2e_test
