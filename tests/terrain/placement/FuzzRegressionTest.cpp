// The kept inputs of the 3D world's fuzz targets, read into a world of the
// program's kinds on the program's device interface, not started (nothing
// is drawn), in a folder of the test's own, where the side files and saved
// objects go.

#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <fuzz/WorldCommandsFuzz.h>
#include <fuzz/WorldFilesFuzz.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <scene/manager/SceneKinds.h>
#include <terrain/TerrainKinds.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/splines/SplineManager.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

using WorldRun = void (*)(fuzz::World&, const std::uint8_t*, std::size_t);

class FuzzRegression : public testing::Test {
 protected:
  void SetUp() override {
    objects.connectSceneGraph(&graph);
    Zelvo::registerSceneKinds(objects.getFactory());
    Zelvo::registerTerrainKinds(objects.getFactory(), {splines, terrains, std::nullopt});
    fuzz::addGroundSpline(splines);
  }

  // The target's kept inputs, each into the world.
  void run(const std::string& target, WorldRun body) {
    current = body;
    self = this;
    testing_support::runKeptFuzzInputs(target, [](const std::uint8_t* data, std::size_t size) {
      self->current(self->world, data, size);
    });
  }

  testing_support::WorkFolder folder;
  Zelvo::SceneGraph graph;
  Zelvo::ObjektManager objects{objekt_test::programServices()};
  Zelvo::SplineManager splines;
  Zelvo::ObjektTerrains terrains{objects};
  fuzz::World world{objects, splines, nullptr};
  WorldRun current = nullptr;
  static inline FuzzRegression* self = nullptr;
};

TEST_F(FuzzRegression, WorldFileInputsRunCleanly) {
  const struct {
    const char* target;
    WorldRun body;
  } targets[] = {
      {"terrain_file", fuzz::terrainFile}, {"tree_file", fuzz::treeFile},
      {"street_file", fuzz::streetFile},   {"placement_file", fuzz::placementFile},
      {"side_file", fuzz::sideFile},       {"world_commands", fuzz::worldCommands},
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target.target);
    run(target.target, target.body);
  }
}

}  // namespace
