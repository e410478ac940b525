#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/MeshManager.h>
#include <scene/manager/SceneKinds.h>
#include <scene/objects/MeshObjekt.h>
#include <tests/scene/manager/ManagerTestSupport.h>

namespace objekt_test {
namespace {

std::vector<std::uint8_t> testWorldBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The archive's objects file of the test world, with the meshes the
// content makes of data/meshes and the device's built-in shapes.
class TestWorldFileTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    registerSceneKinds(manager->getFactory());
    Zelvo::MeshManager& meshes = *d3d().getMeshManager();
    meshes.createBuiltInMeshes(device());
    for (const char* name : {"haus", "postauto", "baum", "strasse"}) {
      const std::vector<std::uint8_t> bytes =
          testWorldBytes(std::string(ZELVO_TEST_WORLD) + "/" + name + ".glb");
      ASSERT_TRUE(meshes.loadGltf(std::wstring(name, name + std::strlen(name)), bytes.data(),
                                  bytes.size(), device()));
    }
    writeFile("data/Objekte/testwelt.obj",
              std::string(reinterpret_cast<const char*>(fileBytes().data()), fileBytes().size()));
  }

  static const std::vector<std::uint8_t>& fileBytes() {
    static const std::vector<std::uint8_t> bytes =
        testWorldBytes(std::string(ZELVO_SOURCE_DIR) + "/data/archive/data/Objekte/testwelt.obj");
    return bytes;
  }
};

TEST_F(TestWorldFileTest, LoadsEveryObjectWithItsMeshIntoTheSceneGraph) {
  EXPECT_EQ(execute(L"OBJ_LoadFile data\\Objekte\\testwelt.obj 1"), L"11 Objekte geladen");
  for (Zelvo::SceneObjekt* object : manager->getLastLoadedObjects()) {
    auto* mesh = dynamic_cast<Zelvo::MeshObjekt*>(object);
    ASSERT_NE(mesh, nullptr) << object->getName();
    EXPECT_NE(mesh->getMesh(), nullptr) << object->getName();
    EXPECT_EQ(object->getSceneGraph(), graph.get()) << object->getName();
  }
  EXPECT_EQ(log().find("has no Mesh!"), std::string::npos);
  EXPECT_EQ(manager->findObject(L"Laterne_Ost")->getLights().size(), 1u);
  EXPECT_EQ(execute(L"SG_addObject Postauto"), L"Objekt hinzugefügt!");
}

// Loading what was saved and saving it again writes the same bytes.
TEST_F(TestWorldFileTest, SavingLoadingAndSavingAgainGivesTheSameFile) {
  execute(L"OBJ_LoadFile data\\Objekte\\testwelt.obj");
  std::wstring names;
  for (const Zelvo::SceneObjekt* object : manager->getLastLoadedObjects()) {
    names += L" " + object->getName();
  }
  EXPECT_EQ(execute(L"OBJ_SaveObject data\\erste.obj" + names), L"\nObjekt gespeichert!");
  execute(L"OBJ_Remove_Last_Loaded");
  EXPECT_EQ(execute(L"OBJ_LoadFile data\\erste.obj"), L"11 Objekte geladen");
  execute(L"OBJ_SaveObject data\\zweite.obj" + names);
  const std::string first = testing_support::WorkFolder::read("data/erste.obj");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(testing_support::WorkFolder::read("data/zweite.obj"), first);
}

}  // namespace
}  // namespace objekt_test
