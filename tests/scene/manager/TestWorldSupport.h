#pragma once
// The archive's test world for the manager's tests: its meshes (made by the
// content of data/meshes, and the device's built-in shapes), and its
// objects file and effect files copied into the scratch working folder,
// where the program finds them; the effect file is loaded. Placements and
// the terrain kinds a test registers reach the fixture's splines and the
// manager's terrains (world).

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <scene/manager/SceneKinds.h>
#include <terrain/placement/ObjektPlacement.h>
#include <tests/scene/manager/ManagerTestSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace objekt_test {

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TestWorldTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    loadWorld();
  }

  void loadWorld() {
    registerSceneKinds(manager->getFactory());
    terrain.findIn(*manager);
    // Saved worlds keep their copies as placements, which the terrain
    // module reads.
    manager->getFactory().registerPlacer([this](Zelvo::ObjektManager& objects,
                                                const Zelvo::XMLNode& node,
                                                Zelvo::LoadBudget& budget) {
      return Zelvo::readPlacement(objects, world(), node, budget);
    });
    Zelvo::MeshManager& meshes = *d3d().getMeshManager();
    meshes.createBuiltInMeshes(device());
    for (const char* name : {"haus", "postauto", "baum", "strasse", "wiese"}) {
      const std::string bytes = fileBytes(std::string(ZELVO_TEST_WORLD) + "/" + name + ".glb");
      ASSERT_TRUE(meshes.loadGltf(std::wstring(name, name + std::strlen(name)),
                                  reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                  device()));
    }
    for (const char* file :
         {"data/Objekte/testwelt.obj", "data/FX/effecte.fxf", "data/FX/objekte.fx"}) {
      writeFile(file, fileBytes(std::string(ZELVO_SOURCE_DIR) + "/data/archive/" + file));
    }
    Zelvo::XMLNode effects;
    ASSERT_TRUE(effects.load(L"data\\FX\\effecte.fxf", 0));
    d3d().getEffectManager()->load(&effects);
    // The manager outlives the fixture: a bundle an earlier one loaded is
    // kept, and its effects are built again for the device started now.
    d3d().getEffectManager()->reloadAll();
  }

  Zelvo::TerrainContext world() { return terrain.context(d3d().getTextureContext()); }

  static std::vector<std::wstring> namesOf(const std::vector<Zelvo::SceneObjekt*>& objects) {
    std::vector<std::wstring> names;
    for (const Zelvo::SceneObjekt* object : objects) {
      names.push_back(object->getName());
    }
    return names;
  }

  terrain_test::TerrainWorld terrain;
};

}  // namespace objekt_test
