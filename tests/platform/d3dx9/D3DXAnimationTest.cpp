// Keyframed animation sets, the animation controller and frame hierarchies:
// poses between keys, playback kinds, blending of tracks, clones, and the
// outputs a frame hierarchy registers.

#include <cmath>
#include <cstring>
#include <vector>

#include <platform/d3dx9/D3DXAnimation.h>
#include <platform/d3dx9/D3DXFrame.h>
#include <tests/platform/d3dx9/MathTestSupport.h>

namespace {

using math_test::expectNear;
using math_test::kPi;

// A set at 10 ticks per second: "arm" moves from x 0 (tick 0) to x 10 (tick
// 20), turns from no rotation to 90 degrees about y, and scales 1 to 3.
ID3DXKeyframedAnimationSet* makeArmSet(D3DXPLAYBACK_TYPE playback) {
  // The caller receives the reference and must release it. The checks here are EXPECT because
  // gtest's ASSERT macros cannot be used in a function that returns a value.
  ID3DXKeyframedAnimationSet* set = nullptr;
  EXPECT_EQ(D3DXCreateKeyframedAnimationSet("swing", 10.0, playback, 2, 0, nullptr, &set), D3D_OK);
  const D3DXKEY_VECTOR3 moves[] = {{0.0f, {0, 0, 0}}, {20.0f, {10, 0, 0}}};
  const D3DXKEY_VECTOR3 scales[] = {{0.0f, {1, 1, 1}}, {20.0f, {3, 3, 3}}};
  // The end key is built by the library from axis and angle, so the 90 degree turn is not typed in
  // as rounded numbers.
  D3DXQUATERNION quarter;
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXQuaternionRotationAxis(&quarter, &up, kPi / 2);
  const D3DXKEY_QUATERNION turns[] = {{0.0f, {0, 0, 0, 1}}, {20.0f, quarter}};
  EXPECT_EQ(set->RegisterAnimationSRTKeys("arm", 2, 2, 2, scales, turns, moves, nullptr), D3D_OK);
  return set;
}

TEST(D3DXAnimation, SetsInterpolateBetweenKeysAndHoldTheEnds) {
  ID3DXKeyframedAnimationSet* set = makeArmSet(D3DXPLAY_LOOP);
  // The period is the last key's tick divided by the rate: 20 / 10 gives 2 seconds.
  EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
  struct Case {
    double seconds;
    // Times are in seconds and keys in ticks: 0.5 s is tick 5, a quarter of the way, giving x 2.5,
    // scale 1.5 and an eighth of pi. The rows at 7.0 and -1.0 hold the end keys although the set
    // loops, so GetSRT does not wrap its time; that is left to GetPeriodicPosition, tested next.
    float x, scale, angle;  // angle about y, radians
  } cases[] = {{0.0, 0, 1, 0},        {1.0, 5, 2, kPi / 4},  {0.5, 2.5f, 1.5f, kPi / 8},
               {2.0, 10, 3, kPi / 2}, {7.0, 10, 3, kPi / 2}, {-1.0, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    D3DXVECTOR3 scale, move;
    D3DXQUATERNION turn;
    ASSERT_EQ(set->GetSRT(c.seconds, 0, &scale, &turn, &move), D3D_OK);
    expectNear(move, D3DXVECTOR3(c.x, 0, 0));
    expectNear(scale, D3DXVECTOR3(c.scale, c.scale, c.scale));
    // A unit quaternion holds the sine and cosine of half the angle, hence the division by 2.
    expectNear(turn, D3DXQUATERNION(0, std::sin(c.angle / 2), 0, std::cos(c.angle / 2)));
  }
  set->Release();
}

TEST(D3DXAnimation, PlaybackKindsMapPositionsIntoThePeriod) {
  struct Case {
    D3DXPLAYBACK_TYPE playback;
    // With a period of 2, looping wraps negative positions upwards (-0.5 becomes 1.5) and playing
    // once clamps to 0 and 2. Ping-pong repeats every 4 and runs backwards in the second half, so
    // 2.5 becomes 4 - 2.5 = 1.5 and 4.5 becomes 0.5.
    double position, expected;
  } cases[] = {{D3DXPLAY_LOOP, 0.5, 0.5},     {D3DXPLAY_LOOP, 2.5, 0.5},
               {D3DXPLAY_LOOP, -0.5, 1.5},    {D3DXPLAY_ONCE, 2.5, 2.0},
               {D3DXPLAY_ONCE, -1.0, 0.0},    {D3DXPLAY_PINGPONG, 2.5, 1.5},
               {D3DXPLAY_PINGPONG, 4.5, 0.5}, {D3DXPLAY_PINGPONG, 1.0, 1.0}};
  for (const Case& c : cases) {
    ID3DXKeyframedAnimationSet* set = makeArmSet(c.playback);
    EXPECT_NEAR(set->GetPeriodicPosition(c.position), c.expected, 1e-9)
        << c.playback << " at " << c.position;
    set->Release();
  }
}

TEST(D3DXAnimation, SetsRefuseBrokenKeys) {
  ID3DXKeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(D3DXCreateKeyframedAnimationSet("s", 30.0, D3DXPLAY_LOOP, 2, 0, nullptr, &set), D3D_OK);
  const D3DXKEY_VECTOR3 unsorted[] = {{5.0f, {0, 0, 0}}, {1.0f, {1, 0, 0}}};
  const D3DXKEY_VECTOR3 notFinite[] = {{0.0f, {NAN, 0, 0}}};
  const D3DXKEY_VECTOR3 good[] = {{0.0f, {1, 0, 0}}};
  // The set has room for two animations. These three refusals must not use any of it up: "a" and
  // "b" still fit afterwards, and only "c" finds the set full.
  EXPECT_EQ(set->RegisterAnimationSRTKeys("a", 0, 0, 2, nullptr, nullptr, unsorted, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("a", 0, 0, 1, nullptr, nullptr, notFinite, nullptr),
            D3DERR_INVALIDCALL);
  // Three keys are announced but no key array is given.
  EXPECT_EQ(set->RegisterAnimationSRTKeys("a", 0, 0, 3, nullptr, nullptr, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("a", 0, 0, 1, nullptr, nullptr, good, nullptr), D3D_OK);
  // The same keys were accepted a line earlier, so it is the name already being taken that is
  // refused.
  EXPECT_EQ(set->RegisterAnimationSRTKeys("a", 0, 0, 1, nullptr, nullptr, good, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("b", 0, 0, 1, nullptr, nullptr, good, nullptr), D3D_OK);
  EXPECT_EQ(set->RegisterAnimationSRTKeys("c", 0, 0, 1, nullptr, nullptr, good, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(set->GetNumAnimations(), 2u);
  set->Release();
  // A rate of zero ticks per second would leave no way to turn key times into seconds.
  EXPECT_EQ(D3DXCreateKeyframedAnimationSet("s", 0.0, D3DXPLAY_LOOP, 1, 0, nullptr, &set),
            D3DERR_INVALIDCALL);
}

// Gives each test a controller that already plays the arm set on track 0 and writes its pose into
// the arm matrix. The controller is handed the address of arm, so the matrix has to live as long
// as anything that may still advance, clones included.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set = makeArmSet(D3DXPLAY_LOOP);
    // Room for 4 outputs, 2 sets, 10 tracks and no events. Tests below rely on the 10: track index
    // 10 is the first invalid one.
    ASSERT_EQ(D3DXCreateAnimationController(4, 2, 10, 0, &controller), D3D_OK);
    ASSERT_EQ(controller->RegisterAnimationOutput("arm", &arm, nullptr, nullptr, nullptr), D3D_OK);
    // The set must be registered before a track is given it, because SetTrackAnimationSet refuses
    // sets the controller does not know.
    ASSERT_EQ(controller->RegisterAnimationSet(set), D3D_OK);
    ASSERT_EQ(controller->SetTrackAnimationSet(0, set), D3D_OK);
  }
  void TearDown() override {
    controller->Release();
    set->Release();
  }

  ID3DXKeyframedAnimationSet* set = nullptr;
  ID3DXAnimationController* controller = nullptr;
  D3DXMATRIX arm{};
};

TEST_F(ControllerTest, AdvanceTimeWritesThePoseAsScaleRotationTranslation) {
  ASSERT_EQ(controller->AdvanceTime(1.0, nullptr), D3D_OK);
  // Scale 2, a turn of 45 degrees about y, then x 5.
  const float c = 2 * std::cos(kPi / 4), s = 2 * std::sin(kPi / 4);
  // Vectors are rows here: scale times rotation fills the upper 3x3 and the translation sits in
  // the last row, so x is _41. The turn about y leaves the middle 2 of the y scale alone.
  expectNear(arm, D3DXMATRIX(c, 0, -s, 0, 0, 2, 0, 0, s, 0, c, 0, 5, 0, 0, 1));
  EXPECT_DOUBLE_EQ(controller->GetTime(), 1.0);
  D3DXTRACK_DESC desc{};
  ASSERT_EQ(controller->GetTrackDesc(0, &desc), D3D_OK);
  EXPECT_DOUBLE_EQ(desc.Position, 1.0);
  EXPECT_TRUE(desc.Enable);
}

TEST_F(ControllerTest, TracksMoveByTheirSpeedAndBlendByWeight) {
  // Weights are relative to their sum. Equal weights of 1 give the mean (2.5 + 7.5) / 2 = 5 rather
  // than a sum of 10, and 3 to 1 gives (3 * 2.5 + 7.5) / 4 = 3.75.
  struct Case {
    float speed0, weight0;
    BOOL enable1;
    double position1;
    float weight1;
    float expectedX;
  } cases[] = {
      {2.0f, 1.0f, FALSE, 0.0, 1.0f, 5.0f},  // track 0 alone, at 2 x 0.5 s
      {1.0f, 1.0f, TRUE, 1.5, 1.0f, 5.0f},   // x 2.5 and 7.5 at equal weights
      {1.0f, 3.0f, TRUE, 1.5, 1.0f, 3.75f},  // three parts 2.5, one part 7.5
      {1.0f, 0.0f, TRUE, 1.5, 0.0f, -1.0f},  // no weight: the output keeps -1
  };
  for (const Case& c : cases) {
    // The x of -1 is a value no blend of these poses can produce, so it shows whether AdvanceTime
    // wrote the matrix at all. The controller is shared by all rows, which is why the track
    // settings are put back each time too.
    arm = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1);
    controller->SetTrackPosition(0, 0.0);
    controller->SetTrackSpeed(0, c.speed0);
    controller->SetTrackWeight(0, c.weight0);
    controller->SetTrackAnimationSet(1, set);
    controller->SetTrackEnable(1, c.enable1);
    // position1 is where track 1 should stand after the step. The step of 0.5 s is taken off
    // beforehand: 1.5 starts at 1.0 and ends at x 7.5.
    controller->SetTrackPosition(1, c.position1 - 0.5);
    controller->SetTrackWeight(1, c.weight1);
    ASSERT_EQ(controller->AdvanceTime(0.5, nullptr), D3D_OK);
    EXPECT_NEAR(arm._41, c.expectedX, 1e-5f) << c.expectedX;
  }
}

TEST_F(ControllerTest, ClonesStartFromTheStateAndGoTheirOwnWay) {
  controller->AdvanceTime(0.5, nullptr);
  ID3DXAnimationController* clone = nullptr;
  EXPECT_EQ(controller->CloneAnimationController(1, 1, 10, 0, &clone), D3D_OK);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetMaxNumTracks(), 10u);
  ID3DXAnimationSet* onTrack = nullptr;
  ASSERT_EQ(clone->GetTrackAnimationSet(0, &onTrack), D3D_OK);
  // The clone plays the very same set object rather than a copy, and as the check of arm below
  // shows, it also writes to the same registered matrix. Only its time and track positions are
  // separate.
  EXPECT_EQ(onTrack, static_cast<ID3DXAnimationSet*>(set));
  EXPECT_STREQ(onTrack->GetName(), "swing");
  onTrack->Release();

  clone->AdvanceTime(1.0, nullptr);  // the clone is at 1.5 s: x 7.5
  EXPECT_NEAR(arm._41, 7.5f, 1e-5f);
  D3DXTRACK_DESC original{};
  controller->GetTrackDesc(0, &original);
  EXPECT_DOUBLE_EQ(original.Position, 0.5);
  clone->Release();

  ID3DXAnimationController* tooSmall = nullptr;
  // No room for outputs and a single track cannot hold the registered arm output and the ten
  // tracks, so the clone is refused and the pointer stays null.
  EXPECT_EQ(controller->CloneAnimationController(0, 1, 1, 0, &tooSmall), D3DERR_INVALIDCALL);
  EXPECT_EQ(tooSmall, nullptr);
}

TEST_F(ControllerTest, TracksTakeOnlyRegisteredSets) {
  ID3DXKeyframedAnimationSet* stranger = makeArmSet(D3DXPLAY_ONCE);
  EXPECT_EQ(controller->SetTrackAnimationSet(1, stranger), D3DERR_INVALIDCALL);
  EXPECT_EQ(controller->SetTrackAnimationSet(10, set), D3DERR_INVALIDCALL);
  ASSERT_EQ(controller->UnregisterAnimationSet(set), D3D_OK);
  // Starts non-null so that the null below must have been written. Unregistering a set also takes
  // it off the tracks playing it, and reading such an empty track still succeeds.
  ID3DXAnimationSet* onTrack = set;
  EXPECT_EQ(controller->GetTrackAnimationSet(0, &onTrack), D3D_OK);
  EXPECT_EQ(onTrack, nullptr);
  stranger->Release();
  controller->RegisterAnimationSet(set);  // for TearDown's balance
}

TEST(D3DXFrame, HierarchiesAreSearchedAndRegisteredDepthFirst) {
  char rootName[] = "root", legName[] = "leg", footName[] = "foot", armName[] = "arm";
  // The last two members are the sibling and the first child. The tree becomes root with the
  // children leg, unnamed and arm, and foot under leg. arm can only be reached through unnamed, so
  // a walk that stopped at a frame without a name would miss it.
  D3DXFRAME foot{footName, {}, nullptr, nullptr, nullptr};
  D3DXFRAME unnamed{nullptr, {}, nullptr, nullptr, nullptr};
  D3DXFRAME leg{legName, {}, nullptr, &unnamed, &foot};
  D3DXFRAME arm{armName, {}, nullptr, nullptr, nullptr};
  unnamed.pFrameSibling = &arm;
  D3DXFRAME root{rootName, {}, nullptr, nullptr, &leg};

  EXPECT_EQ(D3DXFrameFind(&root, "foot"), &foot);
  EXPECT_EQ(D3DXFrameFind(&root, "arm"), &arm);
  EXPECT_EQ(D3DXFrameFind(&root, "hand"), nullptr);
  EXPECT_EQ(D3DXFrameFind(nullptr, "arm"), nullptr);
  // root, leg, foot and arm count; the frame without a name does not.
  EXPECT_EQ(D3DXFrameNumNamedMatrices(&root), 4u);

  ID3DXKeyframedAnimationSet* set = makeArmSet(D3DXPLAY_LOOP);
  ID3DXAnimationController* controller = nullptr;
  // Four outputs are exactly enough for the four named frames; the controller with room for three
  // further down is refused.
  ASSERT_EQ(D3DXCreateAnimationController(4, 1, 1, 0, &controller), D3D_OK);
  // Each named frame's own matrix becomes an output under the frame's name, which is how the "arm"
  // animation finds its way into arm.TransformationMatrix.
  ASSERT_EQ(D3DXFrameRegisterNamedMatrices(&root, controller), D3D_OK);
  controller->RegisterAnimationSet(set);
  controller->SetTrackAnimationSet(0, set);
  controller->AdvanceTime(1.0, nullptr);
  EXPECT_FLOAT_EQ(arm.TransformationMatrix._41, 5.0f);
  EXPECT_FLOAT_EQ(foot.TransformationMatrix._41, 0.0f);  // not animated: untouched

  ID3DXAnimationController* small = nullptr;
  ASSERT_EQ(D3DXCreateAnimationController(3, 1, 1, 0, &small), D3D_OK);
  EXPECT_EQ(D3DXFrameRegisterNamedMatrices(&root, small), D3DERR_INVALIDCALL);
  small->Release();
  controller->Release();
  set->Release();
}

}  // namespace
