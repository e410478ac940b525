#pragma once
// The kinds of scene objects this module makes, entered into the object
// factory at start-up, above the scene module that owns the factory.

namespace Zelvo {

class ObjektFactory;

void registerTerrainKinds(ObjektFactory& factory);

}  // namespace Zelvo
