#pragma once
// What the terrain kinds reach beyond the scene object's context
// (ObjektContext): the spline registry whose splines shape terrains and lay
// streets and placements, the terrains found by name, and what the "MAP"
// leaves of their weight trees make their textures with (none where no
// device is up). The service set builds it once and hands it to
// registerTerrainKinds, which hands it to every terrain kind and placement
// it makes; copies of an object share their source's.

#include <optional>

#include <graphics/TextureContext.h>
#include <terrain/heightmap/TerrainDirectory.h>
#include <terrain/parameters/ParameterContext.h>

namespace Zelvo {

class SplineManager;

struct TerrainContext {
  SplineManager& splines;
  TerrainDirectory& terrains;
  std::optional<TextureContext> textures;

  // What the weight trees of the kinds read.
  ParameterContext parameters() const { return {terrains, textures}; }
};

}  // namespace Zelvo
