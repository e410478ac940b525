#pragma once
// What the street tests share: a small hand-made terrain that records the
// edits it is asked for, an object manager that holds it under the name
// "Boden", streets made from node text with that manager, and the
// archive's files of the streets.
//
// The terrain is a grid of (kCells + 1)² heights over the square
// [-kHalf, kHalf]² of x and z, flat at height 0 unless a test says
// otherwise. flattenAround sets the heights within the radius to the
// centre's (the factor is noted, not used); heights between grid points are
// bilinear.

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <graphics/EffectManager.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/streets/StreetObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace street_test {

class RecordingHeightMap : public Zelvo::SceneObjekt, public Zelvo::HeightMap {
 public:
  static constexpr int kCells = 64;
  static constexpr float kHalf = 32.0f;
  static constexpr float kSpacing = 2.0f * kHalf / kCells;

  struct Flatten {
    D3DXVECTOR3 centre;
    double radius;
    float factor;
  };

  explicit RecordingHeightMap(const Zelvo::XMLNode& node)
      : SceneObjekt(node, objekt_test::loneContext()),
        heights(static_cast<std::size_t>((kCells + 1) * (kCells + 1)), 0.0f) {}
  Zelvo::SceneObjekt* clone() const override { return nullptr; }

  float& at(int i, int j) { return heights[static_cast<std::size_t>(j * (kCells + 1) + i)]; }
  // A gentle slope along x: height x * slope at every grid point.
  void tilt(float slope) {
    for (int j = 0; j <= kCells; ++j) {
      for (int i = 0; i <= kCells; ++i) {
        at(i, j) = (-kHalf + static_cast<float>(i) * kSpacing) * slope;
      }
    }
  }

  void setHeightAtWorld(const D3DXVECTOR3&) override {}
  void setHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  void flattenAround(const D3DXVECTOR3& centre, double radius, float factor) override {
    flattens.push_back({centre, radius, factor});
    for (int j = 0; j <= kCells; ++j) {
      for (int i = 0; i <= kCells; ++i) {
        const float dx = -kHalf + static_cast<float>(i) * kSpacing - centre.x;
        const float dz = -kHalf + static_cast<float>(j) * kSpacing - centre.z;
        if (dx * dx + dz * dz < radius * radius) {
          at(i, j) = centre.y;
        }
      }
    }
  }
  void addRadialModifier(const D3DXVECTOR2&, const D3DXVECTOR2&, double) override {}
  void addHeightAtMap(const D3DXVECTOR2&, const double&) override {}

  float getHeightAtMap(const D3DXVECTOR2& map) override {
    const float gx = map.x * kCells;
    const float gz = map.y * kCells;
    if (!(gx >= 0.0f && gx <= kCells && gz >= 0.0f && gz <= kCells)) {
      return 0.0f;
    }
    const int i = std::min(static_cast<int>(gx), kCells - 1);
    const int j = std::min(static_cast<int>(gz), kCells - 1);
    const float fx = gx - static_cast<float>(i);
    const float fz = gz - static_cast<float>(j);
    const float near = at(i, j) + (at(i + 1, j) - at(i, j)) * fx;
    const float far = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fx;
    return near + (far - near) * fz;
  }
  float getHeightAtWorld(const D3DXVECTOR3& world) override {
    D3DXVECTOR2 map;
    return getHeightAtMap(*worldToMap(&map, world));
  }
  float getHeightAtXZ(const float xz[2]) override {
    return getHeightAtWorld(D3DXVECTOR3(xz[0], 0.0f, xz[1]));
  }
  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override {
    *out = D3DXVECTOR3(-kHalf + map.x * 2.0f * kHalf, getHeightAtMap(map),
                       -kHalf + map.y * 2.0f * kHalf);
    return out;
  }
  D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) override {
    *out = D3DXVECTOR2((world.x + kHalf) / (2.0f * kHalf), (world.z + kHalf) / (2.0f * kHalf));
    return out;
  }
  D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2&, bool) override {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
  D3DXVECTOR3* getNormalAtWorld(D3DXVECTOR3* out, const D3DXVECTOR3&, bool) override {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
  D3DXVECTOR3* getNormalAtXZ(D3DXVECTOR3* out, const float*, bool) override {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
  void beginModification() override { ++begun; }
  void endModification() override { ++ended; }

  std::vector<float> heights;
  std::vector<Flatten> flattens;
  int begun = 0;
  int ended = 0;
};

// The device and log of the pipeline tests, an object manager holding the
// terrain "Boden", and streets made with the manager's context and a world
// that finds its terrains in that manager.
class StreetTest : public objekt_test::ObjektTest {
 protected:
  void SetUp() override {
    objekt_test::ObjektTest::SetUp();
    manager = std::make_unique<Zelvo::ObjektManager>(objekt_test::programServices());
    world.findIn(*manager);
    terrain = new RecordingHeightMap(parse(LR"(<OBJEKT NAME="Boden"/>)"));
    manager->addObject(terrain, true);
  }
  void TearDown() override {
    manager.reset();
    objekt_test::ObjektTest::TearDown();
  }

  // A street from its "STREET_DATA" text, not yet built.
  Zelvo::Retained<Zelvo::StreetObjekt> street(const std::wstring& streetData) {
    return Zelvo::Retained<Zelvo::StreetObjekt>::adopt(
        new Zelvo::StreetObjekt(parse(L"<OBJEKT NAME=\"Weg\">" + streetData + L"</OBJEKT>"),
                                manager->getContext(), world.context()));
  }

  // The effect bundles of the archive's effect file, its street effect in
  // the working folder.
  void loadArchiveEffects() {
    const std::vector<std::uint8_t> effect = archiveBytes("data/FX/strasse.fx");
    writeFile("data/FX/strasse.fx", std::string(effect.begin(), effect.end()));
    const Zelvo::XMLNode effects = archiveNode("data/FX/effecte.fxf");
    d3d().getEffectManager()->load(&effects);
  }

  static std::vector<std::uint8_t> archiveBytes(const std::string& path) {
    std::ifstream in(std::string(ZELVO_SOURCE_DIR) + "/data/archive/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static Zelvo::XMLNode archiveNode(const std::string& path) {
    const std::vector<std::uint8_t> bytes = archiveBytes(path);
    Zelvo::XMLNode node;
    EXPECT_TRUE(node.loadFileBytes(bytes)) << path;
    return node;
  }

  // A street built through both levels.
  Zelvo::Retained<Zelvo::StreetObjekt> built(const std::wstring& streetData) {
    auto result = street(streetData);
    result->rebuild(0);
    result->rebuild(1);
    return result;
  }

  terrain_test::TerrainWorld world;
  std::unique_ptr<Zelvo::ObjektManager> manager;
  RecordingHeightMap* terrain = nullptr;
};

}  // namespace street_test
