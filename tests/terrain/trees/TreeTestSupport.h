#pragma once
// What the tree tests share: a small hand-made terrain (a square of `size`
// world units from the origin whose height rises along v), registered by
// name in an object manager on the test device, tree textures of three
// kinds in the device's texture registry, and tree objects made from their
// "TREE_DATA" text and rebuilt.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <platform/crt/Rand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/TerrainKinds.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/trees/BaumObjekt.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace tree_test {

// x = u * size, z = v * size, y = slope * v.
class SlopeTerrain : public Zelvo::SceneObjekt, public Zelvo::HeightMap {
 public:
  SlopeTerrain(const std::wstring& name, float size, float slope)
      : SceneObjekt(namedNode(name), objekt_test::loneContext()), size_(size), slope_(slope) {}
  SceneObjekt* clone() const override { return nullptr; }

  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override {
    *out = D3DXVECTOR3(map.x * size_, slope_ * map.y, map.y * size_);
    return out;
  }
  float getHeightAtMap(const D3DXVECTOR2& map) override { return slope_ * map.y; }
  float getHeightAtWorld(const D3DXVECTOR3& world) override { return slope_ * world.z / size_; }
  float getHeightAtXZ(const float xz[2]) override { return slope_ * xz[1] / size_; }
  D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) override {
    *out = D3DXVECTOR2(world.x / size_, world.z / size_);
    return out;
  }
  D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& /*map*/, bool) override {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
  D3DXVECTOR3* getNormalAtWorld(D3DXVECTOR3* out, const D3DXVECTOR3& /*world*/, bool) override {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
  D3DXVECTOR3* getNormalAtXZ(D3DXVECTOR3* out, const float* /*xz*/, bool) override {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
  void setHeightAtWorld(const D3DXVECTOR3& /*world*/) override {}
  void setHeightAtMap(const D3DXVECTOR2& /*map*/, const double& /*height*/) override {}
  void flattenAround(const D3DXVECTOR3& /*centre*/, double /*radius*/, float /*factor*/) override {}
  void addRadialModifier(const D3DXVECTOR2& /*centre*/, const D3DXVECTOR2& /*value*/,
                         double /*radius*/) override {}
  void addHeightAtMap(const D3DXVECTOR2& /*map*/, const double& /*delta*/) override {}
  void beginModification() override {}
  void endModification() override {}

 private:
  static Zelvo::XMLNode namedNode(const std::wstring& name) {
    Zelvo::XMLNode node(L"OBJEKT");
    node.addAttribute(new Zelvo::XMLAttribute(L"NAME", name));
    return node;
  }

  float size_;
  float slope_;
};

// A billboard of one kind of tree, 16 x 16 texels: a crown of `crown`
// over a brown trunk, clear around them.
inline void addTreeTexture(Zelvo::D3DInterface& d3d, const std::wstring& name, D3DCOLOR crown,
                           float crownWidth) {
  auto* texture = new Zelvo::Texture2D(d3d.getTextureContext());
  texture->rename(name);
  ASSERT_TRUE(texture->create(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  for (unsigned int y = 0; y < 16; ++y) {
    for (unsigned int x = 0; x < 16; ++x) {
      const float dx = (static_cast<float>(x) - 7.5f) / 8.0f;
      const float dy = (static_cast<float>(y) - 6.0f) / 6.0f;
      D3DXCOLOR colour(0.0f, 0.0f, 0.0f, 0.0f);
      if (dx * dx / (crownWidth * crownWidth) + dy * dy <= 1.0f) {
        colour = D3DXCOLOR(crown);
      } else if (y >= 10 && std::fabs(dx) < 0.15f) {
        colour = D3DXCOLOR(0xFF8A5A36);
      }
      texture->writePixel(colour, x, y);
    }
  }
  d3d.getTextureManager()->add(texture, true);
}

// The game's tree effect, read from the archive's source.
inline std::string treeEffectSource() {
  std::ifstream file(ZELVO_SOURCE_DIR "/data/archive/data/FX/baeume.fx", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TreeTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    graph = std::make_unique<Zelvo::SceneGraph>();
    manager = std::make_unique<Zelvo::ObjektManager>(objekt_test::programServices());
    manager->connectSceneGraph(graph.get());
    world.findIn(*manager);
    Zelvo::registerTerrainKinds(manager->getFactory(), world.context(d3d().getTextureContext()));
    addTreeTexture(d3d(), L"Birke", 0xFFB8D98A, 0.6f);
    addTreeTexture(d3d(), L"Kiefer", 0xFF2F6B3A, 0.45f);
    addTreeTexture(d3d(), L"Eiche", 0xFF5E9C4B, 0.95f);
    manager->addObject(new SlopeTerrain(L"Tal", 100.0f, 10.0f), true);
    writeFile("data/FX/baeume.fx", treeEffectSource());
    const Zelvo::XMLNode effects = parse(
        LR"(<EFFECTS><EFFECT_BUNDLE NAME="TreeFx">
        <EFFECT NAME="TreeEffect"><FILE FILENAME="data\FX\baeume.fx"/></EFFECT>
        <PERMUTATION NAME="Render"/></EFFECT_BUNDLE></EFFECTS>)");
    d3d().getEffectManager()->load(&effects);
    // The registry outlives the test's device: made again on this one.
    d3d().getEffectManager()->reloadAll();
    platform::crt::srand(1);
  }
  void TearDown() override {
    manager.reset();
    graph.reset();
    PipelineTest::TearDown();
  }

  // A tree object of the given "TREE_DATA" attributes and children, made
  // through the factory and rebuilt at level 0; `baseData` goes into
  // "BASE_DATA".
  Zelvo::Retained<Zelvo::BaumObjekt> trees(const std::wstring& treeData,
                                           const std::wstring& children = L"",
                                           const std::wstring& baseData = L"") {
    const Zelvo::XMLNode node =
        parse(L"<OBJEKT NAME=\"Wald\" TYPE=\"TREE\"><BASE_DATA " + baseData + L"/><TREE_DATA " +
              treeData + L">" + children + L"</TREE_DATA></OBJEKT>");
    auto object = Zelvo::Retained<Zelvo::BaumObjekt>::adopt(
        dynamic_cast<Zelvo::BaumObjekt*>(manager->createObject(node)));
    EXPECT_TRUE(object) << "TYPE TREE makes a tree object";
    if (object) {
      object->rebuild(0);
    }
    return object;
  }

  // One draw of the object inside its effect's pass, as a render pass
  // draws it (each pass forgets the declaration last set).
  static void draw(Zelvo::BaumObjekt& object, Zelvo::Camera& camera) {
    Zelvo::BaseObjekt::clearDeclarationCache();
    ID3DXEffect* effect = object.getEffect()->getD3DXEffect();
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    object.render(&camera);
    effect->EndPass();
    effect->End();
  }

  // A camera at `eye` looking at `at` that sees up to 1000 units far.
  static std::unique_ptr<Zelvo::LookAtCamera> farCamera(const D3DXVECTOR3& eye,
                                                        const D3DXVECTOR3& at) {
    auto result = camera(eye, at);
    result->setZNearFar(1.0, 1000.0);
    result->updateMatrices();
    return result;
  }

  std::unique_ptr<Zelvo::SceneGraph> graph;
  terrain_test::TerrainWorld world;
  std::unique_ptr<Zelvo::ObjektManager> manager;
};

// The three kinds of the tests, with shares 1 : 3 : 0 when not given.
inline std::wstring threeKinds(const std::wstring& birch = L"1", const std::wstring& pine = L"3",
                               const std::wstring& oak = L"0") {
  return L"<BAUM_TYP TEXTUR=\"Birke\" PROP=\"" + birch +
         L"\"><MIN_SIZE X=\"1\" Y=\"3\" Z=\"1\"/><MAX_SIZE X=\"2\" Y=\"6\" Z=\"2\"/></BAUM_TYP>"
         L"<BAUM_TYP TEXTUR=\"Kiefer\" PROP=\"" +
         pine +
         L"\"><MIN_SIZE X=\"1\" Y=\"4\" Z=\"1\"/><MAX_SIZE X=\"1.5\" Y=\"8\" Z=\"1.5\"/>"
         L"<WIND_MIN X=\"1\" Y=\"0\" PHASE=\"0\" AMPLITUDE=\"0.05\"/>"
         L"<WIND_MAX X=\"1\" Y=\"0.5\" PHASE=\"6.28\" AMPLITUDE=\"0.15\"/></BAUM_TYP>"
         L"<BAUM_TYP TEXTUR=\"Eiche\" PROP=\"" +
         oak +
         L"\"><MIN_SIZE X=\"3\" Y=\"4\" Z=\"3\"/><MAX_SIZE X=\"4\" Y=\"6\" Z=\"4\"/></BAUM_TYP>";
}

// The trees as sortable tuples, for comparing sets.
inline std::vector<std::tuple<float, float, float, float>> treeSet(
    const std::vector<D3DXVECTOR4>& positions, std::uint32_t count) {
  std::vector<std::tuple<float, float, float, float>> set;
  for (std::uint32_t i = 0; i < count; ++i) {
    const D3DXVECTOR4& p = positions[i];
    set.emplace_back(p.x, p.y, p.z, p.w);
  }
  std::sort(set.begin(), set.end());
  return set;
}

}  // namespace tree_test
