#include "terrain/TerrainKinds.h"

#include <core/ZelvoEngine.h>
#include <scene/manager/ObjektFactory.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/splines/SplineManager.h>

namespace Zelvo {

namespace {

// The engine's registry, when there is an engine.
Spline* engineSpline(const std::wstring& name) {
  SplineManager* splines = ZelvoEngine::getInstance()->getSplineManager();
  return splines ? splines->getSpline(name) : nullptr;
}

}  // namespace

void registerTerrainKinds(ObjektFactory& factory) {
  factory.registerKind(L"HEIGHTMAP", [](const XMLNode& node, const ObjektContext& context) {
    return new HeightMapObjekt(node, context, engineSpline);
  });
}

}  // namespace Zelvo
