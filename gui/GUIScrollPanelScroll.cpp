// Keeping a scroll panel consistent: the content (the union of the panel
// children's screen rectangles) is measured against the panel, the knobs
// show which share of it is visible, and the content moves on clicks, drags
// and requests, and back when it leaves a gap.

#include <algorithm>
#include <cmath>
#include <vector>

#include <gui/GUILayoutManager.h>
#include <gui/GUIScrollPanel.h>

namespace Zelvo {
namespace {

// Rounds each edge toward zero, so 10.7 becomes 10 and -0.5 becomes 0. The panel and its children
// must be rounded alike, or their differences would carry a stray fraction of a pixel.
FloatRect truncated(const FloatRect& r) {
  return FloatRect(std::trunc(r.left), std::trunc(r.top), std::trunc(r.right),
                   std::trunc(r.bottom));
}

}  // namespace

// Both rectangles are in screen coordinates and describe one moment. After a shift or a bar switch
// the content has to be measured again.
struct GUIScrollPanel::Content {
  FloatRect panel;
  FloatRect content;  // the panel itself without children
  bool hasChildren = false;
};

GUIScrollPanel::Content GUIScrollPanel::measure(bool wholePixels) const {
  Content c;
  c.panel = wholePixels ? truncated(panel_->getScreenRect()) : panel_->getScreenRect();
  c.content = c.panel;
  const std::vector<GUIWindow*>& children = panel_->getChildren();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const FloatRect r =
        wholePixels ? truncated(children[i]->getScreenRect()) : children[i]->getScreenRect();
    // The first child replaces the panel rectangle instead of being joined with it. Otherwise the
    // content could never measure smaller than the panel, and settle() would find no gap to close.
    if (i == 0) {
      c.content = r;
      continue;
    }
    c.content.left = std::min(c.content.left, r.left);
    c.content.top = std::min(c.content.top, r.top);
    c.content.right = std::max(c.content.right, r.right);
    c.content.bottom = std::max(c.content.bottom, r.bottom);
  }
  c.hasChildren = !children.empty();
  return c;
}

// With the panel spanning 0 to 100 vertically and the content -30 to 170, the top overhang is 30
// and the bottom one 70. A negative result is a gap between the content and that edge.
void GUIScrollPanel::storeOverhangs(const Content& c) {
  overLeft_ = c.panel.left - c.content.left;
  overTop_ = c.panel.top - c.content.top;
  overRight_ = c.content.right - c.panel.right;
  overBottom_ = c.content.bottom - c.panel.bottom;
}

void GUIScrollPanel::shiftContent(float dx, float dy) {
  // The children report their moves one by one; the range is measured
  // once the whole content has moved.
  const bool guard = rangeGuard_;
  // While this is set, updateScrollRange() returns at once. The former value is put back at the
  // end, so a shift made inside a guarded pass does not lift that pass's guard.
  rangeGuard_ = true;
  // Walks a snapshot, because updateLayout() can run handlers that add or remove panel children
  // during the loop.
  for (GUIWindow* child : RetainedSnapshot<GUIWindow>(panel_->getChildren())) {
    child->getRect().pos.offX += dx;
    child->getRect().pos.offY += dy;
    child->updateLayout();
  }
  scrollX_ += dx;
  scrollY_ += dy;
  rangeGuard_ = guard;
}

void GUIScrollPanel::updateScrollRange() {
  if (rangeGuard_ || !panel_) {
    return;
  }
  rangeGuard_ = true;
  if (panel_->getChildren().empty()) {
    fillTracksWithKnobs();
  } else {
    // This layout manager places the children itself, so it has to know the scroll offset before
    // the layout pass below. Without it the pass would not take the current scrolling into
    // account.
    if (auto* manager =
            dynamic_cast<GUILayoutFILL_WOffset*>(panel_->getOptions().getLayoutManager())) {
      manager->setOffset(scrollX_, scrollY_);
    }
    panel_->updateLayout();
    const Content c = measure(false);
    storeOverhangs(c);
    // If the bars were switched, the parts have been laid out anew and c no longer describes the
    // panel, so the knobs are not placed from it.
    if (!switchBarsForContent(c)) {
      placeKnobs(c);
    }
  }
  rangeGuard_ = false;
}

bool GUIScrollPanel::switchBarsForContent(const Content& c) {
  if (!autoScroll_) {
    return false;
  }
  const float cw = c.content.right - c.content.left;
  const float ch = c.content.bottom - c.content.top;
  const float pw = c.panel.right - c.panel.left;
  const float ph = c.panel.bottom - c.panel.top;
  // Starts from the present state, so content exactly as large as the panel leaves the bar as it
  // is. With a panel 200 wide, content of 201 asks for the bar, 199 drops it and 200 changes
  // nothing.
  bool hNeed = hShown_;
  if (cw > pw && !hShown_) {
    hNeed = true;
  } else if (cw < pw && hShown_) {
    hNeed = false;
  }
  bool vNeed = vShown_;
  if (ch > ph && !vShown_) {
    vNeed = true;
  } else if (ch < ph && vShown_) {
    vNeed = false;
  }
  // A bar that is not wanted never shows, so needing it switches nothing;
  // counting it would end every pass before the knobs are placed.
  hNeed = hNeed && hWanted_;
  vNeed = vNeed && vWanted_;
  if (hNeed == hShown_ && vNeed == vShown_) {
    return false;
  }
  setScrollBars(hNeed, vNeed);
  return true;
}

void GUIScrollPanel::placeKnobs(const Content& c) {
  float cw = c.content.right - c.content.left;
  float ch = c.content.bottom - c.content.top;
  // Content without extent would make the divisions below divide by zero.
  if (cw == 0.0f) {
    cw = 1.0f;
  }
  if (ch == 0.0f) {
    ch = 1.0f;
  }
  const float pw = c.panel.right - c.panel.left;
  const float ph = c.panel.bottom - c.panel.top;

  GUIRect& v = vKnob_->getRect();
  // The knob's share of the track is the visible share of the content. For a panel of 100, content
  // of 400 and a bottom overhang of 200, the size is 0.25 and the top is 1 - (200 + 100) / 400 =
  // 0.25. The overhang fields must come from the same measurement as c.
  v.size = {knobSizeRelative_.x, std::min(ph / ch, 1.0f), 0.0f, 0.0f};
  const float top = std::max(std::min(1.0f - (overBottom_ + ph) / ch, 1.0f - v.size.relY), 0.0f);
  v.pos = {0.5f - 0.5f * knobSizeRelative_.x, top, 0.0f, 0.0f};
  vKnob_->updateLayout();

  GUIRect& h = hKnob_->getRect();
  h.size = {std::min(pw / cw, 1.0f), knobSizeRelative_.y, 0.0f, 0.0f};
  const float left = std::max(std::min(1.0f - (overRight_ + pw) / cw, 1.0f - h.size.relX), 0.0f);
  h.pos = {left, 0.5f - 0.5f * knobSizeRelative_.y, 0.0f, 0.0f};
  hKnob_->updateLayout();
}

void GUIScrollPanel::fillTracksWithKnobs() {
  for (GUIWindow* knob : {vKnob_.get(), hKnob_.get()}) {
    knob->getRect().pos = GUIRectParams();
    knob->getRect().size = GUIRectParams(1.0f, 1.0f, 0.0f, 0.0f);
    knob->updateLayout();
  }
}

// Moving up shifts the content by a positive offset, moving down by a negative one. The amount is
// capped by the overhang last measured: 50 with a top overhang of 30 moves 30. The signals are
// sent even when nothing moved, and before the range is measured again, so receivers see the new
// scroll offset but the old overhangs.
void GUIScrollPanel::scrollBy(Direction direction, float amount) {
  switch (direction) {
    case kUp:
      if (overTop_ > 0.0f) {
        shiftContent(0.0f, std::min(amount, overTop_));
      }
      scrolledUp.emit(*this);
      scrolledVertically.emit(*this);
      break;
    case kDown:
      if (overBottom_ > 0.0f) {
        shiftContent(0.0f, -std::min(amount, overBottom_));
      }
      scrolledDown.emit(*this);
      scrolledVertically.emit(*this);
      break;
    case kLeft:
      if (overLeft_ > 0.0f) {
        shiftContent(std::min(amount, overLeft_), 0.0f);
      }
      scrolledLeft.emit(*this);
      scrolledHorizontally.emit(*this);
      break;
    case kRight:
      if (overRight_ > 0.0f) {
        shiftContent(-std::min(amount, overRight_), 0.0f);
      }
      scrolledRight.emit(*this);
      scrolledHorizontally.emit(*this);
      break;
  }
  scrolled.emit(*this);
  updateScrollRange();
}

void GUIScrollPanel::scrollStep(Direction direction) {
  const FloatRect& p = panel_->getScreenRect();
  const bool vertical = direction == kUp || direction == kDown;
  // Both parts of the step add up: a panel 200 high with a relative step of 0.1 and 20 pixels
  // moves by 40.
  scrollBy(direction, vertical ? (p.bottom - p.top) * vStepRelative_ + vStepPixels_
                               : (p.right - p.left) * hStepRelative_ + hStepPixels_);
}

void GUIScrollPanel::onScrollButtonClicked(GUIWindow& button) {
  if (&button == up_.get()) {
    scrollStep(kUp);
  } else if (&button == down_.get()) {
    scrollStep(kDown);
  } else if (&button == left_.get()) {
    scrollStep(kLeft);
  } else if (&button == right_.get()) {
    scrollStep(kRight);
  }
  updateScrollRange();
}

// The reverse of placeKnobs(): the knob's place in the track gives the share of content that
// should lie above or left of the panel, and the content is shifted until it does.
void GUIScrollPanel::onKnobMoved(GUIWindow& knob) {
  const Content c = measure(true);
  if (c.hasChildren) {
    storeOverhangs(c);
  }
  const float children = static_cast<float>(panel_->getChildren().size());
  const bool vertical = &knob == vKnob_.get();
  if (vertical || &knob == hKnob_.get()) {
    const FloatRect& k = knob.getScreenRect();
    const FloatRect& t = (vertical ? vTrack_.get() : hTrack_.get())->getScreenRect();
    const float trackLength = vertical ? t.bottom - t.top : t.right - t.left;
    const float knobLength = vertical ? k.bottom - k.top : k.right - k.left;
    const float L = trackLength == 0.0f ? 1.0f : trackLength;
    float f = vertical ? k.top - t.top : k.left - t.left;
    if ((vertical ? vRaster_ : hRaster_) && children > 0.0f) {
      // Snaps to the start of one of as many equal slots as there are children. On a track of 200
      // with 4 children, 130 falls into slot 2 and becomes 100.
      f = L * (std::floor(f / L * children) / children);
    }
    const float share = std::max(std::min(f / L, 1.0f - knobLength / L), 0.0f);
    const float contentLength =
        vertical ? c.content.bottom - c.content.top : c.content.right - c.content.left;
    const float panelLength =
        vertical ? c.panel.bottom - c.panel.top : c.panel.right - c.panel.left;
    const float over = vertical ? overBottom_ : overRight_;
    // The bracket is the far overhang the knob asks for, u the excess over it. Content 400, panel
    // 100 and share 0.25 ask for 200; at a present overhang of 250, u is 50 and the content moves
    // by -50.
    const float u = over - ((1.0f - share) * contentLength - panelLength);
    if (u != 0.0f && c.hasChildren) {
      shiftContent(vertical ? 0.0f : -u, vertical ? -u : 0.0f);
    }
    (vertical ? scrolledVertically : scrolledHorizontally).emit(*this);
    scrolled.emit(*this);
  }
  updateScrollRange();
}

void GUIScrollPanel::setScrollPosition(float x, float y) {
  // Scrolling down makes the offset negative. Going from -30 to -100 gives dy = 70 and a shift of
  // -70.
  const float dx = scrollX_ - x;
  const float dy = scrollY_ - y;
  if (dx == 0.0f && dy == 0.0f) {
    return;
  }
  shiftContent(-dx, -dy);
  // Stored once more as given, so that rounding in the addition leaves no difference from the
  // requested position.
  scrollX_ = x;
  scrollY_ = y;
  scrolled.emit(*this);
  updateScrollRange();
}

void GUIScrollPanel::setFocusWindow(GUIWindow* window) {
  // Held until served, so that a window removed and dropped meanwhile is
  // never read.
  focus_.reset(window);
}

void GUIScrollPanel::update(double dt) {
  GUIWindow::update(dt);
  // Runs after the base update, so it measures the layout that update leaves behind.
  settle();
}

void GUIScrollPanel::settle() {
  float dx = 0.0f;
  float dy = 0.0f;
  if (!panel_->getChildren().empty()) {
    const Content c = measure(false);
    storeOverhangs(c);
    const float pw = c.panel.right - c.panel.left;
    const float ph = c.panel.bottom - c.panel.top;
    const float cw = c.content.right - c.content.left;
    const float ch = c.content.bottom - c.content.top;
    // dx and dy are the negative of the shift applied at the end. Smaller content is aligned with
    // the panel's left edge. Larger content moves only until the gap closes or the opposite
    // overhang is used up: a left gap of 30 with a right overhang of 10 gives dx = 10.
    if (pw > cw) {
      dx = -overLeft_;
    } else if (overLeft_ < 0.0f && overRight_ > 0.0f) {
      dx = std::min(-overLeft_, overRight_);
    } else if (overRight_ < 0.0f && overLeft_ > 0.0f) {
      dx = -std::min(overLeft_, -overRight_);
    }
    if (ph > ch) {
      dy = -overTop_;
    } else if (overTop_ < 0.0f && overBottom_ > 0.0f) {
      dy = std::min(-overTop_, overBottom_);
    } else if (overBottom_ < 0.0f && overTop_ > 0.0f) {
      dy = -std::min(overTop_, -overBottom_);
    }
  }
  // The focus request waits while a gap of a pixel or more is still being closed, since that move
  // would change the rectangles compared here.
  if (std::fabs(dx) < 1.0f && std::fabs(dy) < 1.0f && focus_) {
    const FloatRect& p = panel_->getScreenRect();
    const FloatRect& f = focus_->getScreenRect();
    const float fw = f.right - f.left;
    const float fh = f.bottom - f.top;
    const bool bottom = focusBorder_ & kFocusBottom;
    const bool right = focusBorder_ & kFocusRight;
    if (f.bottom > p.bottom) {
      dy += f.bottom - p.bottom + (bottom ? fh : 0.0f);
    }
    if (f.top < p.top) {
      dy += f.top - p.top + (bottom ? fh : 0.0f);
    }
    if (f.right > p.right) {
      dx += f.right - p.right + (right ? fw : 0.0f);
    }
    if (f.left < p.left) {
      dx += f.left - p.left + (right ? fw : 0.0f);
    }
    // The request is served once, even if no move was needed. Dropping the reference may free the
    // window, so f must not be read after this.
    setFocusWindow(nullptr);
  }
  // Remainders below one pixel are left alone, so rounding does not set off a shift and a new
  // measurement on every update.
  if (std::fabs(dx) >= 1.0f || std::fabs(dy) >= 1.0f) {
    shiftContent(-dx, -dy);
    updateScrollRange();
  }
}

void GUIScrollPanel::onContentLayoutChanged(GUIWindow&) {
  // With a layout manager in use, the layout change of a single child does not trigger a
  // measurement; adding and removing children still does.
  if (!useLayoutManager_) {
    updateScrollRange();
  }
}

void GUIScrollPanel::onPanelChildAdded(GUIWindow& child, const bool& added) {
  if (added && autoFocus_) {
    // Only notes the request; the scrolling happens in a later update, once the content is
    // settled.
    setFocusWindow(&child);
  }
  updateScrollRange();
}

void GUIScrollPanel::onPanelChildRemoved(GUIWindow& child, const bool& removed) {
  if (removed) {
    // A child that has left the panel must no longer trigger measurements here when its layout
    // changes.
    child.layoutChanged.disconnect(this);
  }
  updateScrollRange();
}

}  // namespace Zelvo
