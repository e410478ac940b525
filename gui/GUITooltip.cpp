// The tooltip: choosing the record to show, the wait before showing,
// following the pointer, fitting the text and staying inside its bounds.

#include "gui/GUITooltip.h"

#include <cmath>
#include <vector>

#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <gui/GUILabel.h>
#include <gui/GUISystem.h>
#include <gui/GUITooltipParam.h>
#include <input/MouseState.h>

namespace Zelvo {

GUITooltip::GUITooltip(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  // Read after the base class is built, since the label is looked up by name among the windows
  // under this one.
  if (const XMLNode* params = node.getChild(L"TOOLTIP_PARAMS")) {
    loadTooltipParams(*params);
  }
}

GUITooltip::GUITooltip(const GUITooltip& other)
    : GUIWindow(other),
      tooltipId_(other.tooltipId_),
      showTime_(other.showTime_),
      timer_(other.timer_),
      posOffset_(other.posOffset_),
      sizeOffset_(other.sizeOffset_),
      defaultSize_(other.defaultSize_),
      useDefaultTip_(other.useDefaultTip_),
      maxDistance_(other.maxDistance_),
      onlyStatic_(other.onlyStatic_) {}

GUITooltip::~GUITooltip() = default;

GUIWindow* GUITooltip::clone() const {
  return new GUITooltip(*this);
}

void GUITooltip::loadTooltipParams(const XMLNode& params) {
  if (readAttribute(params, L"TIMER", showTime_)) {
    timer_ = showTime_;
  }
  readAttribute(params, L"USE_DEFAULT_TIP", useDefaultTip_);
  readAttribute(params, L"TOOLTIP_ID", tooltipId_);
  readAttribute(params, L"ONLY_STATIC", onlyStatic_);
  readAttribute(params, L"ONLY_STATIC_MAX_DIST", maxDistance_);
  if (const XMLAttribute* a = params.getAttribute(L"LABEL")) {
    // A name that is not found, or that belongs to a window of another class, leaves the label
    // null; the margin and label settings are then ignored and setMouseOverWindow() picks no hint.
    label_.reset(dynamic_cast<GUILabel*>(findWindow(a->getValue())));
    if (label_) {
      if (const XMLNode* margin = params.getChild(L"RAND_SIZE")) {
        readMargin(*margin);
      }
      if (const XMLNode* labelParams = params.getChild(L"LABEL_PARAMS")) {
        label_->loadLabelParams(*labelParams);
      }
      // Captured last, so that the label's default goal includes the margin and label settings
      // just read.
      label_->captureDefaultGoal();
    }
  }
  if (const XMLNode* offset = params.getChild(L"POS_OFFSET")) {
    posOffset_.load(*offset);
  }
  if (const XMLNode* offset = params.getChild(L"SIZE_OFFSET")) {
    sizeOffset_.load(*offset);
  }
  if (const XMLNode* size = params.getChild(L"DEFAULT_SIZE")) {
    defaultSize_.load(*size);
  }
}

// Insets the label equally on both sides: the position moves in by the margin and the size shrinks
// by twice as much. REL 0 with OFF 4 in a parent 100 wide puts the label at 4 with a width of 92.
// A missing attribute leaves its half of the rectangle alone.
void GUITooltip::readMargin(const XMLNode& margin) {
  // One number for both axes, or two.
  GUIRect& rect = label_->getRect();
  float x = 0.0f;
  float y = 0.0f;
  if (readNumbers(margin, L"REL", x, y, IfMissing::RepeatLast)) {
    rect.pos.relX = x;
    rect.pos.relY = y;
    rect.size.relX = 1.0f - 2.0f * x;
    rect.size.relY = 1.0f - 2.0f * y;
  }
  if (readNumbers(margin, L"OFF", x, y, IfMissing::RepeatLast)) {
    rect.pos.offX = x;
    rect.pos.offY = y;
    rect.size.offX = -2.0f * x;
    rect.size.offY = -2.0f * y;
  }
}

double GUITooltip::targetTime() const {
  return target_ ? target_->getInputState().timeMouseOver : 0.0;
}

double GUITooltip::delay() const {
  // A timer on the hint itself takes precedence over the tooltip's own.
  return param_ && param_->hasTimer() ? param_->getTimer() : timer_;
}

void GUITooltip::setMouseOverWindow(GUIWindow* window) {
  const Retained<GUITooltipParam> previous = std::move(param_);
  target_.reset(window);
  if (target_ && label_) {
    const std::vector<Retained<GUITooltipParam>>& params = target_->getTooltipParams();
    // The record with this tooltip's id is preferred; the target's first record stands in only
    // when useDefaultTip_ is set.
    GUITooltipParam* param = findTooltipParam(params, tooltipId_);
    if (!param && useDefaultTip_) {
      param = firstTooltipParam(params);
    }
    param_.reset(param);
  }
  if (param_ == previous || (param_ && previous && param_->isSame(*previous))) {
    // The same hint: a shown tooltip stays up, a hidden one waits no more.
    showTime_ = 0.0;
  } else {
    showTime_ = timer_;
    anchorX_ = mouseAbsX_;
    anchorY_ = mouseAbsY_;
    if (param_) {
      // A threshold on the target's hover time, not a countdown: with 0.2 already spent over the
      // target and a delay of 0.5, update() shows the tooltip once the hover time exceeds 0.7.
      showTime_ = targetTime() + delay();
      label_->setText(param_->getText(getSystem().getTexts()));
      shown_ = false;
      // A new hint hides the tooltip at once, since its text has just been replaced; without a
      // hint the old text can blend out.
      setToGoal(L"AUS");
    } else {
      blendToGoal(L"AUS", 1.0);
    }
    place(kFollowMouse | kFitText);
  }
}

void GUITooltip::onMouseMove(MouseState& mouse) {
  // Kept in both forms: place() positions by the relative one, while the distance test and
  // keepInside() need the absolute one.
  mouseRelX_ = mouse.relX;
  mouseRelY_ = mouse.relY;
  mouseAbsX_ = mouse.absX;
  mouseAbsY_ = mouse.absY;
  if (!onlyStatic_) {
    if (!shown_ && param_) {
      // Each move pushes the threshold on, so a hidden tooltip appears only after the mouse has
      // rested for the full delay.
      showTime_ = targetTime() + delay();
    }
    place(kFollowMouse);
    return;
  }
  // Measured from the anchor, not from the last move, so small steps add up. With a limit of 5,
  // going from (100, 100) to (103, 104) is a distance of exactly 5 and already counts as leaving.
  const float distance = std::hypot(mouseAbsX_ - anchorX_, mouseAbsY_ - anchorY_);
  if (distance < maxDistance_) {
    place(kFollowMouse);
    return;
  }
  shown_ = false;
  if (!param_) {
    return;
  }
  showTime_ = targetTime() + delay();
  blendToGoal(L"AUS", 1.0);
  place(kFollowMouse | kFitText);
  anchorX_ = mouseAbsX_;
  anchorY_ = mouseAbsY_;
}

void GUITooltip::update(double dt) {
  // The blends announce goals to receivers that may drop us.
  const Retained<GUIWindow> self(this);
  GUIWindow::update(dt);
  if (target_) {
    if (targetTime() > showTime_ && param_) {
      if (!shown_) {
        show();
      }
    } else if (shown_) {
      hide();
    }
    if (param_ && label_) {
      // Keeps a running blend from pulling the tooltip away from where place() put it; the size is
      // left to the blend.
      pinRectInGoals(false);
      const std::wstring before = label_->getText();
      label_->setText(param_->getText(getSystem().getTexts()));
      // The hint's text can change while it is up, so it is fetched on each update, but the
      // costlier fitting runs only when the label's text really differs.
      if (label_->getText() != before) {
        place(kFitText);
      }
    }
  } else if (shown_) {
    hide();
  }
}

void GUITooltip::show() {
  anchorX_ = mouseAbsX_;
  anchorY_ = mouseAbsY_;
  shown_ = true;
  blendToGoal(L"AN", 1.0);
  // Follows the blend call because the goals bring their own rectangles; with no flags this only
  // overwrites them with the present one.
  place(0);
}

void GUITooltip::hide() {
  shown_ = false;
  blendToGoal(L"AUS", 1.0);
  place(0);
}

void GUITooltip::pinRectInGoals(bool withSize) {
  GUIWindowState& state = getState();
  for (GUIAnimationsGoal* goal : {&state.startGoal, &state.targetGoal}) {
    goal->rect.pos = getRect().pos;
    if (withSize) {
      goal->rect.size = getRect().size;
    }
  }
}

// Applies the requested changes in a fixed order: position, size, correction to the bounds, then
// the goals. The goals come after keepInside() because it still shifts the position.
void GUITooltip::place(std::uint32_t flags) {
  GUIRect& rect = getRect();
  if (flags & kFollowMouse) {
    rect.pos = GUIRectParams(mouseRelX_, mouseRelY_, 0.0f, 0.0f) + posOffset_;
  }
  if ((flags & kFitText) && label_) {
    GUIRectParams& labelSize = label_->getRect().size;
    const GUIRectParams saved = labelSize;
    // The label borrows the default size only to measure its text, then gets its own back. A text
    // rectangle from 10 to 130 makes the tooltip 120 wide plus the size offset.
    labelSize = defaultSize_;
    label_->updateLayout();
    const RECT needed = label_->getTextRect();
    labelSize = saved;
    rect.size = GUIRectParams(0.0f, 0.0f, static_cast<float>(needed.right - needed.left),
                              static_cast<float>(needed.bottom - needed.top)) +
                sizeOffset_;
  }
  if (flags) {
    keepInside();
  }
  pinRectInGoals(true);
  getState().captureCurrentGoal();
  if (flags) {
    updateLayout();
  }
}

// Climbs from the target and keeps overwriting the result, so the outermost fitting ancestor wins.
// For a 200 by 50 tooltip, an 80 by 20 button is too small, a 400 by 300 panel fits, and a root
// covering the screen is passed over. Null when none fits.
const GUIWindow* GUITooltip::targetBoard() const {
  const FloatRect screen = getSystem().getScreenRect();
  const FloatRect& own = getScreenRect();
  const GUIWindow* board = nullptr;
  for (const GUIWindow* w = target_.get(); w; w = w->getParent()) {
    const FloatRect& r = w->getScreenRect();
    const bool coversScreen = r.left <= screen.left && r.top <= screen.top &&
                              r.right >= screen.right && r.bottom >= screen.bottom;
    const bool roomy =
        r.right - r.left >= own.right - own.left && r.bottom - r.top >= own.bottom - own.top;
    if (!coversScreen && roomy) {
      board = w;
    }
  }
  return board;
}

void GUITooltip::keepInside() {
  // The new position and size must reach the screen rectangle first, as both targetBoard() and the
  // correction below measure it.
  updateLayout();
  const GUIWindow* board = targetBoard();
  const FloatRect bounds = board         ? board->getScreenRect()
                           : getParent() ? getParent()->getScreenRect()
                                         : getSystem().getScreenRect();
  const FloatRect before = getScreenRect();
  FloatRect inside = before;
  // With no room below the pointer it goes above it, rather than over it.
  const float height = before.bottom - before.top;
  // With the pointer at 590, a height of 40 and a lower bound of 600, the top edge goes to 550
  // less the gap, provided that still lies within the bounds.
  const float above = mouseAbsY_ - kGapAbovePointer - height;
  if (before.bottom > bounds.bottom && above >= bounds.top) {
    inside.top = above;
    inside.bottom = above + height;
  }
  inside.moveInside(bounds);
  // The correction is in pixels, so it goes into the offsets and leaves the relative part alone;
  // place() lays out again afterwards.
  getRect().pos.offX += inside.left - before.left;
  getRect().pos.offY += inside.top - before.top;
}

}  // namespace Zelvo
