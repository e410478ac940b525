// Sprite placements blended over time, as level objects move, grow and turn.

#include <gtest/gtest.h>

#include <core/Interpolation.h>
#include <graphics/BaseSprite.h>

namespace {

using Rect = Zelvo::BaseSprite::SpriteDrawRect;
using Placement = Zelvo::Interpolation<Rect, float>;

// Drives one sprite placement from start to end in two steps and compares all its fields on the
// way. EndCounter listens to the end signal, so the test can tell that the end is reported once
// and not again by later updates.
struct EndCounter : sigslot::has_slots<> {
  void onEnd(Placement&) { ++ends; }
  int ends = 0;
};

void expectPlacement(const Rect& r, D3DXVECTOR2 position, D3DXVECTOR2 size, float rotation,
                     D3DXVECTOR2 centre, DWORD params) {
  EXPECT_EQ(r.position, position);
  EXPECT_EQ(r.size, size);
  EXPECT_FLOAT_EQ(r.rotation, rotation);
  EXPECT_EQ(r.rotationCenter, centre);
  EXPECT_EQ(r.params, params);
}

TEST(PlacementInterpolation, BlendsEveryFieldAndTakesTheTargetsParameters) {
  const Rect from({0, 0}, {10, 10}, 0, {0, 0}, 0);
  const Rect to({100, 50}, {20, 30}, 90, {0.5f, 0.5f}, Rect::RELATIV | Rect::FROM_SCREEN);
  Placement placement(from);
  EndCounter counter;
  placement.atEnd.connect(&counter, &EndCounter::onEnd);
  // At progress 0 the fields are those of the start, but the parameters are flags that cannot be
  // blended and are the target's at once.
  placement.set(from, to, 0.0f);
  expectPlacement(placement.current, {0, 0}, {10, 10}, 0, {0, 0}, 3);

  placement.enabled = true;
  placement.speed = 2.0f;
  // 0.25 at speed 2 makes 0.5, half of the way. The next equal step reaches the end.
  EXPECT_EQ(placement.update(0.25f), 1);
  expectPlacement(placement.current, {50, 25}, {15, 20}, 45, {0.25f, 0.25f}, 3);
  EXPECT_EQ(counter.ends, 0);

  EXPECT_EQ(placement.update(0.25f), 3);
  expectPlacement(placement.current, {100, 50}, {20, 30}, 90, {0.5f, 0.5f}, 3);
  EXPECT_EQ(counter.ends, 1);
  EXPECT_EQ(placement.update(0.25f), 0);  // held at the end, silent
  EXPECT_EQ(counter.ends, 1);
}

}  // namespace
