/*
 * Fills a tree type from its XML node, overwriting only the fields whose keys are present, so the
 * defaults must already stand when load is called.
 */
#include "terrain/trees/BaumTyp.h"

#include <string>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/TextureManager.h>

namespace Zelvo {

namespace {

// Without the child node, all four wind values stay as they are.
void readBaumTypWind(const XMLNode& node, const wchar_t* key, BaumWind& wind) {
  if (const XMLNode* child = node.getChild(key)) {
    readAttribute(*child, L"X", wind.x);
    readAttribute(*child, L"Y", wind.y);
    readAttribute(*child, L"PHASE", wind.phase);
    readAttribute(*child, L"AMPLITUDE", wind.amplitude);
  }
}

}  // namespace

void BaumTyp::load(const XMLNode& node, TextureManager& textures) {
  std::wstring name;
  // Without the key no lookup is made and the texture pointer keeps its value, null by default.
  if (readAttribute(node, L"TEXTUR", name)) {
    texture = textures.getTexture2D(name);
  }
  readAttribute(node, L"PROP", prop);
  readChildAxes(node, L"MIN_SIZE", axesOf(minSize), IfMissing::Keep);
  readChildAxes(node, L"MAX_SIZE", axesOf(maxSize), IfMissing::Keep);
  if (const XMLNode* rotation = node.getChild(L"ROTATION")) {
    readAttribute(*rotation, L"MIN", rotationMin);
    readAttribute(*rotation, L"MAX", rotationMax);
  }
  readBaumTypWind(node, L"WIND_MIN", windMin);
  readBaumTypWind(node, L"WIND_MAX", windMax);
}

}  // namespace Zelvo
