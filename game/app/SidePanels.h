#pragma once
// The pictures left and right of the in-game level view. The level window
// keeps the level's 4:3 shape in the middle of the screen; on a wider
// screen these two fill the bands beside it. Each is scaled to the height
// of the in-game screen and pushed against the level window, whose edge it
// overlaps by one pixel, and its rectangle reaches far past the screen's
// edge, so no aspect ratio shows the cleared frame.

#include <graphics/FloatRect.h>
#include <platform/d3d9/D3DBaseTypes.h>

namespace Zelvo {
class BaseSprite;
class Texture2D;
}  // namespace Zelvo

namespace TimeManagement {

// `menu`: the in-game screen's window, `level`: the level view's window,
// both screen rectangles (cut to whole pixels toward zero here). A null
// texture leaves its side empty. Inside a sprite batch.
void drawSidePanels(Zelvo::BaseSprite& sprite, Zelvo::Texture2D* left, Zelvo::Texture2D* right,
                    const Zelvo::FloatRect& menu, const Zelvo::FloatRect& level, D3DCOLOR colour);

}  // namespace TimeManagement
