#pragma once
// The 3D world a terrain test's objects reach (TerrainContext), built for
// the fixture as the service set builds the program's: a spline registry of
// the test's own and the terrains it names itself (none unless it adds
// them), or, once findIn has named an object manager, the terrains
// registered there, as the program finds them.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <graphics/TextureContext.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/heightmap/TerrainDirectory.h>
#include <terrain/splines/SplineManager.h>

namespace terrain_test {

// Terrains the test names itself.
class NamedTerrains : public Zelvo::TerrainDirectory {
 public:
  Zelvo::HeightMap* findTerrain(const std::wstring& name) override {
    const auto found = terrains.find(name);
    return found == terrains.end() ? nullptr : found->second;
  }

  std::map<std::wstring, Zelvo::HeightMap*> terrains;
};

struct TerrainWorld {
  void findIn(Zelvo::ObjektManager& registry) {
    registered = std::make_unique<Zelvo::ObjektTerrains>(registry);
  }
  // The weight trees' "MAP" leaves make their textures with `textures`
  // (none without).
  Zelvo::TerrainContext context(std::optional<Zelvo::TextureContext> textures = std::nullopt) {
    Zelvo::TerrainDirectory& found =
        registered ? *registered : static_cast<Zelvo::TerrainDirectory&>(terrains);
    return {splines, found, textures};
  }

  Zelvo::SplineManager splines;
  NamedTerrains terrains;
  std::unique_ptr<Zelvo::ObjektTerrains> registered;
};

}  // namespace terrain_test
