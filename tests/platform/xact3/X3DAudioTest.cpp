/*
 * Checks the 3D placement of sounds: XACT3DCalculate turns the positions of listener and emitter
 * into a matrix of channel gains in dsp_, and XACT3DApply puts that matrix on a cue. The fixture
 * sets both facing along +z with the listener at the origin, so a test only moves the emitter.
 */
#include <cmath>

#include <tests/platform/xact3/SoundFixture.h>

namespace {

using xact3_test::EngineTest;
using xact3_test::kRamp;
using xact3_test::level;

class X3DAudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startStandard();
    ASSERT_EQ(XACT3DInitialize(engine_, handle_), S_OK);
    listener_.OrientFront = {0, 0, 1};
    listener_.OrientTop = {0, 1, 0};
    emitter_.OrientFront = {0, 0, 1};
    emitter_.OrientTop = {0, 1, 0};
    emitter_.ChannelCount = 2;
    emitter_.ChannelRadius = 1;
    emitter_.CurveDistanceScaler = 1;
    emitter_.DopplerScaler = 1;
    // The results land in matrix_, four floats for two source and two output channels.
    dsp_.pMatrixCoefficients = matrix_;
    dsp_.SrcChannelCount = 2;
    dsp_.DstChannelCount = 2;
  }

  X3DAUDIO_HANDLE handle_{};
  X3DAUDIO_LISTENER listener_{};
  X3DAUDIO_EMITTER emitter_{};
  X3DAUDIO_DSP_SETTINGS dsp_{};
  float matrix_[16] = {};
};

// Up to distance 1, the CurveDistanceScaler, the level is full; beyond it falls as 1 / distance,
// so 4 gives a quarter. Straight ahead both sides get sqrt(0.5), whose squares add up to 1.
TEST_F(X3DAudioTest, DistanceAttenuatesAndDirectionPans) {
  const float kSqrtHalf = std::sqrt(0.5f);
  const struct {
    const char* where;
    X3DAUDIO_VECTOR position;
    float left;  // summed over the two source rows
    float right;
  } cases[] = {
      {"on the listener", {0, 0, 0}, kSqrtHalf, kSqrtHalf},
      {"ahead, near", {0, 0, 0.5f}, kSqrtHalf, kSqrtHalf},
      {"ahead, at 4", {0, 0, 4}, kSqrtHalf / 4, kSqrtHalf / 4},
      {"right", {2, 0, 0}, 0, 0.5f},
      {"left", {-1, 0, 0}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    emitter_.Position = c.position;
    ASSERT_EQ(XACT3DCalculate(handle_, &listener_, &emitter_, &dsp_), S_OK);
    EXPECT_NEAR(matrix_[0] + matrix_[2], c.left, 1e-6f);
    EXPECT_NEAR(matrix_[1] + matrix_[3], c.right, 1e-6f);
    // The height is left out because y is 0 in every case.
    const float distance = std::sqrt(c.position.x * c.position.x + c.position.z * c.position.z);
    EXPECT_NEAR(dsp_.EmitterToListenerDistance, distance, 1e-6f);
    EXPECT_EQ(dsp_.DopplerFactor, 1.0f);
  }
}

TEST_F(X3DAudioTest, ApplyPlacesAMonoCue) {
  IXACT3Cue* cue = nullptr;
  ASSERT_EQ(sounds_->Prepare(sounds_->GetCueIndex("Ramp"), 0, 0, &cue), S_OK);
  emitter_.Position = {3, 0, 0};  // right, at distance 3
  ASSERT_EQ(XACT3DCalculate(handle_, &listener_, &emitter_, &dsp_), S_OK);
  ASSERT_EQ(XACT3DApply(&dsp_, cue), S_OK);
  // Played only after the matrix is applied, so the first frame is already placed. Its 1000 /
  // 32768 is divided by the distance 3, giving about 0.0102 on the right.
  cue->Play();
  const std::vector<float> out = pull(1);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);
  EXPECT_NEAR(out[1], level(kRamp[0]) / 3, 1e-6f);
}

TEST_F(X3DAudioTest, BadArgumentsAreRefused) {
  X3DAUDIO_HANDLE blank{};
  EXPECT_EQ(XACT3DInitialize(nullptr, blank), E_INVALIDARG);
  EXPECT_EQ(XACT3DCalculate(blank, &listener_, &emitter_, &dsp_), E_INVALIDARG);
  EXPECT_EQ(XACT3DCalculate(handle_, nullptr, &emitter_, &dsp_), E_INVALIDARG);
  dsp_.DstChannelCount = 9;
  EXPECT_EQ(XACT3DCalculate(handle_, &listener_, &emitter_, &dsp_), E_INVALIDARG);
  // Put back so that the next call has just one bad argument.
  dsp_.DstChannelCount = 2;
  emitter_.CurveDistanceScaler = 0;
  EXPECT_EQ(XACT3DCalculate(handle_, &listener_, &emitter_, &dsp_), E_INVALIDARG);
  EXPECT_EQ(XACT3DApply(&dsp_, nullptr), E_INVALIDARG);
}

}  // namespace
