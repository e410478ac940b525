#pragma once
// Everything a copy of a clipmap terrain takes over from its source, in one
// value: the layer and bump textures it draws with, the colour map, the
// texture scales and blends, the clipmap's sizes and edge mode, what is kept
// for the physics, and the state of its heights. A copy takes it whole, so a
// setting added here is copied without further code. What a copy makes
// afresh (its trees, cloned; its own white and blend textures; the
// renderer) stays with the object itself.

#include <array>
#include <cstdint>
#include <string>

#include <platform/d3dx9/D3DXMatrix.h>
#include <terrain/clipmap/ClipmapEdgeMode.h>

namespace Zelvo {

class Texture2D;

struct ClipmapSettings {
  // Not owned: the device's textures, or the object's own white texture.
  std::array<Texture2D*, 4> layerTextures{};
  Texture2D* colorMap = nullptr;
  std::array<Texture2D*, 4> bumpTextures{};
  std::array<float, 4> texScaleNear{};
  std::array<float, 4> texScaleFar{};
  float nearFarBlend[2] = {5.0f, 20.0f};
  float shadowFactor = 0.0f;
  float bumpFactor = 0.0f;
  std::uint32_t blendSize = 256;
  ClipmapEdgeMode edgeMode = EDGE_ZERO;
  std::uint32_t textureSize = 1024;
  std::uint32_t centerSize = 127;
  std::uint32_t levelCount = 5;
  // Kept for the physics, which this program does not simulate.
  std::uint32_t heightmapSize = 0;
  std::uint32_t physxStep = 0;
  bool createPhysxBorders = false;
  std::array<std::wstring, 4> physxMaterials{L"DEFAULT", L"DEFAULT", L"DEFAULT", L"DEFAULT"};
  // The inverse of the rotation the node gave.
  D3DXMATRIX inverseRotation;
  // The heights were edited after loading: the normal tree no longer holds.
  bool heightsModified = false;
};

}  // namespace Zelvo
