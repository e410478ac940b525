/*
 * Fills one profile point from its XML node, key by key, on top of the values it already holds.
 * Textures are looked up by name through the TextureManager and held as plain pointers, while
 * numbers and switches are read straight into their fields. Since later reads can replace earlier
 * ones, the order matters where two keys touch the same field.
 */
#include "terrain/streets/StreetSegment.h"

#include <string>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/TextureManager.h>

namespace Zelvo {

namespace street_segment {
namespace {

Texture2D* readTexture2D(const XMLNode& node, const std::wstring& key, TextureManager& textures,
                         Texture2D* current) {
  std::wstring name;
  // A missing key keeps the current texture, whereas a key that is present replaces it even when
  // the lookup yields null.
  if (!readAttribute(node, key, name)) {
    return current;
  }
  return textures.getTexture2D(name);
}

}  // namespace
}  // namespace street_segment

void StreetSegment::load(const XMLNode& node, TextureManager& textures) {
  using street_segment::readTexture2D;
  readAttribute(node, L"X", x);
  readAttribute(node, L"Y", y);
  texture = readTexture2D(node, L"TEXTUR", textures, texture);
  bumpTexture = readTexture2D(node, L"TEX_BUMP", textures, bumpTexture);
  std::wstring skyName;
  if (readAttribute(node, L"TEX_SKY", skyName)) {
    skyTexture = textures.getTextureCube(skyName);
  }
  reflectionTexture = readTexture2D(node, L"TEX_REFLECTION", textures, reflectionTexture);
  float receive = 0.0f;
  if (readAttribute(node, L"SHADOW_RECEIVE", receive)) {
    // The file states how much shadow is received, the field holds the opposite: 0.25 becomes
    // 0.75. Without the key the field is left alone.
    shadow = 1.0f - receive;
  }
  readAttribute(node, L"REFLECTION_AMOUNT", reflectionAmount);
  readAttribute(node, L"SPECULAR_POWER", specularPower);
  readAttribute(node, L"SPECULAR_AMOUNT", specularAmount);
  readAttribute(node, L"BUMP_AMOUNT", bumpAmount);
  readAttributePair(node, L"PARALLAX_AMOUNT", parallaxAmount);
  readAttributePair(node, L"PARALLAX_SAMPLES", parallaxSamples);
  readAttribute(node, L"PARALLAX_LOD", parallaxLod);
  readAttribute(node, L"SMOOTH_SEG", smooth);
  readAttribute(node, L"USE_LAST_TEX_U", useLastTexU);
  readAttribute(node, L"SCALE_TEX_U_LENGTH", scaleTexULength);
  readHexColor(node, L"COLOR", color);
  readAttribute(node, L"U_TILING", uTiling);
  readAttribute(node, L"V_TILING", vTiling);
  float tiling = 0.0f;
  // Read after U_TILING and V_TILING so that it wins over both: U_TILING 2 with UV_TILING 4 gives
  // 4 in each direction.
  if (readAttribute(node, L"UV_TILING", tiling)) {
    uTiling = tiling;
    vTiling = tiling;
  }
  readAttribute(node, L"SYMETRIC", symmetric);
  readAttribute(node, L"SEGMENT", index);
}

}  // namespace Zelvo
