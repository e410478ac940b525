/*
 * Measures windows and label text, and carries a label's new size outward: label first, then its
 * parent, then the scroll range of the panel holding that parent.
 */
#include "game/app/FittedLabel.h"

#include <graphics/FloatRect.h>
#include <gui/GUILabel.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

float screenHeight(const Zelvo::GUIWindow& window) {
  const Zelvo::FloatRect& rect = window.getScreenRect();
  return rect.bottom - rect.top;
}

float textHeight(Zelvo::GUILabel& label) {
  const RECT text = label.getTextRect();
  return static_cast<float>(text.bottom - text.top);
}

void relayoutFittedLabel(Zelvo::GUILabel& label) {
  label.updateLayout();
  Zelvo::GUIWindow* parent = label.getParent();
  if (!parent) {
    return;
  }
  parent->updateLayout();
  // The panel is sought two levels up; any other window there ends the work.
  if (auto* panel = dynamic_cast<Zelvo::GUIScrollPanel*>(parent->getParent())) {
    panel->updateScrollRange();
  }
}

}  // namespace TimeManagement
