// The mouse: forwarded to the GUI, with click and hover cues, and turned
// into the clicks of level objects.

#include <game/app/TimeManagementSpiel.h>
#include <gui/GUIButton.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <sound/PlayingSoundCue.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>

void TimeManagementSpiel::playDefaultCue(const std::wstring& cue) {
  Zelvo::Soundbank* bank = Zelvo::SoundInterface::getInstance()->getDefaultSoundbank();
  if (!bank) {
    return;
  }
  // The sound plays on by itself.
  if (Zelvo::PlayingSoundCue* playing = bank->play2D(cue, true)) {
    playing->release();
  }
}

void TimeManagementSpiel::onMouseDown(Zelvo::MouseState& mouse,
                                      const Zelvo::ZelvoMouseButton& button) {
  gui_->onMouseDown(mouse, button);
  const Zelvo::GUIWindow* hovered = gui_->getMouseOverWindow();
  playDefaultCue(hovered && hovered->getOptions().inputIgnore == 0 ? L"Klick2" : L"Klick");
  // The level script decides through its event "CAN_DO_MOUSEDOWN" whether
  // the press reaches the level; with it, and no tutorial strip shown, the
  // level object under the mouse is clicked, marked or double-clicked. That
  // comes with the level scripting and the level objects; until then no
  // level has the event, and the press ends here.
}

void TimeManagementSpiel::onMouseUp(Zelvo::MouseState& mouse,
                                    const Zelvo::ZelvoMouseButton& button) {
  gui_->onMouseUp(mouse, button);
}

void TimeManagementSpiel::onMouseMove(Zelvo::MouseState& mouse, const Zelvo::ZelvoAchse& axis) {
  gui_->onMouseMove(mouse, axis);
  // The level objects' enter and leave events under the mouse come with the
  // level objects.
}

void TimeManagementSpiel::onHoverChanged(Zelvo::GUIWindow* window) {
  const auto* button = dynamic_cast<const Zelvo::GUIButton*>(window);
  if (button && button->getOptions().inputIgnore == 0) {
    playDefaultCue(L"OverButton");
  }
}

D3DXVECTOR2 TimeManagementSpiel::screenToLevel(const D3DXVECTOR2& point) const {
  if (isMenuActive(L"INGAMEMENU")) {
    return ingameView_.screenToView(point);
  }
  if (isMenuActive(L"LEVELAUSWAHLMENU")) {
    return levelSelectionView_.screenToView(point);
  }
  if (isMenuActive(L"TROPHYMENU")) {
    return trophyView_.screenToView(point);
  }
  return point;
}

void TimeManagementSpiel::levelToScreen(D3DXVECTOR2& point) {
  if (isMenuActive(L"INGAMEMENU")) {
    point = ingameView_.viewToScreen(point);
  }
  if (isMenuActive(L"LEVELAUSWAHLMENU")) {
    point = levelSelectionView_.viewToScreen(point);
  }
  if (isMenuActive(L"TROPHYMENU")) {
    point = trophyView_.viewToScreen(point);
  }
}
