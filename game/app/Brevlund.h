#pragma once
// The concrete game, Brevlund: the generic game class with this game's own
// look. It animates the seven buttons of the main menu (the hovered one
// restarts its animation every 3 to 6 seconds), lets a trail of dots in the
// screen's colours fall from the mouse pointer outside the in-game screen,
// fills the screen beside the in-game level view with two side pictures,
// and draws its frame in two scenes: first the level views and the screens
// of the GUI, then the dots over them, the dialogs, tutorial notes and
// tooltips over the dots, the pause veil and the cursor.

#include <array>
#include <list>
#include <optional>

#include <game/app/ScreenPixel.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TrailDot.h>

namespace Zelvo {
class Texture2DAnimation;
}

class Brevlund : public TimeManagementSpiel {
 public:
  static constexpr int kMenuButtons = 7;

  Brevlund();
  ~Brevlund() override;

  void update() override;
  void render() override;

  // Slots.
  void releasePixelCopy();
  void createPixelCopy();
  void onButtonEnter(Zelvo::GUIWindow& window);
  void onButtonLeave(Zelvo::GUIWindow& window);
  // On the in-game screen's window, once it is drawn (below its children).
  void drawSidePanels(Zelvo::GUIWindow& window, const bool& drawn);

  int getHoveredButton() const { return hovered_; }
  std::size_t getDotCount() const { return dots_.size(); }

 private:
  struct MenuButton {
    Zelvo::GUIWindow* button = nullptr;
    Zelvo::GUIWindow* animationWindow = nullptr;
    Zelvo::Texture2DAnimation* animation = nullptr;
  };

  void findMenuButtons();
  void animateMenuButtons(double dt);
  void moveDots(double dt);
  // Turns the collected dot time into new dots at the mouse.
  void makeDots(const Zelvo::MouseState& mouse);
  // The colour of the frame drawn so far under the mouse: white off the
  // screen or where the pixel cannot be read, none when the frame cannot be
  // copied from.
  std::optional<D3DXCOLOR> screenColourAt(const Zelvo::MouseState& mouse);

  TimeManagement::ScreenPixel screenPixel_;   // reads the pixel under the mouse
  Zelvo::Texture2D* dotTexture_ = nullptr;    // owned by the texture manager
  std::list<TimeManagement::TrailDot> dots_;  // oldest first
  double dotTime_ = 0.0;
  double dotInterval_ = 1.0 / 30.0;
  std::array<MenuButton, kMenuButtons> menuButtons_{};
  double animationTimer_ = 0.0;
  double timerMinimum_ = 3.0;
  double timerMaximum_ = 6.0;
  int hovered_ = -1;
  Zelvo::Texture2D* leftPanel_ = nullptr;   // owned by the texture manager
  Zelvo::Texture2D* rightPanel_ = nullptr;  // owned by the texture manager
  Zelvo::GUIWindow* levelWindow_ = nullptr;
};
