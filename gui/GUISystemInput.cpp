// The mouse as the game forwards it: which window tree is under the mouse,
// which window takes a press and is captured, which one receives the
// release, which movable window a held left button drags, and which window
// is under the mouse.

#include <algorithm>
#include <cmath>

#include <graphics/D3DInterface.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <input/MouseState.h>

namespace Zelvo {
namespace {

// The wheel's counts for one notch.
constexpr float kWheelNotch = 120.0f;

D3DXVECTOR2 positionOf(const MouseState& mouse) {
  return D3DXVECTOR2(mouse.absX, mouse.absY);
}

}  // namespace

GUIWindow* GUISystem::hitTest(const D3DXVECTOR2& point, std::uint32_t flags) const {
  const FloatRect screen = getScreenRect();
  for (std::size_t i = topWindows_.size(); i-- > 0;) {
    if (GUIWindow* hit = topWindows_[i]->hitTest(point, screen, flags)) {
      return hit;
    }
  }
  return nullptr;
}

void GUISystem::refreshMouseOver(const D3DXVECTOR2& point) {
  if (mouseOver_ && !mouseOver_->canLoseMouseOver()) {
    return;
  }
  if (GUIWindow* hit = hitTest(point, GUIWindow::kHitHover)) {
    hit->setMouseOver(true, nullptr);
  } else if (mouseOver_) {
    mouseOver_->setMouseOver(false, nullptr);
  }
}

void GUISystem::onMouseDown(MouseState& mouse, const ZelvoMouseButton& button) {
  lastMouse_ = positionOf(mouse);
  GUIWindow* target = hitTest(lastMouse_, GUIWindow::kHitPress);
  setCapturedWindow(nullptr, mouse);
  if (!target) {
    return;
  }
  if (mouseOver_ && !mouseOver_->canLoseMouseOver()) {
    return;
  }
  if (focus_ && !focus_->canLoseFocus()) {
    return;
  }
  if (!target->acceptsClick()) {
    return;
  }
  // Held for the dispatch: its receivers may drop every other reference.
  const Retained<GUIWindow> held(target);
  const unsigned int clearsBefore = clears_;
  target->setMouseOver(true, nullptr);
  if (!target->isActive()) {
    return;
  }
  target->bringToFront();
  if (button == MB_0) {
    target->onLeftButtonDown(mouse);
  } else if (button == MB_1) {
    target->onRightButtonDown(mouse);
  }
  // A receiver that emptied the GUI has taken the target out of it: it
  // must not go on receiving the mouse.
  if (clears_ == clearsBefore) {
    setCapturedWindow(target, mouse);
  }
}

void GUISystem::onMouseMove(MouseState& mouse, const ZelvoAchse& axis) {
  // The wheel moves no position: its signed report turns it by its notches
  // (at least one), its two parts do nothing.
  if (axis == ACHSE_W_NEG || axis == ACHSE_W_POS || axis == ACHSE_W) {
    if (axis == ACHSE_W && mouse.deltaZ != 0.0f) {
      const long notches = std::max(1L, std::lround(std::fabs(mouse.deltaZ) / kWheelNotch));
      for (long i = 0; i < notches; ++i) {
        turnWheel(mouse.deltaZ > 0.0f);
      }
    }
    return;
  }
  lastMouse_ = positionOf(mouse);
  for (GUIWindow* tooltip : RetainedSnapshot<GUIWindow>(tooltips_)) {
    tooltip->onMouseMove(mouse);
  }
  if (captured_ && mouse.isButtonDown(MB_0)) {
    dragCaptured(mouse);
  } else {
    refreshMouseOver(lastMouse_);
  }
}

// A wheel notch scrolls the scroll panel the mouse is over (the innermost
// one holding the window under it) by one step of its buttons.
void GUISystem::turnWheel(bool awayFromUser) {
  for (GUIWindow* window = mouseOver_.get(); window; window = window->getParent()) {
    if (auto* panel = dynamic_cast<GUIScrollPanel*>(window)) {
      panel->scrollStep(awayFromUser ? GUIScrollPanel::kUp : GUIScrollPanel::kDown);
      return;
    }
  }
}

void GUISystem::dragCaptured(const MouseState& mouse) {
  if (!captured_->getOptions().mouseMove) {
    return;
  }
  if (mouse.absX == lastDrag_.x && mouse.absY == lastDrag_.y) {
    return;
  }
  const Retained<GUIWindow> captured = captured_;
  const GUIWindow* parent = captured->getDragWindow();
  const double cornerX = parent ? parent->getScreenRect().left : 0.0;
  const double cornerY = parent ? parent->getScreenRect().top : 0.0;
  const D3DXVECTOR2 position(static_cast<float>(grabOffset_.x + (mouse.absX - cornerX)),
                             static_cast<float>(grabOffset_.y + (mouse.absY - cornerY)));
  captured->dragTo(position);
  lastDrag_ = positionOf(mouse);
}

void GUISystem::onMouseUp(MouseState& mouse, const ZelvoMouseButton& button) {
  const Retained<GUIWindow> captured = captured_;
  if (!captured) {
    return;
  }
  if (button == MB_0) {
    captured->onLeftButtonUp(mouse);
  } else if (button == MB_1) {
    captured->onRightButtonUp(mouse);
  }
}

void GUISystem::setCapturedWindow(GUIWindow* window, const MouseState& mouse) {
  captured_.reset(window);
  if (!window) {
    return;
  }
  const FloatRect& rect = window->getScreenRect();
  grabOffset_ = D3DXVECTOR2(rect.left - mouse.absX, rect.top - mouse.absY);
  lastDrag_ = positionOf(mouse);
}

}  // namespace Zelvo
