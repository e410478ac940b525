#include "terrain/TerrainKinds.h"

#include <memory>
#include <optional>

#include <core/ZelvoEngine.h>
#include <graphics/D3DInterface.h>
#include <scene/manager/ObjektFactory.h>
#include <terrain/clipmap/ClipmapFileSettings.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/parameters/MapTextureContext.h>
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
  // Their image leaves make their textures on the engine's device.
  installMapTextureSource([]() -> std::optional<TextureContext> {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    D3DInterface* device = engine ? engine->getD3DInterface() : nullptr;
    return device ? std::optional(device->getTextureContext()) : std::nullopt;
  });
  factory.registerKind(L"TREE", [](const XMLNode& node, const ObjektContext& context) {
    return new BaumObjekt(node, context);
  });
  // A street follows a spline of the engine's registry by "CREATE_FROM_SPLINE".
  factory.registerKind(L"STREET", [](const XMLNode& node, const ObjektContext& context) {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    return new StreetObjekt(node, context, engine ? engine->getSplineManager() : nullptr);
  });
  // An objects file may ask for its clipmaps to be made as grid terrains.
  auto clipmaps = std::make_shared<ClipmapFileSettings>();
  factory.registerFileReader([clipmaps](const XMLNode& file) { clipmaps->read(file); });
  factory.registerKind(
      L"CLIPMAP", [clipmaps](const XMLNode& node, const ObjektContext& context) -> SceneObjekt* {
        if (clipmaps->asHeightmap) {
          return new HeightMapObjekt(node, context, engineSpline, clipmaps->heightmapEffect);
        }
        return new ClipmapObjekt(node, context);
      });
}

}  // namespace Zelvo
