// The archive's test world: its objects file loads with meshes and the
// archive's effect in every pass; saved with copies and loaded again it
// gives the same instances and the same file but for the copies' names.

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/Effect.h>
#include <scene/objects/MeshObjekt.h>
#include <tests/scene/manager/TestWorldSupport.h>

namespace objekt_test {
namespace {

using Zelvo::MyQuality;
using Zelvo::RenderPassTechnique;

TEST_F(TestWorldTest, LoadsEveryObjectWithItsMeshIntoTheSceneGraph) {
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

// Every pass an object is drawn in finds its permutation of the archive's
// effect, which draws with the shading routine of that pass.
TEST_F(TestWorldTest, EveryPassDrawsTheObjectsWithItsRoutine) {
  execute(L"OBJ_LoadFile data\\Objekte\\testwelt.obj 1");
  const struct {
    RenderPassTechnique technique;
    MyQuality quality;
    const wchar_t* routine;
  } passes[] = {{RenderPassTechnique::T_DIFFUSE, MyQuality::OFF, L"Mesh"},
                {RenderPassTechnique::T_DEPTH, MyQuality::OFF, L"MeshDepth"},
                {RenderPassTechnique::T_DEPTH_LINEAR, MyQuality::OFF, L"MeshDepthLinear"},
                {RenderPassTechnique::T_DEPTH_WATER, MyQuality::OFF, L"WaterDepth"},
                {RenderPassTechnique::T_SHADOW, MyQuality::LOW, L"MeshShadowLow"},
                {RenderPassTechnique::T_SHADOW, MyQuality::MED, L"MeshShadowMed"},
                {RenderPassTechnique::T_SHADOW, MyQuality::HIGH, L"MeshShadowHigh"},
                {RenderPassTechnique::T_SHADOW, MyQuality::OFF, L"Mesh"},
                {RenderPassTechnique::T_NORMAL, MyQuality::OFF, L"MeshNormal"},
                {RenderPassTechnique::T_MASK, MyQuality::OFF, L"MeshMask"},
                {RenderPassTechnique::T_SSOA, MyQuality::OFF, L"MeshSSOA"},
                {RenderPassTechnique::T_DEFERRED_3RT, MyQuality::OFF, L"DeferredGBuffer"},
                {RenderPassTechnique::T_DEFERRED_1RT, MyQuality::OFF, L"DeferredGBufferOneTarget"},
                {RenderPassTechnique::T_DISTANCE, MyQuality::OFF, L"MeshDistance"}};
  for (Zelvo::SceneObjekt* object : manager->getLastLoadedObjects()) {
    EXPECT_TRUE(object->isInRenderPass({L"SHADOW", L"CAST"})) << object->getName();
    for (const auto& pass : passes) {
      object->setRenderPassTechnique(pass.technique, pass.quality);
      Zelvo::Effect* effect = object->getEffect();
      ASSERT_NE(effect, nullptr) << object->getName();
      ASSERT_NE(effect->getD3DXEffect(), nullptr) << object->getName();
      ASSERT_EQ(effect->getTechniques().size(), 1u);
      EXPECT_EQ(effect->getTechniques()[0]->name, pass.routine) << object->getName();
    }
  }
}

// The copies of a registered source, by running id.
std::vector<Zelvo::SceneObjekt*> copiesOf(Zelvo::ObjektManager& manager, const wchar_t* source) {
  std::vector<Zelvo::SceneObjekt*> copies;
  for (const auto& [id, copy] : manager.findObject(source)->getInstances()) {
    copies.push_back(copy);
  }
  return copies;
}

// The text of a saved objects file (UTF-16, all of it ASCII here) with the
// names of its placed copies left out.
std::string withoutCopyNames(std::string file) {
  std::erase(file, '\0');
  static const std::regex copyName(R"re((<INSTANZ\s+NAME=")[^"]*")re");
  return std::regex_replace(file, copyName, "$1\"");
}

// The world with copies of the van and a tree, saved with its placements,
// loaded again: the copies come back as instances of their sources at
// their places, under names of their own, and saving again writes the same
// file but for those names.
TEST_F(TestWorldTest, SavingLoadingAndSavingAgainKeepsInstancesAndTransforms) {
  execute(L"OBJ_LoadFile data\\Objekte\\testwelt.obj 1");
  for (const wchar_t* copy :
       {L"Postauto Postauto_2", L"Baum_1 Baum_1_Kopie", L"Baum_1 Baum_1_Kopie_2"}) {
    ASSERT_EQ(execute(std::wstring(L"OBJ_Clone ") + copy), L"Objekt kopiert!");
    const std::wstring name = std::wstring(copy).substr(std::wstring(copy).find(L' ') + 1);
    ASSERT_EQ(execute(L"SG_addObject " + name), L"Objekt hinzugefügt!");
  }
  execute(L"OBJ_SetPosition Postauto_2 -3 0 1.5");
  execute(L"OBJ_SetRotationYawPitchRoll Postauto_2 180 0 0");
  execute(L"OBJ_SetScale Baum_1_Kopie 1 1.25 1");
  EXPECT_EQ(execute(L"OBJ_SaveAllVisibleObjects data\\erste.obj 1"), L"\nObjekte gespeichert!");
  manager->clear();

  EXPECT_EQ(execute(L"OBJ_LoadFile data\\erste.obj 1"), L"14 Objekte geladen");
  EXPECT_EQ(manager->findObject(L"Postauto_2"), nullptr);
  const std::vector<Zelvo::SceneObjekt*> vans = copiesOf(*manager, L"Postauto");
  ASSERT_EQ(vans.size(), 1u);
  EXPECT_EQ(vans[0]->getName(), L"Postauto_INSTANZ_" + std::to_wstring(vans[0]->getID()));
  expectNear(vans[0]->getPosition(), D3DXVECTOR3(-3, 0, 1.5f));
  EXPECT_TRUE(inGraph(vans[0]->getName()));
  const std::vector<Zelvo::SceneObjekt*> trees = copiesOf(*manager, L"Baum_1");
  ASSERT_EQ(trees.size(), 2u);
  expectNear(trees[0]->getScale(), D3DXVECTOR3(1, 1.25f, 1));
  expectNear(trees[1]->getScale(), manager->findObject(L"Baum_1")->getScale());

  execute(L"OBJ_SaveAllVisibleObjects data\\zweite.obj 1");
  const std::string first = testing_support::WorkFolder::read("data/erste.obj");
  const std::string second = testing_support::WorkFolder::read("data/zweite.obj");
  EXPECT_NE(second, first);
  EXPECT_EQ(withoutCopyNames(second), withoutCopyNames(first));
}

}  // namespace
}  // namespace objekt_test
