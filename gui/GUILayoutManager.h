#pragma once
// Layout managers arrange a window's children by docking them one after
// another against the edges of a shrinking free area (tool bar, status bar,
// side bars, client area). They rewrite each docked child's position and
// size in relative-plus-pixel form, so the arrangement keeps following the
// window when it is resized later; the children then lay themselves out as
// usual.
//
// A child takes part when its options allow it ("USABLE_FOR_LAYOUTMANAGER")
// and its "LAYOUT_PARAM" is one of "TOP", "BOTTOM", "LEFT", "RIGHT", "FILL"
// (exactly, case-sensitive); every other child is left alone.
//
// The window hands its children over as entries of its rectangle and
// options, in child order, together with its own screen rectangle:
//
//   std::vector<GUILayoutChild> entries;   // { &child.rect, &child.options } each
//   if (GUILayoutManager* manager = options.getLayoutManager())
//     manager->apply(screenRect, entries);

#include <vector>

#include <gui/GUIRect.h>

namespace Zelvo {

class GUIOptions;

struct GUILayoutChild {
  GUIRect* rect;
  const GUIOptions* options;
};

class GUILayoutManager {
 public:
  GUILayoutManager() = default;
  GUILayoutManager(const GUILayoutManager&) = delete;
  GUILayoutManager& operator=(const GUILayoutManager&) = delete;
  virtual ~GUILayoutManager() = default;

  // `area` is the arranged window's screen rectangle, against which the
  // children's aspect rules are measured. The base arranges nothing.
  virtual void apply(const FloatRect& area, const std::vector<GUILayoutChild>& children);

 protected:
  // Docks the taking-part children and shifts each docked one by (shiftX,
  // shiftY) pixels.
  static void dock(const FloatRect& area, const std::vector<GUILayoutChild>& children, float shiftX,
                   float shiftY);
};

// Docks the children.
class GUILayoutFILL : public GUILayoutManager {
 public:
  void apply(const FloatRect& area, const std::vector<GUILayoutChild>& children) override;
};

// Docks the children and moves all docked ones by a common offset, through
// which the scroll panel scrolls its content.
class GUILayoutFILL_WOffset : public GUILayoutManager {
 public:
  ~GUILayoutFILL_WOffset() override = default;
  void apply(const FloatRect& area, const std::vector<GUILayoutChild>& children) override;
  // Used from the next apply on.
  void setOffset(float x, float y);

 private:
  float offsetX_ = 0.0f;
  float offsetY_ = 0.0f;
};

}  // namespace Zelvo
