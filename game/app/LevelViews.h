#pragma once
// The three screens that show the loaded level: the in-game screen
// ("INGAMEMENU" over "I_RenderWindow"), the level selection
// ("LEVELAUSWAHLMENU" over "LA_LevelauswahlMenu") and the trophy room
// ("TROPHYMENU" over "TH_TrophyMenu"), each a level view of its own with one
// camera shared. The view of the active menu draws the level, and points
// convert between the screen and the level through it; with none of the
// three active a point stays as it is.

#include <array>
#include <memory>
#include <string>

#include <game/app/TimeCamera.h>
#include <game/app/TimeRenderer.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class BaseSprite;
class GUIMenuManagerN;
class GUISystem;
}  // namespace Zelvo

namespace TimeManagement {

class LevelViews {
 public:
  LevelViews(Zelvo::BaseSprite* sprite, Zelvo::GUISystem& gui, Zelvo::GUIMenuManagerN& menus);

  // Every view's off-screen target, 1024 x 768 level pixels.
  void createTargets();
  // The menu of that name came in: its view is bound to its window.
  void onMenuShown(const std::wstring& menu);
  // The views of the active menus draw the level into their targets.
  void render();
  D3DXVECTOR2 screenToLevel(const D3DXVECTOR2& point) const;
  D3DXVECTOR2 levelToScreen(const D3DXVECTOR2& point) const;

 private:
  struct View {
    const wchar_t* menu;
    const wchar_t* window;
    std::unique_ptr<TimeRenderer> renderer;
  };
  bool isShown(const View& view) const;
  const View* activeView() const;

  Zelvo::GUISystem& gui_;
  Zelvo::GUIMenuManagerN& menus_;
  TimeCamera camera_;
  std::array<View, 3> views_;
};

}  // namespace TimeManagement
