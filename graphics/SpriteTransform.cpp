#include "graphics/SpriteTransform.h"

#include <cmath>
#include <initializer_list>

namespace Zelvo {

D3DXMATRIX spriteTransform2D(const D3DXVECTOR2* scale, const D3DXVECTOR2* centre, float rotation,
                             const D3DXVECTOR2* translation) {
  const D3DXVECTOR2 s = scale ? *scale : D3DXVECTOR2(1.0f, 1.0f);
  const D3DXVECTOR2 c = centre ? *centre : D3DXVECTOR2(0.0f, 0.0f);
  const D3DXVECTOR2 t = translation ? *translation : D3DXVECTOR2(0.0f, 0.0f);
  // The turn's matrix from its quaternion (0, 0, sin(a / 2), cos(a / 2));
  // most sprites are not turned.
  const bool turned = rotation != 0.0f;
  const float halfSin = turned ? std::sin(rotation * 0.5f) : 0.0f;
  const float halfCos = turned ? std::cos(rotation * 0.5f) : 1.0f;
  const float cosine = 1.0f - 2.0f * (halfSin * halfSin);
  const float sine = 2.0f * (halfSin * halfCos);
  // Moved so that the centre is the origin, turned, moved back and on.
  const float turnedX = -c.x * cosine + c.y * sine;
  const float turnedY = -c.x * sine + -c.y * cosine;
  const float backX = c.x + t.x;
  const float backY = c.y + t.y;
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  m._11 = s.x * cosine;
  m._12 = s.x * sine;
  m._21 = -(s.y * sine);
  m._22 = s.y * cosine;
  m._41 = turnedX + backX;
  m._42 = turnedY + backY;
  // Every input and step reaches one of these six: none is finite unless
  // all of them were.
  for (const float value : {m._11, m._12, m._21, m._22, m._41, m._42}) {
    if (!std::isfinite(value)) {
      D3DXMatrixTransformation2D(&m, nullptr, 0.0f, scale, centre, rotation, translation);
      return m;
    }
  }
  return m;
}

}  // namespace Zelvo
