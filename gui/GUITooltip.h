#pragma once
// A hint window that shows a text near the pointer once the pointer has
// rested over another window for a while. The window under the pointer
// (the GUI system's mouse-over window, the target) decides the text: the
// tooltip shows the target's tooltip record with the tooltip's own id, or,
// when allowed, the target's first one, so tooltips of different looks can
// serve the same windows. The tooltip follows the pointer, fits itself to
// its text, stays on its target's board (or inside its parent, or the
// screen), and shows and hides by
// blending to its goals "AN" and "AUS".
//
// The GUI system drives it:
//   tooltip->setMouseOverWindow(window);   // at every mouse-over change
//   tooltip->onMouseMove(mouse);           // at every mouse move
//   tooltip->update(dt);                   // every frame, with the tree
//
// "TOOLTIP_PARAMS": "TIMER" (seconds), "USE_DEFAULT_TIP", "TOOLTIP_ID",
// "ONLY_STATIC", "ONLY_STATIC_MAX_DIST" (pixels), "LABEL" (the name of the
// label in the tooltip's tree that shows the text) with "RAND_SIZE" ("REL",
// "OFF": a margin around the label) and "LABEL_PARAMS", and "POS_OFFSET",
// "SIZE_OFFSET", "DEFAULT_SIZE" (X_REL, Y_REL, X_OFF, Y_OFF).

#include <cstdint>

#include <gui/GUIRectParams.h>
#include <gui/GUIWindow.h>

namespace Zelvo {

class GUILabel;
class GUITooltipParam;
class MouseState;

class GUITooltip : public GUIWindow {
 public:
  // Placement flags.
  enum Place : std::uint32_t { kFollowMouse = 1, kFitText = 2 };
  // Pixels between the pointer's tip and a tooltip above it.
  static constexpr float kGapAbovePointer = 4.0f;

  GUITooltip(GUISystem& system, const XMLNode& node);
  // The settings only: the copy starts hidden, without target, record or
  // label, and so never shows.
  GUITooltip(const GUITooltip& other);
  ~GUITooltip() override;

  GUIWindow* clone() const override;
  // Shows the tooltip once the target's mouse-over time passes the show
  // time, hides it when that no longer holds, and keeps the text current.
  void update(double dt) override;

  bool isTooltip() const override { return true; }
  // The new mouse-over window, or null: picks its record and starts the
  // wait, unless the record is the same as before.
  void setMouseOverWindow(GUIWindow* window) override;
  // Follows the pointer; with "ONLY_STATIC" a move far enough from where
  // the tooltip showed hides it and starts the wait anew, without it every
  // move while hidden restarts the wait.
  void onMouseMove(MouseState& mouse) override;
  // Follows the mouse and/or fits the text (Place flags), keeps inside;
  // the goals then blend everything but the rectangle.
  void place(std::uint32_t flags);
  // Shifts the tooltip, size kept, so that it does not stick out of the
  // board or card its target lies on (the target's outermost window that
  // leaves part of the screen free and has room for the tooltip), else of
  // its parent or, at the top, the screen. Where it would stick out below,
  // it goes above the pointer when there is room there.
  void keepInside();

  // The "TOOLTIP_PARAMS" node (part of the construction from a node): the
  // label named there must be in the tooltip's tree by then.
  void loadTooltipParams(const XMLNode& params);

  bool isShown() const { return shown_; }
  GUIWindow* getTarget() const { return target_.get(); }
  GUITooltipParam* getParam() const { return param_.get(); }
  GUILabel* getLabel() const { return label_.get(); }

 private:
  void readMargin(const XMLNode& margin);
  // The board or card of keepInside; null without one.
  const GUIWindow* targetBoard() const;
  // The target's time under the pointer; 0 without a target.
  double targetTime() const;
  // The record's own delay when it has one, else the tooltip's.
  double delay() const;
  void show();
  void hide();
  // Writes the present position (and size) into the blend's start and
  // target goals, so showing and hiding never move or resize the tooltip.
  void pinRectInGoals(bool withSize);

  // Released in the order target, record, label.
  Retained<GUILabel> label_;
  Retained<GUITooltipParam> param_;
  Retained<GUIWindow> target_;
  std::uint32_t tooltipId_ = 0;
  double showTime_ = 1.0;
  double timer_ = 1.0;
  GUIRectParams posOffset_{0.0f, 0.0f, 50.0f, 50.0f};
  GUIRectParams sizeOffset_{0.0f, 0.0f, 20.0f, 20.0f};
  GUIRectParams defaultSize_;
  bool useDefaultTip_ = true;
  bool shown_ = false;
  float mouseRelX_ = 0.0f;
  float mouseRelY_ = 0.0f;
  float mouseAbsX_ = 0.0f;
  float mouseAbsY_ = 0.0f;
  float anchorX_ = 0.0f;
  float anchorY_ = 0.0f;
  float maxDistance_ = 5.0f;
  bool onlyStatic_ = true;
};

}  // namespace Zelvo
