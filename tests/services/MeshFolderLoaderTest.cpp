// The loader that fills the device's mesh registry when the device has been
// created: the built-in shapes and every glTF file of "data\meshes".

#include <filesystem>
#include <fstream>
#include <string>

#include <core/GOBManager.h>
#include <graphics/AniMesh.h>
#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>
#include <services/MeshFolderLoader.h>
#include <tests/graphics/DeviceFixture.h>

namespace {

// A seed of the glTF fuzz target: a square wall with one material.
std::string wallFile() {
  std::ifstream in(std::string(ZELVO_SOURCE_DIR) + "/fuzz/corpus/gltf_file/wall.gltf",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path file = std::filesystem::current_path() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

class MeshFolderLoaderTest : public graphics_test::DeviceTest {};

TEST_F(MeshFolderLoaderTest, FillsTheRegistryWhenTheDeviceIsCreated) {
  writeFile("Data/Meshes/Haus.gltf", wallFile());
  writeFile("Data/Meshes/zaun.GLB", "glTF but broken");
  writeFile("Data/Meshes/readme.txt", "not a mesh");
  writeFile("Data/Meshes/deeper/baum.gltf", wallFile());
  EXPECT_EQ(Zelvo::MeshFolderLoader::listMeshFiles(
                Zelvo::GOBManager::getInstance().getOrder(L"DEFAULT"), L"data\\meshes"),
            (std::vector<std::wstring>{L"haus.gltf", L"zaun.glb"}));

  Zelvo::MeshFolderLoader loader(*d3d);
  Zelvo::MeshManager& meshes = *d3d->getMeshManager();
  EXPECT_TRUE(meshes.getMeshes().empty());
  ASSERT_TRUE(start());
  EXPECT_NE(meshes.getMesh(L"KUGEL_MESH"), nullptr);
  const Zelvo::Mesh* house = meshes.getMesh(L"haus");
  ASSERT_NE(house, nullptr);
  // The wall's node moves it 2 along x and 3 along z, mirrored to -3.
  EXPECT_FLOAT_EQ(house->m_bounds.boxMin.x, 2.0f);
  EXPECT_FLOAT_EQ(house->m_bounds.boxMin.z, -3.0f);
  EXPECT_EQ(meshes.getMesh(L"zaun"), nullptr);
  EXPECT_EQ(meshes.getMesh(L"baum"), nullptr);
  EXPECT_NE(meshLog().find("zaun"), std::string::npos) << meshLog();
}

}  // namespace
