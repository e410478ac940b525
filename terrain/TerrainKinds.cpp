#include "terrain/TerrainKinds.h"

#include <core/ZelvoEngine.h>
#include <scene/manager/ObjektFactory.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/parameters/TerrainProbe.h>
#include <terrain/placement/HeightMapProbe.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/splines/SplineManager.h>
#include <terrain/streets/StreetObjekt.h>
#include <terrain/trees/BaumObjekt.h>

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
  factory.registerPlacer([](ObjektManager& manager, const XMLNode& node) {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    return readPlacement(manager, engine ? engine->getSplineManager() : nullptr, node);
  });
  // The weight trees' bands find terrains in the engine's object registry.
  static HeightMapProbe probe([] {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    return engine ? engine->getObjektManager() : nullptr;
  });
  TerrainProbe::install(&probe);
  factory.registerKind(L"TREE", [](const XMLNode& node, const ObjektContext& context) {
    return new BaumObjekt(node, context);
  });
  // A street follows a spline of the engine's registry by "CREATE_FROM_SPLINE".
  factory.registerKind(L"STREET", [](const XMLNode& node, const ObjektContext& context) {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    return new StreetObjekt(node, context, engine ? engine->getSplineManager() : nullptr);
  });
  factory.registerKind(L"CLIPMAP", [](const XMLNode& node, const ObjektContext& context) {
    return new ClipmapObjekt(node, context);
  });
}

}  // namespace Zelvo
