// The archive's lake world: its objects file loads through the console
// into the scene graph with the lake (open and frozen), the house on its
// shore and its bed, the sky's three elements and the post worker, each of
// its kind, on its mesh, and drawn in its pass by the shading routine of
// its bundle in the archive's effect file.

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <typeindex>
#include <typeinfo>

#include <gtest/gtest.h>

#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <scene/objects/AnimatedMeshObjekt.h>
#include <scene/objects/IceObjekt.h>
#include <scene/objects/MeshObjekt.h>
#include <scene/objects/SunObjekt.h>
#include <scene/objects/WaterObjekt.h>
#include <tests/scene/manager/TestWorldSupport.h>

namespace objekt_test {
namespace {

using Zelvo::MyQuality;
using Zelvo::RenderPassTechnique;

class LakeWorldFileTest : public TestWorldTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // The lake's and the sky's effects before the effect file that names them.
    for (const char* file :
         {"data/Objekte/seewelt.obj", "data/FX/wasser.fx", "data/FX/himmel.fx"}) {
      writeFile(file, fileBytes(std::string(ZELVO_SOURCE_DIR) + "/data/archive/" + file));
    }
    // The manager keeps the first bundle of a name: none an earlier test
    // loaded without these files may stand in for the archive's.
    d3d().getEffectManager()->clear();
    loadWorld();
    Zelvo::MeshManager& meshes = *d3d().getMeshManager();
    for (const char* name : {"see", "seegrund", "postbote"}) {
      const std::string bytes = fileBytes(std::string(ZELVO_TEST_WORLD) + "/" + name + ".glb");
      ASSERT_TRUE(meshes.loadGltf(std::wstring(name, name + std::strlen(name)),
                                  reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                  device()));
    }
  }
};

// Whether the object has the mesh it draws.
bool hasMesh(Zelvo::SceneObjekt& object) {
  if (auto* animated = dynamic_cast<Zelvo::AnimatedMeshObjekt*>(&object)) {
    return animated->getAniMesh() != nullptr;
  }
  auto* mesh = dynamic_cast<Zelvo::MeshObjekt*>(&object);
  return mesh && mesh->getMesh();
}

TEST_F(LakeWorldFileTest, LoadsTheLakeTheSkyAndTheWorkerWithTheirMeshesAndEffects) {
  ASSERT_EQ(execute(L"OBJ_LoadFile data\\Objekte\\seewelt.obj 1"), L"8 Objekte geladen");
  const struct {
    const wchar_t* name;
    std::type_index kind;
    RenderPassTechnique technique;
    MyQuality quality;
    const wchar_t* routine;
  } objects[] = {
      {L"Seehaus", typeid(Zelvo::MeshObjekt), RenderPassTechnique::T_DIFFUSE, MyQuality::OFF,
       L"Mesh"},
      {L"Seegrund", typeid(Zelvo::MeshObjekt), RenderPassTechnique::T_DEPTH_WATER, MyQuality::OFF,
       L"WaterDepth"},
      {L"See", typeid(Zelvo::WaterObjekt), RenderPassTechnique::T_DIFFUSE, MyQuality::MED,
       L"Water"},
      {L"Eissee", typeid(Zelvo::IceObjekt), RenderPassTechnique::T_DIFFUSE, MyQuality::LOW, L"Ice"},
      {L"Himmel", typeid(Zelvo::SunObjekt), RenderPassTechnique::T_DIFFUSE, MyQuality::OFF, L"Sky"},
      {L"Sonne", typeid(Zelvo::SunObjekt), RenderPassTechnique::T_DIFFUSE, MyQuality::OFF, L"Sky"},
      {L"Wolken", typeid(Zelvo::SunObjekt), RenderPassTechnique::T_DIFFUSE, MyQuality::OFF, L"Sky"},
      {L"Postbote", typeid(Zelvo::AnimatedMeshObjekt), RenderPassTechnique::T_DIFFUSE,
       MyQuality::OFF, L"Mesh"},
  };
  for (const auto& expected : objects) {
    const std::string name(expected.name, expected.name + std::wcslen(expected.name));
    Zelvo::SceneObjekt* object = manager->findObject(expected.name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_EQ(std::type_index(typeid(*object)), expected.kind) << name;
    EXPECT_TRUE(hasMesh(*object)) << name;
    EXPECT_EQ(object->getSceneGraph(), graph.get()) << name;
    object->setRenderPassTechnique(expected.technique, expected.quality);
    Zelvo::Effect* effect = object->getEffect();
    ASSERT_NE(effect, nullptr) << name;
    ASSERT_NE(effect->getD3DXEffect(), nullptr) << name;
    ASSERT_EQ(effect->getTechniques().size(), 1u) << name;
    EXPECT_EQ(effect->getTechniques()[0]->name, expected.routine) << name;
  }
}

}  // namespace
}  // namespace objekt_test
