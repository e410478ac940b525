/*
 * Checks the box drawer against a real device: when its buffers exist, which corners it writes,
 * which render states it leaves behind and how its boxes look. A draw needs an earlier
 * onResetDevice, and onLostDevice takes the buffers away until the next reset. The corner and
 * state tests read results back from the drawer and the device, while the last test compares the
 * back buffer with stored images.
 */
#include <string>

#include <gtest/gtest.h>

#include <scene/editor/BoxDrawer.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/support/GoldenImage.h>

namespace objekt_test {
namespace {

using Zelvo::BoxDrawer;

constexpr int kBoxGoldenTolerance = 2;

std::string boxGoldenPath(const std::string& name) {
  return std::string(ZELVO_TEST_DATA) + "/" + name;
}

class BoxDrawerTest : public ObjektTest {
 protected:
  DWORD renderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device()->GetRenderState(state, &value);
    return value;
  }

  // The limits differ from axis to axis, so a corner with swapped axes cannot pass. The centre is
  // (0, 0.5, -0.5), where the picture test aims its camera.
  const Zelvo::AABB box{{-1.0f, -0.5f, -1.5f}, {1.0f, 1.5f, 0.5f}};
  BoxDrawer boxes;
};

TEST_F(BoxDrawerTest, BuffersFollowTheDeviceResetAndLoss) {
  EXPECT_FALSE(boxes.isReady());
  boxes.onResetDevice(device());
  EXPECT_TRUE(boxes.isReady());
  // A second reset with no loss in between must also leave the drawer ready.
  boxes.onResetDevice(device());
  EXPECT_TRUE(boxes.isReady());
  boxes.onLostDevice();
  EXPECT_FALSE(boxes.isReady());
  boxes.onResetDevice(device());
  EXPECT_TRUE(boxes.isReady());
}

TEST_F(BoxDrawerTest, NothingIsDrawnWithoutBuffers) {
  // A completed draw ends with D3DCULL_CCW, so finding D3DCULL_CW afterwards shows that the call
  // left the culling state alone.
  device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  boxes.draw(device(), box, 0xFFFF0000, true);
  EXPECT_EQ(renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
  EXPECT_EQ(boxes.getVertices()[6].colour, 0u);
}

TEST_F(BoxDrawerTest, CornersFollowTheirNumbering) {
  boxes.onResetDevice(device());
  boxes.draw(device(), box, 0xFF00FF00, true);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const BoxDrawer::BoxVertex& v = boxes.getVertices()[static_cast<std::size_t>(i)];
    // Corners 0 to 3 run around the min z face and 4 to 7 repeat that order at max z, so the index
    // is not a bit mask of axes. Corner 6 is (1, 1.5, 0.5) and corner 3 is (-1, 1.5, -1.5).
    const bool maxX = i == 1 || i == 2 || i == 5 || i == 6;
    const bool maxY = i == 2 || i == 3 || i == 6 || i == 7;
    const bool maxZ = i >= 4;
    expectNear({v.x, v.y, v.z}, {maxX ? box.max.x : box.min.x, maxY ? box.max.y : box.min.y,
                                 maxZ ? box.max.z : box.min.z});
    EXPECT_EQ(v.colour, 0xFF00FF00u);
  }
}

// Culling and lighting end fixed; the fill mode ends as it was found.
TEST_F(BoxDrawerTest, DrawingLeavesTheDeviceStatesAsStated) {
  boxes.onResetDevice(device());
  const struct {
    bool solid;
    DWORD fillBefore;
  } cases[] = {{true, D3DFILL_SOLID},
               {false, D3DFILL_SOLID},
               {false, D3DFILL_WIREFRAME},
               {true, D3DFILL_WIREFRAME}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "solid " << c.solid << ", fill " << c.fillBefore);
    device()->SetRenderState(D3DRS_FILLMODE, c.fillBefore);
    // Culling and lighting start at values other than the expected ones, so the checks below fail
    // unless draw sets both.
    device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device()->SetRenderState(D3DRS_LIGHTING, FALSE);
    boxes.draw(device(), box, 0xFFFFFFFF, c.solid);
    EXPECT_EQ(renderState(D3DRS_FILLMODE), c.fillBefore);
    EXPECT_EQ(renderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(renderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
  }
}

TEST_F(BoxDrawerTest, SolidAndWireBoxesLookAsBefore) {
  boxes.onResetDevice(device());
  const auto cam = camera({3.0f, 2.5f, -4.0f}, {0.0f, 0.5f, -0.5f});
  cam->applyTransforms();
  // With depth testing off nothing is written to the depth buffer either, so clearing just the
  // colour target is enough between the two pictures.
  device()->SetRenderState(D3DRS_ZENABLE, FALSE);
  boxes.draw(device(), box, 0xFFD04020, true);
  EXPECT_TRUE(testing_support::matchesGolden(backBuffer(), boxGoldenPath("box_solid.png"),
                                             kBoxGoldenTolerance, false));
  device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  boxes.draw(device(), box, 0xFF40E060, false);
  EXPECT_TRUE(testing_support::matchesGolden(backBuffer(), boxGoldenPath("box_wire.png"),
                                             kBoxGoldenTolerance, false));
}

}  // namespace
}  // namespace objekt_test
