#include "game/app/SidePanels.h"

#include <cmath>

#include <graphics/BaseSprite.h>
#include <graphics/SpriteDrawParams.h>

namespace TimeManagement {

namespace {

// How far the panels reach beyond the in-game screen's window.
constexpr float kSidePanelReach = 5000.0f;
// How far each panel reaches into the level window.
constexpr float kSidePanelOverlap = 1.0f;

// A rectangle cut to whole pixels toward zero.
Zelvo::FloatRect wholePixels(const Zelvo::FloatRect& r) {
  return {std::trunc(r.left), std::trunc(r.top), std::trunc(r.right), std::trunc(r.bottom)};
}

}  // namespace

void drawSidePanels(Zelvo::BaseSprite& sprite, Zelvo::Texture2D* left, Zelvo::Texture2D* right,
                    const Zelvo::FloatRect& menu, const Zelvo::FloatRect& level, D3DCOLOR colour) {
  const Zelvo::FloatRect w = wholePixels(menu);
  const Zelvo::FloatRect r = wholePixels(level);
  if (left) {
    sprite.drawInRect(
        left, nullptr,
        Zelvo::FloatRect(w.left - kSidePanelReach, w.top, r.left + kSidePanelOverlap, w.bottom),
        Zelvo::SDP_STRETCH | Zelvo::SDP_ALIGN_BACK, Zelvo::SDP_STRETCH, colour);
  }
  if (right) {
    sprite.drawInRect(
        right, nullptr,
        Zelvo::FloatRect(r.right - kSidePanelOverlap, w.top, w.right + kSidePanelReach, w.bottom),
        Zelvo::SDP_STRETCH | Zelvo::SDP_ALIGN_FRONT, Zelvo::SDP_STRETCH, colour);
  }
}

}  // namespace TimeManagement
