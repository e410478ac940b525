#pragma once
// One point of a street's cross-section profile: its offset from the centre
// line (x to the right, y up) and the material of the strip that runs from
// it to the next point of the profile. Read from a "SEGMENT" node.

#include <cstdint>

namespace Zelvo {

class Texture2D;
class TextureCube;
class TextureManager;
class XMLNode;

struct StreetSegment {
  // Reads the node's keys over the current values; textures are found by
  // exact name (an unknown one, or no texture manager, leaves null).
  void load(const XMLNode& node, TextureManager& textures);

  float x = 0.0f;
  float y = 0.0f;
  Texture2D* texture = nullptr;
  Texture2D* bumpTexture = nullptr;
  Texture2D* reflectionTexture = nullptr;
  TextureCube* skyTexture = nullptr;
  float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float uTiling = 1.0f;
  float vTiling = 1.0f;
  bool symmetric = true;
  bool useLastTexU = false;
  bool scaleTexULength = false;
  // The place in the profile the node asks for; negative: sorted by x.
  std::int32_t index = -1;
  float shadow = 0.0f;
  float specularPower = 32.0f;
  float specularAmount = 1.0f;
  float reflectionAmount = 0.0f;
  float bumpAmount = 1.0f;
  // Smooth normals at this point; otherwise the flat ones of its strip.
  bool smooth = true;
  float parallaxAmount[2] = {0.0f, 0.0f};
  std::int32_t parallaxSamples[2] = {5, 50};
  std::int32_t parallaxLod = 1;
};

}  // namespace Zelvo
