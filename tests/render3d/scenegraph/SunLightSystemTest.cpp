/*
 * Feeds a time of day to the sun through setTime, a console command or an XML node, then compares
 * phase, progress, colour weight, direction and colours with numbers worked out by hand. The time
 * is a fraction of the day that falls into one of four phases (0 night, 1 morning, 2 noon, 3
 * evening), and the light is blended from that phase's values towards the next one's. Tests that
 * load phases call setTime or update before they read the light, because load sets the time with
 * the older phases. The later tests follow the light outwards to cloud objects, cube textures and
 * a scene graph's object list, with reference counts showing who holds what.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <core/TypedConsoleCommand.h>
#include <graphics/D3DInterface.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SunLightSystem.h>
#include <render3d/view/CloudLayer.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

constexpr float kSunTolerance = 1e-5f;
const float kInvSqrt2 = 1.0f / std::sqrt(2.0f);
const float kInvSqrt3 = 1.0f / std::sqrt(3.0f);

// A sky object that keeps the cloud values it is given.
class TestSun : public RecordingObjekt<Zelvo::BaseObjekt>, public Zelvo::CloudLayer {
 public:
  explicit TestSun(CallLog& log) : RecordingObjekt<Zelvo::BaseObjekt>(L"Sky", log, {}) {}
  void setCloudColor(float red, float green, float blue, float alpha) override {
    cloudColor = D3DXCOLOR(red, green, blue, alpha);
  }
  void setCloudDensityOffset(float first, float second) override {
    cloudDensity = D3DXVECTOR2(first, second);
  }
  void setCloudSpeed(float speed) override { cloudSpeed = speed; }

  // The start values of -1 lie outside what the tests expect, so a value that was never delivered
  // can't pass for a real one, such as the speed 0 expected at noon.
  D3DXCOLOR cloudColor{-1.0f, -1.0f, -1.0f, -1.0f};
  D3DXVECTOR2 cloudDensity{-1.0f, -1.0f};
  float cloudSpeed = -1.0f;
};

void expectSunVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kSunTolerance);
  EXPECT_NEAR(actual.y, expected.y, kSunTolerance);
  EXPECT_NEAR(actual.z, expected.z, kSunTolerance);
}

void expectSunColor(const D3DXCOLOR& actual, const D3DXCOLOR& expected) {
  EXPECT_NEAR(actual.r, expected.r, kSunTolerance);
  EXPECT_NEAR(actual.g, expected.g, kSunTolerance);
  EXPECT_NEAR(actual.b, expected.b, kSunTolerance);
  EXPECT_NEAR(actual.a, expected.a, kSunTolerance);
}

// True if the three direction parts, the eight colour parts and the intensity are finite. One NaN
// or infinity from a division by an empty day or phase is enough to fail it.
bool isSunLightFinite(const Zelvo::SunLightSystem& sun) {
  const D3DXVECTOR3& d = sun.getLightDirection();
  const D3DXCOLOR& c = sun.getDiffuseColor();
  const D3DXCOLOR& a = sun.getAmbientColor();
  for (float v : {d.x, d.y, d.z, c.r, c.g, c.b, c.a, a.r, a.g, a.b, a.a, sun.getIntensity()}) {
    if (!std::isfinite(v)) {
      return false;
    }
  }
  return true;
}

// Sends a line to the sun as the console would and returns the answer left in that same line
// object. The flag starts false, so the expectation proves that the sun recognised the command; a
// command with too few arguments counts as recognised too and answers with its usage text.
std::wstring runSunCommand(Zelvo::SunLightSystem& sun, const std::wstring& text) {
  Zelvo::TypedConsoleCommand line(text);
  bool known = false;
  sun.onExecute(line, known);
  EXPECT_TRUE(known) << "not a command of the sun";
  return line.getAnswer();
}

using SunLightSystemTest = PipelineTest;

// The default day of 60 seconds, hour by hour through the four phases. The
// values are worked out by hand from the phase table: direction blended
// linearly and normalised, colours by the weight t^4 (night, noon) or
// 1 - (1 - t)^4 (morning, evening).
TEST_F(SunLightSystemTest, DayCycleFollowsThePhaseTable) {
  struct Case {
    int hour, minute, second;
    int phase;
    // Progress is the linear position t within the phase and steers the direction; weight is the
    // curved value made from it and steers the colours.
    double progress, weight;
    D3DXVECTOR3 direction;
    D3DXCOLOR diffuse, ambient;
  };
  const float morningG = 213.0f / 255.0f, morningB = 112.0f / 255.0f;
  const float noonG = 242.0f / 255.0f, noonB = 199.0f / 255.0f;
  const float eveningGB = 97.0f / 255.0f;
  // At 03:00, t is 10800 / 21600 = 0.5 and the weight 0.5^4 = 0.0625, so red is 0.0625 and ambient
  // 0.4 * 0.0625 = 0.025. At 21:00 the weight is 1 - 0.5^4 = 0.9375 on the way to black, which
  // leaves the same 0.0625 of red. The last row wraps hour, minute and second each on its own,
  // without a carry: 25 gives 1, -1 gives 59 and 70 gives 10, hence 3600 + 3540 + 10 = 7150
  // seconds. With a carry it would be 3610.
  const Case cases[] = {
      {0, 0, 0, 0, 0.0, 0.0, {0, -1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}},
      {3,
       0,
       0,
       0,
       0.5,
       0.0625,
       {-kInvSqrt3, -kInvSqrt3, -kInvSqrt3},
       {0.0625f, morningG * 0.0625f, morningB * 0.0625f, 1},
       {0.025f, 0.025f, 0.025f, 1}},
      // The boundary belongs to the earlier phase.
      {6,
       0,
       0,
       0,
       1.0,
       1.0,
       {-kInvSqrt2, 0, -kInvSqrt2},
       {1, morningG, morningB, 1},
       {0.4f, 0.4f, 0.4f, 1}},
      {9,
       0,
       0,
       1,
       0.5,
       0.9375,
       {-kInvSqrt3, kInvSqrt3, -kInvSqrt3},
       {1, (213.0f + 29.0f * 0.9375f) / 255.0f, (112.0f + 87.0f * 0.9375f) / 255.0f, 1},
       {0.4f, 0.4f, 0.4f, 1}},
      {12, 0, 0, 1, 1.0, 1.0, {0, 1, 0}, {1, noonG, noonB, 1}, {0.4f, 0.4f, 0.4f, 1}},
      {15,
       0,
       0,
       2,
       0.5,
       0.0625,
       {kInvSqrt3, kInvSqrt3, kInvSqrt3},
       {1, (242.0f - 145.0f * 0.0625f) / 255.0f, (199.0f - 102.0f * 0.0625f) / 255.0f, 1},
       {0.4f, 0.4f, 0.4f, 1}},
      {18,
       0,
       0,
       2,
       1.0,
       1.0,
       {kInvSqrt2, 0, kInvSqrt2},
       {1, eveningGB, eveningGB, 1},
       {0.4f, 0.4f, 0.4f, 1}},
      {21,
       0,
       0,
       3,
       0.5,
       0.9375,
       {kInvSqrt3, -kInvSqrt3, kInvSqrt3},
       {0.0625f, eveningGB * 0.0625f, eveningGB * 0.0625f, 1},
       {0.025f, 0.025f, 0.025f, 1}},
      // Out-of-range values wrap: 25:-1:70 is 01:59:10, t = 7150 / 21600.
      {25,
       -1,
       70,
       0,
       7150.0 / 21600.0,
       std::pow(7150.0 / 21600.0, 4.0),
       {-7150.0f / 21600.0f, -(1.0f - 7150.0f / 21600.0f), -7150.0f / 21600.0f},
       {0, 0, 0, 1},
       {0, 0, 0, 1}},
  };
  Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
    // No update() follows: setTime alone has to renew phase, weights and light before the getters
    // are read.
    sun.setTime(c.hour, c.minute, c.second);
    EXPECT_EQ(sun.getPhase(), c.phase);
    EXPECT_NEAR(sun.getPhaseProgress(), c.progress, 1e-12);
    EXPECT_NEAR(sun.getColorBlend(), c.weight, 1e-12);
    // Normalising writes into its target and the case is const, so it works on a copy. The wrapped
    // row needs this, as its direction is given as the plain linear blend.
    D3DXVECTOR3 direction = c.direction;
    D3DXVec3Normalize(&direction, &direction);
    expectSunVector(sun.getLightDirection(), direction);
    // The colours of the wrapped row are only fillers; that row checks phase, weights and
    // direction.
    if (c.hour != 25) {
      expectSunColor(sun.getDiffuseColor(), c.diffuse);
      expectSunColor(sun.getAmbientColor(), c.ambient);
    }
  }
  // One second after six in the evening is the evening.
  sun.setTime(18, 0, 1);
  EXPECT_EQ(sun.getPhase(), Zelvo::SunLightSystem::kEvening);
}

TEST_F(SunLightSystemTest, StartsAtMidnightAndSignalsEveryChange) {
  Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
  EXPECT_EQ(sun.getTime(), 0.0);
  EXPECT_EQ(sun.getDayDuration(), 60.0);
  expectSunVector(sun.getLightDirection(), {0, -1, 0});
  int changes = 0;
  // The has_slots base disconnects the counter when it is destroyed. It is declared after the sun
  // and so goes first, which leaves the signal no dangling receiver.
  struct Counter : sigslot::has_slots<sigslot::single_threaded> {
    int* count;
    void onChanged() { ++*count; }
  } counter;
  // The pointer has no initial value, so it must be set before the first signal can arrive.
  counter.count = &changes;
  sun.changed.connect(&counter, &decltype(counter)::onChanged);
  sun.setTime(12, 0, 0);
  sun.setDayDuration(30.0);
  sun.update();
  // One signal each from setTime, setDayDuration and update; the constructor's own work came
  // before the connection and isn't counted.
  EXPECT_EQ(changes, 3);
}

TEST_F(SunLightSystemTest, ConsoleCommandsAnswerWithTheirTexts) {
  struct Case {
    const wchar_t* line;
    const wchar_t* answer;
    // Seconds of the sun's own day, not of a real one: 7:05:00 is second 25500 of 86400, so a day
    // of 60 seconds stands at 60 * 25500 / 86400.
    double time;  // afterwards
    double dayDuration;
  };
  // The rows share one sun, so their order matters: a refused or incomplete command must leave
  // what the row before it set. Changing the length scales the time, 30 of 60 seconds becoming 60
  // of 120 and then 0.25 of 0.5. The answers repeat the numbers as typed, not as wrapped.
  const Case cases[] = {
      {L"SUN_SetTime 7 5 0", L"Tageszeit geändert auf:7:5:0", 60.0 * 25500 / 86400, 60},
      {L"sun_settime 25 -1 70", L"Tageszeit geändert auf:25:-1:70", 60.0 * 7150 / 86400, 60},
      {L"SUN_SetTime 12 0", L"SUN_SetTime hour min sec;  Zum Ändern der Tageszeit!",
       60.0 * 7150 / 86400, 60},
      {L"SUN_SetTime 12 0 0", L"Tageszeit geändert auf:12:0:0", 30, 60},
      // Noon stays noon in a longer day.
      {L"SUN_SetDayDuration 120", L"Tagesdauer geändert auf:120 sek", 60, 120},
      {L"SUN_SetDayDuration 0.5", L"Tagesdauer geändert auf:0.5 sek", 0.25, 0.5},
      {L"SUN_SetDayDuration", L"SUN_SetDayDuration sec;  Zum Ändern der Tagesdauer!", 0.25, 0.5},
      // No length keeps the fraction; a length again starts at midnight.
      {L"SUN_SetDayDuration 0", L"Tagesdauer geändert auf:0 sek", 0, 0},
      {L"SUN_SetDayDuration 60", L"Tagesdauer geändert auf:60 sek", 0, 60},
      // Beyond the float range: refused, nothing changes.
      {L"SUN_SetDayDuration 1e99", L"Tagesdauer ungültig: 1e99", 0, 60},
      {L"SUN_SetDayDuration -1e99", L"Tagesdauer ungültig: -1e99", 0, 60},
  };
  Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(runSunCommand(sun, c.line), c.answer);
    EXPECT_NEAR(sun.getTime(), c.time, 1e-9);
    EXPECT_EQ(sun.getDayDuration(), c.dayDuration);
    // Matters most after the length 0, where time divided by length would be 0 / 0 and spread NaN
    // through the light.
    EXPECT_TRUE(isSunLightFinite(sun));
  }
  EXPECT_NE(log().find("SunLightSystem: the day's length is no finite number"), std::string::npos)
      << log();
}

TEST_F(SunLightSystemTest, DayWithoutLengthKeepsTheFractionOfTheTimeSet) {
  Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
  sun.setDayDuration(0.0);
  sun.setTime(18, 0, 1);
  // With a length of 0 the time in seconds is 0 for any hour, so the fraction has to be kept by
  // itself: 18 * 3600 + 1 = 64801 seconds of 86400.
  EXPECT_NEAR(sun.getDayFraction(), 64801.0 / 86400.0, 1e-12);
  EXPECT_EQ(sun.getPhase(), Zelvo::SunLightSystem::kEvening);
  // update() must not work the fraction out again from time and length, which would lose it.
  sun.update();
  EXPECT_NEAR(sun.getDayFraction(), 64801.0 / 86400.0, 1e-12);
}

TEST_F(SunLightSystemTest, LoadsPhasesTimeAndDayLength) {
  const Zelvo::XMLNode node = parse(
      LR"(<SUN TAGES_DAUER="120">
      <UHRZEIT STUNDE="3"/>
      <NACHT INTENSITY="0.5" EXP_COLOR_LERP="1">
        <COLORS DIFFUSE="FF204080" AMBIENT="80101010"/>
        <LIGHTDIR X="0" Y="-2" Z="0"/>
        <USERPARAMS X="1" Y="2" Z="3" W="4"/>
      </NACHT>
      <MORGEN TAG_PARAM="0.5" INTENSITY="2.5">
        <USERPARAMS X="3" Y="2" Z="1" W="0"/>
      </MORGEN>
    </SUN>)");
  Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
  sun.load(node);
  // The time was set with the phases held then (a day of 120 seconds).
  EXPECT_EQ(sun.getDayDuration(), 120.0);
  // The missing minute and second count as 0, so 3 of 24 hours in a day of 120 seconds is 15.
  EXPECT_NEAR(sun.getTime(), 15.0, 1e-12);
  // Needed to bring the newly loaded phases into the light, which still rests on the phases held
  // when the time was set.
  sun.update();
  // Night now runs to the middle of the day, linearly coloured: 03:00 is
  // a quarter of it.
  EXPECT_EQ(sun.getPhase(), Zelvo::SunLightSystem::kNight);
  EXPECT_NEAR(sun.getPhaseProgress(), 0.25, 1e-12);
  EXPECT_NEAR(sun.getColorBlend(), 0.25, 1e-12);
  // Intensity runs from night's 0.5 to morning's 2.5, so a quarter of the way gives 1. The user
  // parameters go the same way: x from 1 to 3 gives 1.5, w from 4 to 0 gives 3.
  EXPECT_NEAR(sun.getIntensity(), 0.5f + 2.0f * 0.25f, kSunTolerance);
  const D3DXVECTOR4& user = sun.getUserParam();
  EXPECT_NEAR(user.x, 1.5f, kSunTolerance);
  EXPECT_NEAR(user.w, 3.0f, kSunTolerance);
  // The hex text puts alpha first: FF204080 is alpha FF, red 20, green 40, blue 80.
  const D3DXCOLOR night(0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f, 1.0f);
  const D3DXCOLOR morning(1.0f, 213.0f / 255.0f, 112.0f / 255.0f, 1.0f);
  expectSunColor(sun.getDiffuseColor(), night + (morning - night) * 0.25f);
  // Night's direction enters the blend with its length of 2 and only the sum is normalised.
  // Normalising it first would halve its share and tilt the light further towards the morning.
  D3DXVECTOR3 direction = D3DXVECTOR3(0, -2, 0) * 0.75f + D3DXVECTOR3(-1, 0, -1) * 0.25f;
  D3DXVec3Normalize(&direction, &direction);
  expectSunVector(sun.getLightDirection(), direction);

  Zelvo::SunLightSystem::PhaseValues<float> values{10.0f, 20.0f, 30.0f, 40.0f};
  // Only night and morning count at this hour: 10 + (20 - 10) * 0.25 = 12.5. Progress and colour
  // weight are both 0.25 here, so either gives this result.
  EXPECT_NEAR(sun.blendPhaseValue(values, true), 12.5f, kSunTolerance);
  D3DXCOLOR blended;
  sun.blendPhaseColor(blended, {night, morning, night, morning}, false);
  expectSunColor(blended, sun.getDiffuseColor());
}

TEST_F(SunLightSystemTest, ValuesOutOfRangeAreLoggedAndKept) {
  const Zelvo::XMLNode node = parse(
      LR"(<SUN TAGES_DAUER="1e99">
      <NACHT TAG_PARAM="1e999" EXP_COLOR_LERP="-2" INTENSITY="-1e99">
        <LIGHTDIR X="1" Y="1e99" Z="0"/>
      </NACHT>
    </SUN>)");
  Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
  sun.load(node);
  sun.setTime(3, 0, 0);
  EXPECT_EQ(sun.getDayDuration(), 60.0);
  EXPECT_EQ(sun.getPhase(), Zelvo::SunLightSystem::kNight);
  // Half of the night and 0.5^4 show that both the default phase starts and the default exponent 4
  // survived the refused attributes.
  EXPECT_NEAR(sun.getColorBlend(), 0.0625, 1e-12);
  EXPECT_TRUE(isSunLightFinite(sun));
  const std::string text = log();
  for (const char* line :
       {"SUN TAGES_DAUER=\"1e99\" is out of range", "NACHT TAG_PARAM=\"1e999\" is out of range",
        "NACHT EXP_COLOR_LERP=\"-2\" is out of range", "NACHT INTENSITY=\"-1e99\" is out of range",
        "NACHT LIGHTDIR Y=\"1e99\" is out of range"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

// Phases of no length or out of order still give a light between two
// phases' lights; the evening runs past midnight up to the first start.
TEST_F(SunLightSystemTest, OddPhaseStartsKeepTheLightBetweenPhases) {
  struct Case {
    const wchar_t* starts[4];
    int hour, minute;
    int phase;
    double progress;
  };
  // In the first row 0:36 is 0.025 of the day, before the first start at 0.1. The evening
  // therefore runs from 0.8 to 1.1 and the time counts as 1.025, giving 0.225 / 0.3 = 0.75. With
  // the starts at 0, midnight still belongs to the night, as a boundary goes to the earlier phase.
  // In the rows out of order the progress stops at 1 and at 0 instead of leaving that range.
  const Case cases[] = {
      {{L"0.1", L"0.3", L"0.5", L"0.8"}, 0, 36, 3, (1.025 - 0.8) / 0.3},
      {{L"0", L"0", L"0", L"0"}, 12, 0, 3, 0.0},
      {{L"0", L"0", L"0", L"0"}, 0, 0, 0, 0.0},
      {{L"0.6", L"0.1", L"0.9", L"0.3"}, 22, 48, 3, 1.0},
      {{L"0.6", L"0.1", L"0.9", L"0.3"}, 1, 12, 3, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
    Zelvo::XMLNode node(L"SUN");
    const wchar_t* names[4] = {L"NACHT", L"MORGEN", L"MITTAG", L"ABEND"};
    for (int i = 0; i < 4; ++i) {
      auto* phase = new Zelvo::XMLNode(names[i]);
      phase->addAttribute(new Zelvo::XMLAttribute(L"TAG_PARAM", c.starts[i]));
      // A negative number to the power 2.5 is NaN, so a progress outside 0 to 1 would show up in
      // the finite check below.
      phase->addAttribute(new Zelvo::XMLAttribute(L"EXP_COLOR_LERP", L"2.5"));
      node.addChild(phase);
    }
    Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
    sun.load(node);
    sun.setTime(c.hour, c.minute, 0);
    EXPECT_EQ(sun.getPhase(), c.phase);
    EXPECT_NEAR(sun.getPhaseProgress(), c.progress, 1e-9);
    EXPECT_TRUE(isSunLightFinite(sun));
  }
}

TEST_F(SunLightSystemTest, CloudEntriesDriveTheirSkyObject) {
  const Zelvo::XMLNode node = parse(
      LR"(<SUN>
      <CLOUD_PARAM>
        <NACHT COLOR="FF000000" SPEED="1" DENSITY="0.2 0.4"/>
        <MORGEN COLOR="80FFFFFF" SPEED="3" DENSITY="0.6 0.8"/>
      </CLOUD_PARAM>
      <CLOUD_PARAM/>
    </SUN>)");
  CallLog calls;
  auto* sky = new TestSun(calls);
  {
    // The inner scope ends the sun before the object, so that the count after it shows whether the
    // sun gave its reference back.
    Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
    sun.load(node);
    ASSERT_EQ(sun.getCloudParams().size(), 2u);
    sun.setCloudTarget(0, sky);
    EXPECT_FALSE(sun.setCloudTarget(5, sky)) << "no such entry: logged, nothing held";
    TestObjekt stone(L"Stein", calls, {});
    EXPECT_FALSE(sun.setCloudTarget(1, &stone)) << "no clouds to drive: logged, nothing held";
    // One reference is the test's own and one belongs to entry 0; the refused call for entry 5
    // added none.
    EXPECT_EQ(sky->getRefCount(), 2);
    sun.setTime(3, 0, 0);  // weight 0.0625
    expectSunColor(sky->cloudColor,
                   D3DXCOLOR(0.0625f, 0.0625f, 0.0625f, 1.0f + (128.0f / 255.0f - 1.0f) * 0.0625f));
    // Clouds follow the colour weight, not the progress: 1 + (3 - 1) * 0.0625 = 1.125, where the
    // progress 0.5 would give 2. The density goes likewise from 0.2 to 0.225.
    EXPECT_NEAR(sky->cloudSpeed, 1.125f, kSunTolerance);
    EXPECT_NEAR(sky->cloudDensity.x, 0.225f, kSunTolerance);
    EXPECT_NEAR(sky->cloudDensity.y, 0.425f, kSunTolerance);
    // A phase an entry does not give: white clouds standing still.
    sun.setTime(12, 0, 0);
    // 12:00 is still the morning phase at its very end, so the blend has fully arrived at noon,
    // which the entry leaves out.
    expectSunColor(sky->cloudColor, D3DXCOLOR(1, 1, 1, 1));
    EXPECT_EQ(sky->cloudSpeed, 0.0f);
  }
  EXPECT_EQ(sky->getRefCount(), 1);
  sky->release();
  EXPECT_NE(log().find("SunLightSystem: no cloud entry 5"), std::string::npos) << log();
  EXPECT_NE(log().find("SunLightSystem: Stein has no clouds to drive"), std::string::npos) << log();
}

TEST_F(SunLightSystemTest, CubeTexturesReachTheObjectsThroughTheGraph) {
  Zelvo::TextureManager* textures = d3d().getTextureManager();
  ASSERT_NE(textures, nullptr);
  auto* sky = new Zelvo::TextureCube(textures->getContext());
  sky->rename(L"Himmel");
  ASSERT_TRUE(textures->add(sky, true));
  {
    Zelvo::SceneGraph graph;
    // The names are looked up in the texture manager, so the cube must be named and added before
    // this; a name not found there gives null.
    graph.getSunLightSystem().load(parse(LR"(<SUN SKY_MAP="Himmel" BACKGROUND_MAP="Nichts"/>)"));
    EXPECT_EQ(graph.getSunLightSystem().getSkyMap(), sky);
    EXPECT_EQ(graph.getSunLightSystem().getBackgroundMap(), nullptr);
    // One reference from before the graph and one from the sun, which the end of the graph's scope
    // gives back.
    EXPECT_EQ(sky->getRefCount(), 2);
    std::vector<Zelvo::BaseObjekt*> none;
    // Even an empty list passes the textures on, because they go to statics of BaseObjekt and not
    // to single objects.
    graph.setLightParams(none);
    EXPECT_EQ(Zelvo::BaseObjekt::getSkyTexture(), sky);
    EXPECT_EQ(Zelvo::BaseObjekt::getBackgroundTexture(), nullptr);
    // Without an environment map the objects mirror the sky.
    EXPECT_EQ(Zelvo::BaseObjekt::getEnvironmentTexture(), sky);
  }
  EXPECT_EQ(sky->getRefCount(), 1);
  // The statics outlive this graph, so they are cleared to keep the texture from showing up in
  // later tests.
  Zelvo::BaseObjekt::setSkyTexture(nullptr);
  Zelvo::BaseObjekt::setEnvironmentTexture(nullptr);
}

// The light reaches one object per list, once per change of the light.
TEST_F(SunLightSystemTest, LightReachesTheFirstObjectOncePerChange) {
  CallLog calls;
  TestObjekt first(L"First", calls, {});
  TestObjekt second(L"Second", calls, {});
  Zelvo::SceneGraph graph;
  std::vector<Zelvo::BaseObjekt*> list{&first, &second};
  graph.setLightParams(list);
  // The light hasn't changed since the call before, so this one must deliver nothing.
  graph.setLightParams(list);
  EXPECT_EQ(first.lightCalls, 1);
  graph.getSunLightSystem().setTime(12, 0, 0);
  graph.setLightParams(list);
  EXPECT_EQ(first.lightCalls, 2);
  EXPECT_EQ(second.lightCalls, 0);
}

TEST_F(SunLightSystemTest, OneLightHoldsForTheWholeDay) {
  Zelvo::SunLightSystem sun(*Zelvo::D3DInterface::getInstance());
  // The direction has length 5 and comes back normalised as (0, 0.6, 0.8).
  sun.setLight({0, 3, 4}, {1, 0.5f, 0.25f, 1}, {0.1f, 0.2f, 0.3f, 1});
  // These hours reach each of the four phases: 0:30 and 5:30 night, 11:30 morning, 17:30 noon,
  // 23:30 evening.
  for (int hour : {0, 5, 11, 17, 23}) {
    sun.setTime(hour, 30, 0);
    expectSunVector(sun.getLightDirection(), {0, 0.6f, 0.8f});
    expectSunColor(sun.getDiffuseColor(), {1, 0.5f, 0.25f, 1});
    expectSunColor(sun.getAmbientColor(), {0.1f, 0.2f, 0.3f, 1});
  }
}

}  // namespace
}  // namespace pipeline_test
