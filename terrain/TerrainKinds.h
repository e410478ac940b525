#pragma once
// The kinds of scene objects this module makes, entered into the object
// factory at start-up, above the scene module that owns the factory. Every
// terrain kind and the placer reach the 3D world through `terrain`, which
// the caller keeps (its registry and lookup outlive the factory's objects).

namespace Zelvo {

class ObjektFactory;
struct TerrainContext;

void registerTerrainKinds(ObjektFactory& factory, const TerrainContext& terrain);

}  // namespace Zelvo
