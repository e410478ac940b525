#include "terrain/TerrainKinds.h"

#include <scene/manager/ObjektFactory.h>

namespace Zelvo {

void registerTerrainKinds(ObjektFactory& factory) {
  static_cast<void>(factory);
}

}  // namespace Zelvo
