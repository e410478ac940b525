#pragma once
// The highscore table ("HIGHSCOREMENU", the ten best, names in "HS_NAME_<i>"
// and whole points in "HS_PUNKTE_<i>") and the entry of a new highscore
// ("NEUERHIGHSCORE"): the name field starts with the active profile's name,
// and an empty name takes the profile's or a made-up one.

#include <functional>
#include <string>

namespace Zelvo {
class GUIMenuManagerN;
class GUISystem;
}  // namespace Zelvo

namespace TimeManagement {

class TimeProfilManager;

class HighscoreScreen {
 public:
  // `defaultName` makes a name where the player has no profile.
  HighscoreScreen(Zelvo::GUISystem& gui, Zelvo::GUIMenuManagerN& menus, TimeProfilManager& profiles,
                  std::function<std::wstring()> defaultName);

  void fillTable();
  // Whether `score` enters the table; if it does, it waits for its name
  // and the name field is made ready.
  bool offerEntry(float score);
  // The waiting score enters the table under the typed name, the profiles
  // are saved and the table shown.
  void storeEntry();

 private:
  Zelvo::GUISystem& gui_;
  Zelvo::GUIMenuManagerN& menus_;
  TimeProfilManager& profiles_;
  std::function<std::wstring()> defaultName_;
  float pendingScore_ = 0.0f;
};

}  // namespace TimeManagement
