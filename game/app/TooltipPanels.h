#pragma once
// The two panels the game draws under every tooltip, before the tooltip's
// own layers and text: a soft shadow 5 pixels down and right, and a light
// blue-grey body, both as opaque as the tooltip is.

#include <graphics/FloatRect.h>

namespace Zelvo {
class BaseSprite;
}

namespace TimeManagement {

class MyGlobals;

// `rect`: the tooltip's screen rectangle; `alpha`: its effective alpha
// (clamped to [0, 1]).
void drawTooltipPanels(MyGlobals& globals, Zelvo::BaseSprite& sprite, const Zelvo::FloatRect& rect,
                       double alpha);

}  // namespace TimeManagement
