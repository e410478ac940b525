/*
 * Draws one loaded level through three renderers that share a sprite and a camera, one for each
 * menu that can show it. createTargets sizes the off-screen targets, onMenuShown ties a renderer
 * to its GUI window, and render draws the views whose menus are active. Point conversion goes
 * through the first active view in array order, so its result depends on the menu state at the
 * moment of the call.
 */
#include "game/app/LevelViews.h"

#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>

namespace TimeManagement {

// camera_ is declared before views_ in the class, so it exists before the renderers get its
// address and outlives them on destruction.
LevelViews::LevelViews(Zelvo::BaseSprite* sprite, Zelvo::GUISystem& gui,
                       Zelvo::GUIMenuManagerN& menus)
    : gui_(gui),
      menus_(menus),
      views_{
          View{L"INGAMEMENU", L"I_RenderWindow", std::make_unique<TimeRenderer>(sprite, &camera_)},
          View{L"LEVELAUSWAHLMENU", L"LA_LevelauswahlMenu",
               std::make_unique<TimeRenderer>(sprite, &camera_)},
          View{L"TROPHYMENU", L"TH_TrophyMenu", std::make_unique<TimeRenderer>(sprite, &camera_)}} {
}

void LevelViews::createTargets() {
  // Every level is laid out for 1024 x 768 pixels.
  const RECT level{0, 0, 1024, 768};
  for (View& view : views_) {
    view.renderer->setRenderTarget(level);
  }
}

void LevelViews::onMenuShown(const std::wstring& menu) {
  for (View& view : views_) {
    if (menu == view.menu) {
      view.renderer->bindWindow(gui_.findWindow(view.window));
    }
  }
}

// A menu the manager does not find counts as not shown.
bool LevelViews::isShown(const View& view) const {
  const Zelvo::GUIMenuN* menu = menus_.findMenu(view.menu);
  return menu && menu->isActive();
}

void LevelViews::render() {
  for (View& view : views_) {
    if (isShown(view)) {
      view.renderer->render();
    }
  }
}

const LevelViews::View* LevelViews::activeView() const {
  for (const View& view : views_) {
    if (isShown(view)) {
      return &view;
    }
  }
  return nullptr;
}

D3DXVECTOR2 LevelViews::screenToLevel(const D3DXVECTOR2& point) const {
  const View* view = activeView();
  return view ? view->renderer->screenToView(point) : point;
}

D3DXVECTOR2 LevelViews::levelToScreen(const D3DXVECTOR2& point) const {
  const View* view = activeView();
  return view ? view->renderer->viewToScreen(point) : point;
}

}  // namespace TimeManagement
