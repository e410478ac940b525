// The loader that fills the device's mesh registry when the device has been
// created: the built-in shapes and every glTF file of "data\meshes".

#include <filesystem>
#include <fstream>
#include <string>

#include <core/GOBManager.h>
#include <graphics/AniMesh.h>
#include <graphics/Mesh.h>
#include <graphics/MeshManager.h>
#include <graphics/Texture2D.h>
#include <services/MeshFolderLoader.h>
#include <tests/graphics/DeviceFixture.h>
#include <tests/graphics/GltfTestFiles.h>

namespace {

// A seed of the glTF fuzz target: a square wall with one material.
std::string wallFile() {
  // The path starts at the source directory, so it does not depend on the working directory that
  // writeFile writes below. A file that cannot be opened gives an empty string here, not a
  // failure.
  std::ifstream in(std::string(ZELVO_SOURCE_DIR) + "/fuzz/corpus/gltf_file/wall.gltf",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path file = std::filesystem::current_path() / relative;
  // An output stream does not create folders, so the missing ones are made first.
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the caller starts the device.
  std::ofstream(file, std::ios::binary) << bytes;
}

class MeshFolderLoaderTest : public graphics_test::DeviceTest {};

TEST_F(MeshFolderLoaderTest, FillsTheRegistryWhenTheDeviceIsCreated) {
  writeFile("Data/Meshes/Haus.gltf", wallFile());
  writeFile("Data/Meshes/zaun.GLB", "glTF but broken");
  writeFile("Data/Meshes/readme.txt", "not a mesh");
  writeFile("Data/Meshes/deeper/baum.gltf", wallFile());
  // The list goes by place and extension, not by content: "zaun.glb" is in it although its bytes
  // are broken, while the text file and the model one folder deeper are left out. Names come back
  // in lower case.
  EXPECT_EQ(Zelvo::MeshFolderLoader::listMeshFiles(
                Zelvo::GOBManager::getInstance().getOrder(L"DEFAULT"), L"data\\meshes"),
            (std::vector<std::wstring>{L"haus.gltf", L"zaun.glb"}));

  // The loader has to exist before start(), since the registry is filled while the device is being
  // created; making the loader alone adds no mesh.
  Zelvo::MeshFolderLoader loader(*d3d);
  Zelvo::MeshManager& meshes = *d3d->getMeshManager();
  EXPECT_TRUE(meshes.getMeshes().empty());
  ASSERT_TRUE(start());
  EXPECT_NE(meshes.getMesh(L"KUGEL_MESH"), nullptr);
  // A mesh is registered under its file name in lower case without the extension, so "Haus.gltf"
  // becomes "haus".
  const Zelvo::Mesh* house = meshes.getMesh(L"haus");
  ASSERT_NE(house, nullptr);
  // The wall's node moves it 2 along x and 3 along z, mirrored to -3.
  EXPECT_FLOAT_EQ(house->m_bounds.boxMin.x, 2.0f);
  EXPECT_FLOAT_EQ(house->m_bounds.boxMin.z, -3.0f);
  // A broken file costs only its own mesh: "haus" is there all the same, and the log names the
  // file that failed.
  EXPECT_EQ(meshes.getMesh(L"zaun"), nullptr);
  EXPECT_EQ(meshes.getMesh(L"baum"), nullptr);
  EXPECT_NE(meshLog().find("zaun"), std::string::npos) << meshLog();
}

TEST_F(MeshFolderLoaderTest, MaterialsGetTheImageFilesBesideTheirModels) {
  graphics_test::GltfFile file;
  // The returned number goes into the JSON as the POSITION accessor; the three points make one
  // triangle.
  const int positions = file.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  writeFile(
      "Data/Meshes/Tor.gltf",
      file.text(R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" +
                std::to_string(positions) +
                R"(}, "material": 0}]}], "nodes": [{"mesh": 0}], )"
                R"("materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}], )"
                R"("textures": [{"source": 0}], "images": [{"uri": "tor.png"}])"));
  const auto png = graphics_test::twoByTwoPng({0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0});
  // The image's uri is a bare file name, so it is looked for in the model's own folder.
  writeFile("Data/Meshes/tor.png", std::string(png.begin(), png.end()));

  Zelvo::MeshFolderLoader loader(*d3d);
  ASSERT_TRUE(start());
  const Zelvo::Mesh* gate = d3d->getMeshManager()->getMesh(L"tor");
  ASSERT_NE(gate, nullptr);
  ASSERT_EQ(gate->m_materials.size(), 1u);
  Zelvo::Texture2D* diffuse = gate->m_materials[0].diffuse.get();
  ASSERT_NE(diffuse, nullptr) << meshLog();
  D3DXCOLOR colour;
  ASSERT_TRUE(diffuse->readPixel(colour, 1, 1));
  // Pixel (1, 1) is the last of the four given above, which shows that this very image was loaded.
  EXPECT_EQ(static_cast<D3DCOLOR>(colour), 0xFFA0B0C0u);
}

}  // namespace
