#pragma once
// The music under the menus: the level's theme ("Ingame") from the level's
// screen on, the menu theme ("Menu") in every menu of the game's own (the
// story's scenes among them), and whatever played before under the rest
// (dialogs, evaluations, the pause).
// A theme goes on playing across menus that keep it.

#include <string>

#include <core/Retained.h>

namespace Zelvo {
class PlayingSoundCue;
}  // namespace Zelvo

namespace TimeManagement {

class MenuMusic {
 public:
  MenuMusic();
  // The music stops with the game.
  ~MenuMusic();
  MenuMusic(const MenuMusic&) = delete;
  MenuMusic& operator=(const MenuMusic&) = delete;

  // The menu of that name came in: its theme plays, started anew only when
  // it changed or nothing plays.
  void follow(const std::wstring& menu);

 private:
  bool ingame_ = true;
  Zelvo::Retained<Zelvo::PlayingSoundCue> playing_;
};

}  // namespace TimeManagement
