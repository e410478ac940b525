#pragma once
// The story's scenes ("STORYMENU"): a picture and a few lines for each day
// of the story, shown before the day on the player's first visit, and the
// story's end after its last day is won. Its button "ST_Next", or any key,
// goes on to what the caller asked to follow; the rest of the scene takes
// no clicks, so that the clicks of a day's last busy seconds do not skip the
// story's end.
//
// A scene is named by its key, the day's number or "END": its picture is
// the texture "ST_SCENE_<key>", its texts "ST_TITLE_<key>" (the board's
// ribbon), "ST_HEADING_<key>" and "ST_TEXT_<key>" (the note beside the
// picture). The profile lists a day's scene as seen under "STORY_<day>"
// (Profil's story steps), so "Replay the story" shows every scene again.

#include <cstdint>
#include <functional>
#include <string>

namespace Zelvo {
class GUIMenuManagerN;
class GUISystem;
}  // namespace Zelvo

namespace TimeManagement {

class Profil;

class StoryScene {
 public:
  // The story's days are 1 to kLastDay; the end follows the last one.
  static constexpr std::uint32_t kLastDay = 6;

  StoryScene(Zelvo::GUISystem& gui, Zelvo::GUIMenuManagerN& menus) : gui_(gui), menus_(menus) {}

  // Day `day`'s scene, when it is a day of the story and `profile` has not
  // seen it: shows it, lists it as seen and returns true; `then` runs when
  // the player goes on. False, and nothing happens, otherwise (or without
  // the scene's menu, which is logged).
  bool showDay(Profil* profile, std::uint32_t day, std::function<void()> then);
  // The story's end, every time the last day is won; then `then`. False
  // without the scene's menu.
  bool showEnd(std::function<void()> then);

  // Whether the scene's menu is the active one.
  bool isShown() const;
  // Counts the time the scene is up; input of the moment it came (the
  // click or key that opened it) does not go on.
  void update(double realStep);
  // A click on the window of that name: the scene's button goes on.
  void onWindowClicked(const std::wstring& name);
  // Any key goes on.
  void onKeyPressed();

 private:
  bool show(const std::wstring& key, std::function<void()> then);
  void goOn();
  void setLabelText(const wchar_t* label, const std::wstring& textId) const;

  Zelvo::GUISystem& gui_;
  Zelvo::GUIMenuManagerN& menus_;
  std::function<void()> then_;
  double shownFor_ = 0.0;
};

}  // namespace TimeManagement
