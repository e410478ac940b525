/*
 * Draws a tooltip's background as two calls to drawPanel, shadow first so that the body covers it.
 * Both take their rectangle and alpha from the same two helpers.
 */
#include "game/app/TooltipPanels.h"

#include <game/app/MyGlobals.h>

namespace TimeManagement {

namespace {

constexpr int kTooltipCorner = 4;
constexpr float kTooltipShadowOffset = 5.0f;
constexpr D3DCOLOR kTooltipBody = 0xE3E3F0;

// Alpha as a colour's top byte, clamped to [0, 1] and rounded.
D3DCOLOR tooltipAlphaByte(double alpha) {
  // For example, 0.5 gives 128 and so 0x80000000; the lower three bytes stay zero.
  if (alpha >= 1.0) {
    return 0xFFu << 24;
  }
  if (alpha <= 0.0) {
    return 0;
  }
  return static_cast<D3DCOLOR>(alpha * 255.0 + 0.5) << 24;
}

// The offset is added before the fraction is cut off: 10.6 with offset 5 becomes 15.
RECT tooltipPanelRect(const Zelvo::FloatRect& rect, float offset) {
  return RECT{static_cast<LONG>(rect.left + offset), static_cast<LONG>(rect.top + offset),
              static_cast<LONG>(rect.right + offset), static_cast<LONG>(rect.bottom + offset)};
}

}  // namespace

void drawTooltipPanels(MyGlobals& globals, Zelvo::BaseSprite& sprite, const Zelvo::FloatRect& rect,
                       double alpha) {
  // The shadow is black at a quarter of the tooltip's alpha: a full 1.0 gives 64 of 255.
  globals.drawPanel(sprite, tooltipPanelRect(rect, kTooltipShadowOffset), kTooltipCorner,
                    tooltipAlphaByte(alpha * 0.25), 0, 0, 0, 0, 0, 0);
  const D3DCOLOR body = tooltipAlphaByte(alpha);
  globals.drawPanel(sprite, tooltipPanelRect(rect, 0.0f), kTooltipCorner, body | kTooltipBody, body,
                    0, 0, 0, 0, 0);
}

}  // namespace TimeManagement
