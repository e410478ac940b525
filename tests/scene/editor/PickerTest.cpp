/*
 * Tests the picker without the editor: which object a ray hits, what a pick logs, and how a cursor
 * position and a camera become a ray. The targets are cubes reaching from -1 to 1 around their
 * position, so a cube of unit scale at z = 10 is hit at distance 9 from the origin. The last test
 * joins both halves by picking with a computed ray.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <scene/editor/Picker.h>
#include <tests/scene/editor/PickableObjekt.h>

namespace objekt_test {
namespace {

using Zelvo::Picker;
using Zelvo::PickRay;

struct Placed {
  const wchar_t* name;
  D3DXVECTOR3 at;
  D3DXVECTOR3 scale;
};

// An empty picked stands for a miss, and distance is then not compared. The directions have length
// 1, so distances are in world units.
struct PickCase {
  const char* what;
  D3DXVECTOR3 direction;
  std::vector<Placed> objects;  // in the visible list's order
  std::optional<std::wstring> picked;
  float distance;
};

const D3DXVECTOR3 kUnit(1.0f, 1.0f, 1.0f);

class PickerTest : public ObjektTest {};

// Every ray starts at the origin.
TEST_F(PickerTest, RaysPickTheNearestObjectTheyHit) {
  const D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
  const PickCase cases[] = {
      {"hit", ahead, {{L"Haus", {0, 0, 10}, kUnit}}, L"Haus", 9.0f},
      {"miss", D3DXVECTOR3(1, 0, 0), {{L"Haus", {0, 0, 10}, kUnit}}, std::nullopt, 0.0f},
      {"nearest of several",
       ahead,
       {{L"Fern", {0, 0, 30}, kUnit}, {L"Nah", {0, 0, 10}, kUnit}, {L"Mitte", {0, 0, 20}, kUnit}},
       L"Nah",
       9.0f},
      {"behind the camera", ahead, {{L"Hinten", {0, 0, -10}, kUnit}}, std::nullopt, 0.0f},
      {"scaled to zero",
       ahead,
       {{L"Flach", {0, 0, 10}, {1, 0, 1}}, {L"Dahinter", {0, 0, 20}, kUnit}},
       L"Dahinter",
       19.0f},
      {"equal distances keep the earlier",
       ahead,
       {{L"Erster", {0, 0, 10}, kUnit}, {L"Zweiter", {0, 0, 10}, kUnit}},
       L"Erster",
       9.0f},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.what);
    // This list holds the references that keep the objects alive, since the visible list has bare
    // pointers. It must last until the hit has been checked.
    std::vector<Zelvo::Retained<PickableObjekt>> held;
    std::vector<Zelvo::BaseObjekt*> visible;
    for (const Placed& placed : c.objects) {
      held.push_back(pickable(placed.name, placed.at, placed.scale));
      visible.push_back(held.back().get());
    }
    PickRay ray;
    ray.direction = c.direction;
    const Zelvo::PickHit hit = Picker::pick(ray, visible);
    if (!c.picked) {
      EXPECT_EQ(hit.object, nullptr);
      // Without a hit, point() falls back to the ray's origin.
      expectNear(hit.point(ray), ray.origin);
      continue;
    }
    ASSERT_NE(hit.object, nullptr);
    EXPECT_EQ(hit.object->getName(), *c.picked);
    // Flach has a scale of 0 in y, so its matrix has no inverse and it is passed over; the cube
    // behind it is hit at 20 - 1 = 19.
    EXPECT_FLOAT_EQ(hit.distance, c.distance);
    expectNear(hit.point(ray), c.direction * c.distance);
  }
}

TEST_F(PickerTest, EveryPickLogsADashedLineAndEachHit) {
  auto front = pickable(L"Vorne", {0, 0, 10});
  auto back = pickable(L"Hinten", {0, 0, 20});
  // The farther object comes first, so a hit is logged for both, at 20 - 1 = 19 and 10 - 1 = 9.
  std::vector<Zelvo::BaseObjekt*> visible = {back.get(), front.get()};
  Picker::pick(PickRay(), visible);
  const std::string dashes(38, '-');
  const std::string written = log();
  EXPECT_NE(written.find(dashes), std::string::npos) << written;
  EXPECT_NE(written.find("Hit: Hinten Dist: 19"), std::string::npos) << written;
  EXPECT_NE(written.find("Hit: Vorne Dist: 9"), std::string::npos) << written;
}

TEST_F(PickerTest, RayRunsFromTheCameraThroughTheCursor) {
  const auto cam = camera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
  const float centre[2] = {kWidth / 2.0f, kHeight / 2.0f};
  const PickRay straight = Picker::computePickingRay(centre, *cam, kWidth, kHeight);
  expectNear(straight.origin, {0.0f, 0.0f, -10.0f});
  expectNear(straight.direction, {0.0f, 0.0f, 1.0f});

  const float topLeft[2] = {0.0f, 0.0f};
  const PickRay corner = Picker::computePickingRay(topLeft, *cam, kWidth, kHeight);
  // Pixel y grows downwards while the camera's y grows upwards, so the top left corner gives a
  // negative x and a positive y.
  EXPECT_LT(corner.direction.x, 0.0f);
  EXPECT_GT(corner.direction.y, 0.0f);
  EXPECT_NEAR(D3DXVec3Length(&corner.direction), 1.0f, 1e-5f);
  // What the cursor shows is what the ray hits: a box seen at the top left.
  auto box = pickable(L"Oben", corner.origin + corner.direction * 12.0f);
  std::vector<Zelvo::BaseObjekt*> visible = {box.get()};
  EXPECT_EQ(Picker::pick(corner, visible).object, box.get());
}

}  // namespace
}  // namespace objekt_test
