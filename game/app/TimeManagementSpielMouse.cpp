// The mouse: forwarded to the GUI, with click and hover cues, and turned
// into the clicks of level objects.

#include <core/Retained.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <gui/GUIButton.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <gui/TutorialManager.h>
#include <input/MouseState.h>
#include <platform/win32/Clock.h>
#include <sound/PlayingSoundCue.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>

namespace {

using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;

// A second click on the same object within this many milliseconds is a
// double click.
constexpr DWORD kDoubleClickMilliseconds = 1000;

// The level object under a level point: unmarked objects first, then any.
TimeRenderObject* objectAt(const D3DXVECTOR2& point) {
  TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  TimeRenderObject* hit = objects.pick(point, true);
  return hit ? hit : objects.pick(point, false);
}

}  // namespace

void TimeManagementSpiel::playDefaultCue(const std::wstring& cue) {
  Zelvo::Soundbank* bank = Zelvo::SoundInterface::getInstance()->getDefaultSoundbank();
  if (!bank) {
    return;
  }
  // The sound plays on by itself.
  const auto playing = Zelvo::Retained<Zelvo::PlayingSoundCue>::adopt(bank->play2D(cue, true));
}

void TimeManagementSpiel::onMouseDown(Zelvo::MouseState& mouse,
                                      const Zelvo::ZelvoMouseButton& button) {
  gui_->onMouseDown(mouse, button);
  const Zelvo::GUIWindow* hovered = gui_->getMouseOverWindow();
  playDefaultCue(hovered && hovered->getOptions().inputIgnore == 0 ? L"Klick2" : L"Klick");
  // The level script decides whether the press reaches the level; a
  // tutorial strip or a story scene over it keeps it away.
  TimeManagement::TimeEventParams none;
  if (!TimeManagement::TimeLevelScript::call(L"CAN_DO_MOUSEDOWN", none, nullptr) ||
      tutorials_->getCurrentStrip() || story_.isShown()) {
    return;
  }
  pressLevelObject(D3DXVECTOR2(mouse.absX, mouse.absY), button);
}

void TimeManagementSpiel::pressLevelObject(const D3DXVECTOR2& screenPoint,
                                           const Zelvo::ZelvoMouseButton& button) {
  TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  const std::vector<TimeRenderObject*> marked = objects.collectMarked(true);
  if (button != 0) {
    // Held: an unmark event may remove objects or load another level.
    for (TimeRenderObject* object : Zelvo::RetainedSnapshot<TimeRenderObject>(marked)) {
      object->unmark(nullptr);
    }
    return;
  }
  // Held to the end: each event may remove objects or load another level.
  const Zelvo::Retained<TimeRenderObject> hit(objectAt(screenToLevel(screenPoint)));
  if (!hit) {
    return;
  }
  const Zelvo::Retained<TimeRenderObject> previous(marked.empty() ? nullptr : marked.front());
  if (previous && previous != hit) {
    previous->unmark(hit.get());
  }
  hit->click();
  const DWORD now = GetTickCount();
  if (previous == hit) {
    if (now - lastClickTick_ < kDoubleClickMilliseconds) {
      hit->doubleClick();
    }
  } else {
    hit->mark(previous.get());
  }
  lastClickTick_ = now;
}

void TimeManagementSpiel::onMouseUp(Zelvo::MouseState& mouse,
                                    const Zelvo::ZelvoMouseButton& button) {
  gui_->onMouseUp(mouse, button);
}

void TimeManagementSpiel::onMouseMove(Zelvo::MouseState& mouse, const Zelvo::ZelvoAchse& axis) {
  gui_->onMouseMove(mouse, axis);
  TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  // Held: a leave event may remove the object entered next, or load a level.
  const Zelvo::Retained<TimeRenderObject> old(objects.findMouseOver());
  const Zelvo::Retained<TimeRenderObject> now(
      objectAt(screenToLevel(D3DXVECTOR2(mouse.absX, mouse.absY))));
  if (old == now) {
    return;
  }
  if (old) {
    old->mouseLeave(now.get());
  }
  if (now) {
    now->mouseEnter(old.get());
  }
}

void TimeManagementSpiel::onHoverChanged(Zelvo::GUIWindow* window) {
  const auto* button = dynamic_cast<const Zelvo::GUIButton*>(window);
  if (button && button->getOptions().inputIgnore == 0) {
    playDefaultCue(L"OverButton");
  }
}
