// What a window does with the mouse once the GUI system has found it: the
// hit test that finds it, button presses and releases with the click rule,
// focus and mouse-over changes, and dragging.

#include <algorithm>

#include <graphics/Texture2D.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace Zelvo {
namespace {

// A texel is solid from this alpha on (16 of 255; halfway to 15 so that
// the float a texture answers for 16 counts whatever its rounding).
constexpr float kSolidAlpha = 15.5f / 255.0f;
// The longest press, in update seconds, whose release is a click.
constexpr double kClickTime = 0.5;

// Overlap on whole pixels: edges that only touch do not overlap.
bool overlapsOnPixels(const FloatRect& a, const FloatRect& b) {
  const auto px = [](float v) { return static_cast<long long>(v); };
  return px(a.left) < px(b.right) && px(b.left) < px(a.right) && px(a.top) < px(b.bottom) &&
         px(b.top) < px(a.bottom);
}

// Whether any of the windows or their descendants overlaps `rect`.
bool anyOverlaps(const std::vector<GUIWindow*>& windows, const FloatRect& rect) {
  std::vector<GUIWindow*> all;
  for (GUIWindow* window : windows) {
    all.push_back(window);
    window->collectDescendants(all);
  }
  return std::any_of(all.begin(), all.end(), [&rect](const GUIWindow* window) {
    return overlapsOnPixels(window->getScreenRect(), rect);
  });
}

// The entries after `window` in `list`; none when it is not there.
std::vector<GUIWindow*> after(const std::vector<GUIWindow*>& list, const GUIWindow* window) {
  const auto found = std::find(list.begin(), list.end(), window);
  return found == list.end() ? std::vector<GUIWindow*>{}
                             : std::vector<GUIWindow*>(found + 1, list.end());
}

// A texel coordinate, or -1 when it lies before the texture or cannot be one.
long long texel(double position) {
  return position >= 0.0 && position < 4294967296.0 ? static_cast<long long>(position) : -1;
}

}  // namespace

GUIWindow* GUIWindow::hitTest(const D3DXVECTOR2& point, const FloatRect& clip,
                              std::uint32_t query) {
  const GUIOptions& o = state_.options;
  const bool countsIgnore = (query & kHitPress) != 0;
  if (o.visible && o.drawSubwindows &&
      !(countsIgnore && (o.inputIgnore & GUIOptions::kIgnoreChildren))) {
    const FloatRect childClip = o.drawInClientOnly ? clip.intersect(screenRect_) : clip;
    for (std::size_t i = children_.size(); i-- > 0;) {
      GUIWindow* hit = children_[i]->hitTest(point, childClip, query);
      if (hit && hit != this) {
        return hit;
      }
    }
  }
  if (countsIgnore && (o.inputIgnore & GUIOptions::kIgnoreSelf)) {
    return nullptr;
  }
  if (!o.visible) {
    return nullptr;
  }
  const FloatRect area = screenRect_.intersect(clip);
  if (point.x < area.left || point.x > area.right || point.y < area.top || point.y > area.bottom) {
    return nullptr;
  }
  if (o.useTextureCheck && !readsSolidAt(point)) {
    return nullptr;
  }
  if (query == kHitHover && o.activateParent && parent_) {
    return parent_;
  }
  return this;
}

bool GUIWindow::readsSolidAt(const D3DXVECTOR2& point) const {
  const GUIDrawOptions& d = state_.drawOptions;
  Texture2D* texture = d.getTexture(GUIDrawOptions::kTexShape);
  if (!texture) {
    texture = d.getTexNormal();
  }
  if (!texture) {
    return false;
  }
  const RECT source = d.useTexPart ? d.texPart : texture->getRect();
  const FloatRect& r = screenRect_;
  // A window without width or height reads its first texel column or row.
  const double width = r.right - r.left;
  const double height = r.bottom - r.top;
  const double u = width != 0.0 ? (point.x - r.left) / width : 0.0;
  const double v = height != 0.0 ? (point.y - r.top) / height : 0.0;
  const long long x = texel(source.left + (source.right - source.left) * u);
  const long long y = texel(source.top + (source.bottom - source.top) * v);
  D3DXCOLOR colour;
  if (x < 0 || y < 0 ||
      !texture->readPixel(colour, static_cast<unsigned int>(x), static_cast<unsigned int>(y))) {
    return false;
  }
  return colour.a >= kSolidAlpha;
}

void GUIWindow::onLeftButtonDown(MouseState& mouse) {
  buttonDown(mouse, true);
}
void GUIWindow::onRightButtonDown(MouseState& mouse) {
  buttonDown(mouse, false);
}
void GUIWindow::onLeftButtonUp(MouseState& mouse) {
  buttonUp(mouse, true);
}
void GUIWindow::onRightButtonUp(MouseState& mouse) {
  buttonUp(mouse, false);
}

void GUIWindow::buttonDown(MouseState& mouse, bool left) {
  sigslot::signal2<GUIWindow&, const bool&>& down = left ? leftDown : rightDown;
  const GUIOptions& o = state_.options;
  // Held to the end: a receiver may drop every other reference.
  const Retained<GUIWindow> self(this);
  if (o.inputIgnore & GUIOptions::kIgnoreSelf) {
    down.emit(*this, false);
    return;
  }
  if (o.inputToParent && parent_) {
    if (left) {
      parent_->onLeftButtonDown(mouse);
    } else {
      parent_->onRightButtonDown(mouse);
    }
    return;
  }
  down.emit(*this, true);
  if (isOverlappedFromAbove()) {
    setFocus(true);
  }
  inputState_.pressed = true;
  inputState_.timePressed = inputState_.timeUnpressed = 0.0;
}

void GUIWindow::buttonUp(MouseState& mouse, bool left) {
  sigslot::signal2<GUIWindow&, const bool&>& up = left ? leftUp : rightUp;
  const GUIOptions& o = state_.options;
  const Retained<GUIWindow> self(this);
  if (o.inputIgnore & GUIOptions::kIgnoreSelf) {
    up.emit(*this, false);
    return;
  }
  if (o.inputToParent && parent_) {
    if (left) {
      parent_->onLeftButtonUp(mouse);
    } else {
      parent_->onRightButtonUp(mouse);
    }
    return;
  }
  // The left button counts a release in the same update as its press; the
  // right button does not.
  const double t = inputState_.timePressed;
  if (left && t >= 0.0 && t <= kClickTime) {
    leftClick.emit(*this);
  }
  if (!left && t > 0.0 && t < kClickTime) {
    rightClick.emit(*this);
  }
  up.emit(*this, true);
  inputState_.pressed = true;
  inputState_.timePressed = inputState_.timeUnpressed = 0.0;
}

bool GUIWindow::isOverlappedFromAbove() const {
  const GUIWindow* root = this;
  for (const GUIWindow* w = this; w->parent_; w = w->parent_) {
    if (anyOverlaps(after(w->parent_->children_, w), screenRect_)) {
      return true;
    }
    root = w->parent_;
  }
  std::vector<GUIWindow*> topWindows;
  getSystem().collectTopWindows(topWindows);
  return anyOverlaps(after(topWindows, root), screenRect_);
}

void GUIWindow::setFocus(bool on) {
  if (state_.options.activateParent && parent_) {
    parent_->setFocus(on);
    return;
  }
  GUISystem& system = getSystem();
  GUIWindow* focus = system.getFocusWindow();
  GUIInputState& s = inputState_;
  const Retained<GUIWindow> self(this);
  if (on) {
    if (s.focused && focus == this) {
      return;
    }
    if (focus) {
      focus->setFocus(false);
    }
    focusGained.emit(*this);
    s.focused = true;
  } else {
    if (!s.focused && focus != this) {
      return;
    }
    focusLost.emit(*this);
    s.focused = false;
  }
  s.timeFocused = s.timeUnfocused = 0.0;
  system.setFocusWindow(on ? this : nullptr);
}

void GUIWindow::setMouseOver(bool on, GUIWindow* other) {
  if (state_.options.activateParent && parent_) {
    parent_->setMouseOver(on, other);
    return;
  }
  GUISystem& system = getSystem();
  GUIWindow* hovered = system.getMouseOverWindow();
  GUIInputState& s = inputState_;
  const Retained<GUIWindow> self(this);
  if (on && !(s.mouseOver && hovered == this)) {
    if (hovered) {
      hovered->setMouseOver(false, this);
    }
    mouseEnter.emit(*this);
    s.mouseOver = true;
    s.timeMouseOver = s.timeMouseOut = 0.0;
    system.setMouseOverWindow(this);
  } else if (!on && (s.mouseOver || hovered == this)) {
    mouseLeave.emit(*this);
    s.mouseOver = false;
    s.timeMouseOver = s.timeMouseOut = 0.0;
    // Another window taking the place sets itself right after.
    if (!other) {
      system.setMouseOverWindow(nullptr);
    }
  }
}

GUIWindow* GUIWindow::getDragWindow() {
  GUIWindow* w = this;
  while (w->state_.options.moveParent && w->parent_) {
    w = w->parent_;
  }
  return w->parent_;
}

bool GUIWindow::dragTo(const D3DXVECTOR2& position) {
  GUIWindow* w = this;
  while (w->state_.options.moveParent && w->parent_) {
    w = w->parent_;
  }
  w->state_.rect.pos = GUIRectParams(0.0f, 0.0f, position.x, position.y);
  if (w->parent_) {
    w->parent_->updateLayout();
  } else {
    w->updateLayout();
  }
  w->moved.emit(*w);
  return true;
}

}  // namespace Zelvo
