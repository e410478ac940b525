#pragma once
// One dot of the trail that falls from the mouse pointer outside the in-game
// screen: it grows, falls, turns and fades over its short life (0.6 to
// 1.5 s), in about the colour of the screen under the pointer.

#include <core/MultiInterpolation.h>
#include <platform/d3dx9/D3DXColor.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class BaseSprite;
class Texture2D;
}  // namespace Zelvo

namespace TimeManagement {

class TrailDot {
 public:
  // Draws its random parts in a fixed order: colour shifts (r, g, b), the
  // growing and the shrinking time, the size, the turning speed.
  TrailDot(const D3DXVECTOR2& position, const D3DXVECTOR2& velocity, const D3DXCOLOR& colour);

  // Moves the dot by `dt` seconds; false once its life is over.
  bool update(float dt);
  // Inside a sprite batch.
  void draw(Zelvo::BaseSprite& sprite, Zelvo::Texture2D* texture) const;

 private:
  D3DXVECTOR2 position_;
  D3DXVECTOR2 velocity_;
  D3DXVECTOR2 acceleration_;
  float rotation_ = 0.0f;
  float rotationSpeed_ = 0.0f;
  Zelvo::MultiInterpolation<D3DXVECTOR2, float> scale_;
  Zelvo::MultiInterpolation<D3DXCOLOR, float> colour_;
};

}  // namespace TimeManagement
