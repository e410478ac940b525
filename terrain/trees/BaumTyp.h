#pragma once
// One kind of tree of a tree object, read from a "BAUM_TYP" node: its
// billboard texture ("TEXTUR", a name of the texture registry), the range
// of sizes ("MIN_SIZE", "MAX_SIZE": X, Y, Z), of rotations ("ROTATION": MIN,
// MAX) and of wind ("WIND_MIN", "WIND_MAX": X, Y, PHASE, AMPLITUDE), and its
// share of the trees ("PROP"). A missing key keeps its default.

#include <cstdint>

#include <platform/d3dx9/D3DXMath.h>
#include <terrain/trees/BaumInstanz.h>

namespace Zelvo {

class Texture2D;
class TextureManager;
class XMLNode;

struct BaumTyp {
  // Reads the keys; the texture is looked up in `textures` (none without).
  void load(const XMLNode& node, TextureManager& textures);

  D3DXVECTOR3 minSize{1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 maxSize{1.0f, 1.0f, 1.0f};
  float rotationMin = 0.0f;
  float rotationMax = 360.0f;
  Texture2D* texture = nullptr;  // not owned
  BaumWind windMin;
  BaumWind windMax;
  // The share as read; once the types are loaded, the cumulative share
  // (the last kept type ends at 1).
  float prop = 1.0f;
  std::int32_t index = 0;  // place among the kept types
};

}  // namespace Zelvo
