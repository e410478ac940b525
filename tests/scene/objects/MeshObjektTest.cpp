/*
 * Checks MeshObjekt without drawing: how it finds its mesh, reads and saves its material keys,
 * computes bounds, picks rays and shares the mesh with copies. Objects are built from node text
 * against the shapes SetUp registers, and the saving tests write them into a fresh node to look at
 * single attributes or the whole text. The sphere of radius 1 makes the expected boxes and
 * distances easy to work out by hand.
 */
#include <string>

#include <gtest/gtest.h>

#include <graphics/MeshManager.h>
#include <scene/objects/MeshObjekt.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

// The device's built-in shapes: "KUGEL_MESH" is a sphere of radius 1.
class MeshObjektTest : public ObjektTest {
 protected:
  // The shapes must be registered before an object is made, since it looks its mesh up by name
  // while being built.
  void SetUp() override {
    ObjektTest::SetUp();
    d3d().getMeshManager()->createBuiltInMeshes(device());
  }

  Zelvo::Retained<Zelvo::MeshObjekt> mesh(const std::wstring& text) {
    return Zelvo::Retained<Zelvo::MeshObjekt>::adopt(
        new Zelvo::MeshObjekt(parseNode(text), context));
  }

  static std::wstring savedMeshData(Zelvo::SceneObjekt& object, const std::wstring& key) {
    Zelvo::XMLNode node(L"OBJEKT");
    object.save(&node);
    const Zelvo::XMLAttribute* value = node.getChild(L"MESH_DATA")->getAttribute(key);
    return value ? value->getValue() : L"<none>";
  }

  Zelvo::ObjektContext context = loneContext();
};

TEST_F(MeshObjektTest, AMissingMeshIsReportedOnlyWhenOneWasNamed) {
  EXPECT_EQ(mesh(LR"(<OBJEKT NAME="Leer" TYPE="MESH"/>)")->getMesh(), nullptr);
  // Without MESH_DATA the mesh is null as well, but that is no error and is not logged.
  EXPECT_EQ(log().find("MeshObjekt Leer has no Mesh!"), std::string::npos);
  auto lost = mesh(LR"(<OBJEKT NAME="Weg"><MESH_DATA NAME="Fehlt"/></OBJEKT>)");
  EXPECT_EQ(lost->getMesh(), nullptr);
  EXPECT_NE(log().find("MeshObjekt Weg has no Mesh!"), std::string::npos);
  float distance = 0.0f;
  const D3DXVECTOR3 origin(0, 0, -5);
  const D3DXVECTOR3 direction(0, 0, 1);
  // An object without a mesh must answer a ray with false, not reach for the missing mesh.
  EXPECT_FALSE(lost->getIntersectionDist(&origin, &direction, 0.0f, &distance));
}

TEST_F(MeshObjektTest, MaterialKeysReadAndWriteBack) {
  auto object = mesh(
      LR"(<OBJEKT NAME="Ball"><MESH_DATA NAME="KUGEL_MESH" SHADOW_RECEIVE="0.25"
      PARALLAX_SAMPLES="8" SPECULAR_POWER="20"/></OBJEKT>)");
  ASSERT_NE(object->getMesh(), nullptr);
  // The value is kept inverted: 0.25 is read as 1 - 0.25 = 0.75, and saving turns it back into
  // 0.25. Quarters are exact in a float, so plain equality holds.
  EXPECT_EQ(object->getShadow(), 0.75f);
  EXPECT_EQ(object->getParallaxSamples()[0], 8);
  // The text gives one number, 8; the second keeps its default of 50, and saving writes both.
  EXPECT_EQ(object->getParallaxSamples()[1], 50);
  EXPECT_EQ(savedMeshData(*object, L"SHADOW_RECEIVE"), L"0.25");
  EXPECT_EQ(savedMeshData(*object, L"PARALLAX_SAMPLES"), L"8 50");
  EXPECT_EQ(savedMeshData(*object, L"NAME"), L"KUGEL_MESH");
  Zelvo::XMLNode node(L"OBJEKT");
  object->save(&node);
  // The source text had no TYPE; saving adds it.
  EXPECT_EQ(node.getAttribute(L"TYPE")->getValue(), L"MESH");

  // What is saved reads back into the same node.
  const std::string first = savedText(*object);
  Zelvo::XMLNode again;
  // `first` holds UTF-16 bytes with their byte-order mark, so it is read as file bytes and not as
  // a string.
  ASSERT_TRUE(again.loadFileBytes(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(first.data()), first.size())));
  Zelvo::MeshObjekt copy(again, context);
  // Comparing the whole text also covers keys this test does not name, defaults included.
  EXPECT_EQ(savedText(copy), first);
}

TEST_F(MeshObjektTest, TheGlowFollowsTheLightsOnlyWhenAskedTo) {
  auto glowing = mesh(
      LR"(<OBJEKT><MESH_DATA NAME="KUGEL_MESH" EMISSIVE_AMOUNT="2"
      SWITCH_EMISSIVE_OFF="1"/></OBJEKT>)");
  glowing->switchLightsOff();
  EXPECT_EQ(glowing->getEmissive(), 0.0f);
  // Saving while the lights are off writes the 0 in force, not the amount that will come back.
  EXPECT_EQ(savedMeshData(*glowing, L"EMISSIVE_AMOUNT"), L"0");
  glowing->switchLightsOn();
  // The original 2 returns, so switching off must not lose it.
  EXPECT_EQ(glowing->getEmissive(), 2.0f);

  auto steady = mesh(LR"(<OBJEKT><MESH_DATA NAME="KUGEL_MESH" EMISSIVE_AMOUNT="2"/></OBJEKT>)");
  // Without SWITCH_EMISSIVE_OFF the lights have no say and the glow stays at 2.
  steady->switchLightsOff();
  EXPECT_EQ(steady->getEmissive(), 2.0f);
}

TEST_F(MeshObjektTest, BoundsComeFromTheMeshAndItsTransform) {
  auto ball = mesh(
      LR"(<OBJEKT><BASE_DATA><POSITION X="5"/><SCALE X="2" Y="2" Z="2"/>
      </BASE_DATA><MESH_DATA NAME="KUGEL_MESH"/></OBJEKT>)");
  const Zelvo::AABB box = ball->getBoundingBox();
  // Radius 1 scaled by 2 around x = 5 gives 3 to 7 in x and -2 to 2 in y and z.
  expectNear(box.min, D3DXVECTOR3(3, -2, -2), 1e-3f);
  expectNear(box.max, D3DXVECTOR3(7, 2, 2), 1e-3f);
  ball->computeBoundingSphere();
  const Zelvo::MeshBounds& bounds = ball->getMesh()->m_bounds;
  // The centre goes through scale and position, while the radius is taken over from the mesh as it
  // is.
  expectNear(ball->getBoundingSphere().center, bounds.sphereCenter * 2.0f + D3DXVECTOR3(5, 0, 0));
  EXPECT_EQ(ball->getBoundingSphere().radius, bounds.sphereRadius) << "scale does not enter";
}

TEST_F(MeshObjektTest, RaysArePickedInTheObjectsSpaceAndASingularOneHitsNothing) {
  struct Case {
    const wchar_t* transform;
    D3DXVECTOR3 origin;
    bool hit;
    float distance;
  };
  // The scaled ball has its front at z = -2, so a ray from z = -10 hits after 8. That is world
  // distance; in the object's space the gap is only 4. The ray at x = 0 passes beside the ball,
  // which covers x from 3 to 7.
  const Case cases[] = {
      {LR"(<POSITION X="5"/><SCALE X="2" Y="2" Z="2"/>)", {5, 0, -10}, true, 8.0f},
      {LR"(<POSITION X="5"/><SCALE X="2" Y="2" Z="2"/>)", {0, 0, -10}, false, 0.0f},
      // A missing SCALE component is 0: the object is flat and hits nothing.
      {LR"(<SCALE X="2"/>)", {0, 0, -10}, false, 0.0f},
  };
  for (const Case& c : cases) {
    auto ball = mesh(LR"(<OBJEKT><BASE_DATA>)" + std::wstring(c.transform) +
                     LR"(</BASE_DATA><MESH_DATA NAME="KUGEL_MESH"/></OBJEKT>)");
    const D3DXVECTOR3 direction(0, 0, 1);
    float distance = -1.0f;
    EXPECT_EQ(ball->getIntersectionDist(&c.origin, &direction, 0.0f, &distance), c.hit)
        << c.transform;
    if (c.hit) {
      // The tolerance leaves room for a sphere made of flat triangles.
      EXPECT_NEAR(distance, c.distance, 0.05f);
    }
  }
}

TEST_F(MeshObjektTest, ACopyHoldsItsOwnReferenceOnTheMesh) {
  auto ball = mesh(LR"(<OBJEKT NAME="Ball"><MESH_DATA NAME="KUGEL_MESH"/></OBJEKT>)");
  Zelvo::Mesh* sphere = ball->getMesh();
  // Counts are compared with this starting value, as others may hold the mesh too.
  const int held = sphere->getRefCount();
  auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(ball->clone());
  EXPECT_EQ(sphere->getRefCount(), held + 1);
  // The original gives up its reference and the count falls back by one. The copy's own reference
  // keeps `sphere` valid for the checks that follow.
  ball.reset();
  EXPECT_EQ(static_cast<Zelvo::MeshObjekt&>(*copy).getMesh(), sphere);
  EXPECT_EQ(sphere->getRefCount(), held);
}

}  // namespace
}  // namespace objekt_test
