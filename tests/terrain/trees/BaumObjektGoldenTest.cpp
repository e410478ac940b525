// A grove of the three kinds of trees in the wind, drawn by the "Trees"
// routine at two times of the wind clock: the same pixels on one thread
// and on four.

#include <tests/support/GoldenImage.h>
#include <tests/support/ThreadCounts.h>
#include <tests/terrain/trees/TreeTestSupport.h>

namespace tree_test {
namespace {

// X and Y agree between WIND_MIN and WIND_MAX, so the ranges differ only in PHASE and AMPLITUDE.
// The golden pictures depend on these numbers, so a change here calls for new pictures.
const wchar_t kGrove[] =
    L"<BAUM_TYP TEXTUR=\"Birke\"><MIN_SIZE X=\"2\" Y=\"4\" Z=\"2\"/><MAX_SIZE X=\"2.5\" Y=\"5\" "
    L"Z=\"2.5\"/><WIND_MIN X=\"1\" Y=\"0.3\" PHASE=\"0\" AMPLITUDE=\"0.3\"/>"
    L"<WIND_MAX X=\"1\" Y=\"0.3\" PHASE=\"6\" AMPLITUDE=\"0.35\"/></BAUM_TYP>"
    L"<BAUM_TYP TEXTUR=\"Kiefer\"><MIN_SIZE X=\"1.5\" Y=\"5\" Z=\"1.5\"/><MAX_SIZE X=\"2\" "
    L"Y=\"6\" Z=\"2\"/><WIND_MIN X=\"1\" Y=\"0.3\" PHASE=\"0\" AMPLITUDE=\"0.1\"/>"
    L"<WIND_MAX X=\"1\" Y=\"0.3\" PHASE=\"6\" AMPLITUDE=\"0.2\"/></BAUM_TYP>"
    L"<BAUM_TYP TEXTUR=\"Eiche\"><MIN_SIZE X=\"3\" Y=\"3.5\" Z=\"3\"/><MAX_SIZE X=\"3.5\" Y=\"4\" "
    L"Z=\"3.5\"/><WIND_MIN X=\"1\" Y=\"0.3\" PHASE=\"0\" AMPLITUDE=\"0.15\"/>"
    L"<WIND_MAX X=\"1\" Y=\"0.3\" PHASE=\"6\" AMPLITUDE=\"0.25\"/></BAUM_TYP>";

class TreeGoldenTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // The name must match TERRAINNAME in the tests below, since without a terrain no tree is
    // placed.
    manager->addObject(new SlopeTerrain(L"Hain", 12.0f, 0.0f), true);
  }

  testing_support::Picture picture(Zelvo::BaumObjekt& object) {
    auto eye = farCamera(D3DXVECTOR3(4.5f, 3.0f, -3.5f), D3DXVECTOR3(4.5f, 2.2f, 5.0f));
    // The colour is the background that the covered lambda below compares with, so both must
    // change together. Clearing the depth as well keeps one picture from hiding parts of the next.
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF9CC3E0, 1.0f, 0);
    // The far distance is worked out per cell from this eye, so it has to be brought up to date
    // before the draw.
    object.updateCameraDistance(eye.get(), nullptr);
    draw(object, *eye);
    return backBuffer();
  }
};

TEST_F(TreeGoldenTest, AGroveSwaysWithTheWindClock) {
  auto object =
      trees(LR"(TERRAINNAME="Hain" MAXANZAHL="16" FADING="0")", kGrove, LR"(EFFECT="TreeFx")");
  // Without RANDOM the trees stand in a square grid, and 16 fills one of 4 by 4 exactly.
  ASSERT_EQ(object->getAllTrees().size(), 16u);
  const auto still = testing_support::onOneAndFourThreads([&] { return picture(*object); });
  EXPECT_EQ(still.first.pixels, still.second.pixels) << "the same on one thread and on four";
  EXPECT_TRUE(
      testing_support::matchesGolden(still.first, ZELVO_TEST_DATA "/grove_wind_0.png", 2, false));
  // The clock adds up its steps from 0, so this one step brings it to the 1.6 of the second
  // picture's name.
  object->advanceWindClock(1.6f);
  const testing_support::Picture swayed = picture(*object);
  EXPECT_NE(swayed.pixels, still.first.pixels) << "the wind moved the crowns";
  EXPECT_TRUE(
      testing_support::matchesGolden(swayed, ZELVO_TEST_DATA "/grove_wind_1.6.png", 2, false));
}

// With scale fading the trees shrink towards the far end of the far
// distance: fewer pixels show trees, yet the near trees stay.
TEST_F(TreeGoldenTest, ScaleFadingShrinksTheFarTreesAway) {
  const auto covered = [](const testing_support::Picture& picture) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // The mask drops the alpha byte, so only the colour decides whether a pixel still shows
        // the background.
        count += (picture.at(x, y) & 0xFFFFFF) != 0x9CC3E0 ? 1 : 0;
      }
    }
    return count;
  };
  auto whole = trees(LR"(TERRAINNAME="Hain" MAXANZAHL="16" FADING="0")", kGrove,
                     LR"(EFFECT="TreeFx" FAR_DIST="1 0 0 7 9")");
  // Both groves share the same far distance and differ only in the second number of FADING, which
  // turns scale fading on.
  auto shrinking = trees(LR"(TERRAINNAME="Hain" MAXANZAHL="16" FADING="0 1")", kGrove,
                         LR"(EFFECT="TreeFx" FAR_DIST="1 0 0 7 9")");
  const testing_support::Picture all = picture(*whole);
  const testing_support::Picture faded = picture(*shrinking);
  EXPECT_LT(covered(faded), covered(all));
  EXPECT_GT(covered(faded), 0) << "the near trees stay";
}

}  // namespace
}  // namespace tree_test
