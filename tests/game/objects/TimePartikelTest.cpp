// Particles: templates from the particle file, emitters spawning, moving,
// ageing and dropping them step by step with a fixed seed, and their draw.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimePartikel.h>
#include <game/objects/TimePartikelEmitter.h>
#include <game/objects/TimePartikelManager.h>
#include <game/objects/TimeRenderContext.h>
#include <platform/crt/Rand.h>

namespace objects_test {
namespace {

using TimeManagement::TimePartikel;
using TimeManagement::TimePartikelEmitter;
using TimeManagement::TimePartikelManager;
using TimeManagement::TimeRenderContext;

// "Long": lives 1 s of curve time, from opaque white to clear, drawn with
// the 10 x 10 "Small" frame, no gravity. "Flash": one size key only (ends
// at once). "Ghost": an animation the library lacks.
constexpr wchar_t kPartikelFile[] =
    L"<PARTIKELS>"
    L"<PARTIKEL NAME=\"Long\" ANIMATION=\"Small\" GRAVITATION=\"0\">"
    L"<COLOR COLOR=\"FFFFFFFF\"/><COLOR COLOR=\"00FFFFFF\" TIME=\"1\"/>"
    L"<SIZE SIZE=\"1\"/><SIZE SIZE=\"3 5\" TIME=\"1\"/></PARTIKEL>"
    L"<PARTIKEL NAME=\"Flash\" ANIMATION=\"Small\"><SIZE SIZE=\"2\"/></PARTIKEL>"
    L"<PARTIKEL NAME=\"Ghost\" VORLAGE=\"Long\" ANIMATION=\"Nowhere\" SPEED=\"4\"/>"
    L"<PARTIKEL NAME=\"Long\" GRAVITATION=\"7\"/>"
    L"</PARTIKELS>";

// Records the transformed draws the particles make.
class PartikelSprite : public RecordingSprite {
 public:
  struct Draw2D {
    D3DXVECTOR2 scale;
    D3DXVECTOR2 centre;
    float rotation;
    D3DXVECTOR2 translation;
    D3DCOLOR colour;
  };
  bool draw2D(Zelvo::Texture2D* /*texture*/, const RECT* /*source*/, const D3DXVECTOR2* scale,
              const D3DXVECTOR2* rotationCenter, const float& rotation,
              const D3DXVECTOR2* translation, const D3DCOLOR& colour) override {
    draws2D.push_back({*scale, *rotationCenter, rotation, *translation, colour});
    order.push_back(L"particle");
    return true;
  }
  bool draw(Zelvo::Texture2D* texture, const RECT* source, const SpriteDrawRect& rect,
            const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour) override {
    order.push_back(L"sprite");
    return RecordingSprite::draw(texture, source, rect, flagsX, flagsY, colour);
  }
  using RecordingSprite::draw2D;

  std::vector<Draw2D> draws2D;
  std::vector<std::wstring> order;
};

class TimePartikelTest : public ObjectsFixture {
 public:
  void SetUp() override {
    ObjectsFixture::SetUp();
    partikels().clear();
    partikels().load(parse(kPartikelFile));
    platform::crt::srand(1);
  }
  ~TimePartikelTest() override { partikels().clear(); }

  static TimePartikelManager& partikels() { return *TimePartikelManager::getInstance(); }

  // An emitter at (100, 200) spraying `names` with `attributes`.
  static Held<TimePartikelEmitter> emitter(const std::wstring& attributes,
                                           const std::wstring& names = L"\"|Long|\"",
                                           const std::wstring& inner = L"") {
    Held<TimePartikelEmitter> made = make<TimePartikelEmitter>(
        L"<RENDER_OBJECT TYPE=\"PARTIKEL_EMITTER\" NAME=\"E\" " + attributes +
        L"><LOCATION NAME=\"At\" POSITION=\"100 200\" SIZE=\"10 10\"/><PARTIKEL>" + names +
        L"</PARTIKEL>" + inner + L"</RENDER_OBJECT>");
    made->init();
    return made;
  }
  // The spawned count after each of `steps` updates of `dt`.
  static std::vector<std::uint32_t> spawnedPerStep(TimePartikelEmitter& sprayer, int steps,
                                                   double dt) {
    std::vector<std::uint32_t> counts;
    for (int i = 0; i < steps; ++i) {
      sprayer.update(dt);
      counts.push_back(sprayer.getSpawnedCount());
    }
    return counts;
  }
};

TEST_F(TimePartikelTest, TheFileReadsTemplatesInOrderWithTheirKeys) {
  std::vector<std::wstring> names;
  for (const TimePartikel* partikel : partikels().getPartikels()) {
    names.push_back(partikel->getName());
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Long", L"Flash", L"Ghost", L"Long"}));
  const TimePartikel& first = *partikels().findPartikel(L"Long");
  EXPECT_EQ(first.getGravitation(), D3DXVECTOR2(0.0f, 0.0f));
  EXPECT_EQ(first.getColourKeys().total, 1.0f);
  EXPECT_NE(first.getAnimation(), nullptr);
  // Copied from the first "Long", its own keys on top.
  const TimePartikel& ghost = *partikels().findPartikel(L"Ghost");
  EXPECT_EQ(ghost.getAnimation(), nullptr);
  EXPECT_EQ(ghost.getVelocity(), D3DXVECTOR2(4.0f, 4.0f));
  EXPECT_EQ(ghost.getScaleKeys().keys.size(), 2u);
  EXPECT_EQ(partikels().getPartikels().back()->getGravitation(), D3DXVECTOR2(7.0f, 7.0f));
}

// 16 per second in steps of half the interval: an accumulator exactly at the
// interval waits, so every second step spawns (three at a time with the
// multiplier). Steps and intervals are exact binary fractions.
TEST_F(TimePartikelTest, SpawningFollowsTheRateTheMultiplierAndTheCatchUpLimit) {
  struct Case {
    const char* what;
    std::wstring attributes;
    double dt;
    std::vector<std::uint32_t> spawned;
  };
  const Case cases[] = {
      {"rate", L"PARTIKELS_PS=\"16\"", 0.03125, {0, 0, 1, 1, 2, 2}},
      {"multiplier", L"PARTIKELS_PS=\"16\" PARTIKEL_SPWAN_MULT=\"3\"", 0.03125, {0, 0, 3, 3, 6, 6}},
      {"long step", L"PARTIKELS_PS=\"20\"", 20.0, {0, 0, 0, 0, 0, 0}},
      {"max", L"PARTIKELS_PS=\"64\" MAX_PARTIKEL=\"5\"", 0.03125, {1, 3, 5, 5, 5, 5}},
      {"zero rate", L"PARTIKELS_PS=\"0\"", 1.0, {0, 0, 0, 0, 0, 0}},
      {"negative rate", L"PARTIKELS_PS=\"-5\"", 1.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Held<TimePartikelEmitter> sprayer = emitter(c.attributes + L" TIMEFAKTOR_MINMAX=\"1\"");
    EXPECT_EQ(spawnedPerStep(*sprayer, 6, c.dt), c.spawned);
  }
  EXPECT_TRUE(logHas("TimePartikelEmitter \"E\": PARTIKELS_PS \"-5\" is no rate"));
}

// Particles age with their curve speed and are dropped in the step their
// curves end; the spawned count never goes down.
TEST_F(TimePartikelTest, ParticlesAgeAndAreDroppedWhenTheirCurvesEnd) {
  Held<TimePartikelEmitter> sprayer =
      emitter(L"PARTIKELS_PS=\"1\" MAX_PARTIKEL=\"1\" TIMEFAKTOR_MINMAX=\"2\"");
  std::vector<std::size_t> alive;
  for (int step = 0; step < 6; ++step) {
    sprayer->update(0.5);
    alive.push_back(sprayer->getPartikels().size());
  }
  // Spawned in the third step (1.5 s > 1 s); half speed makes 1 s last 2 s.
  EXPECT_EQ(alive, (std::vector<std::size_t>{0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(sprayer->getSpawnedCount(), 1u);
  Held<TimePartikelEmitter> flashes = emitter(L"PARTIKELS_PS=\"20\"", L"\"|Flash|\"");
  PartikelSprite sprite;
  for (int step = 0; step < 4; ++step) {
    flashes->update(0.1);
    EXPECT_TRUE(flashes->getPartikels().empty());
    flashes->render(TimeRenderContext{sprite, nullptr, L"Pass"});
  }
  EXPECT_GT(flashes->getSpawnedCount(), 0u);
  EXPECT_TRUE(sprite.draws2D.empty());
}

// With a fixed seed the same emitter gives the same particles, each inside
// its ranges.
TEST_F(TimePartikelTest, SpawnedParticlesLieInsideTheRangesAndRepeatWithTheSeed) {
  const std::wstring settings =
      L"PARTIKELS_PS=\"40\" TIMEFAKTOR_MINMAX=\"1 4\" POSITION_MINMAX=\"-10 0 10 0\" "
      L"SPEED_MINMAX=\"10 20\" ROTATION_MINMAX=\"0 360\" SIZE_MINMAX=\"0.5 2\" "
      L"COLOR_MINMAX=\"FF000000 FFFFFFFF 1\"";
  auto run = [&] {
    platform::crt::srand(7);
    Held<TimePartikelEmitter> sprayer = emitter(settings);
    std::vector<float> seen;
    for (int step = 0; step < 10; ++step) {
      sprayer->update(0.05);
    }
    for (const TimePartikel* partikel : sprayer->getPartikels()) {
      const D3DXCOLOR& tint = partikel->getTint();
      EXPECT_EQ(tint.r, tint.g);
      EXPECT_EQ(tint.g, tint.b);
      const float speed = std::hypot(partikel->getVelocity().x, partikel->getVelocity().y);
      EXPECT_GE(speed, 10.0f - 1e-3f);
      EXPECT_LE(speed, 20.0f + 1e-3f);
      EXPECT_GE(partikel->getTimeFactor(), 0.25f);
      EXPECT_LE(partikel->getTimeFactor(), 1.0f);
      EXPECT_GE(partikel->getSize(), 0.5f);
      EXPECT_LE(partikel->getSize(), 2.0f);
      seen.push_back(partikel->getPosition().x);
      seen.push_back(partikel->getPosition().y);
    }
    return seen;
  };
  const std::vector<float> first = run();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(run(), first);
}

TEST_F(TimePartikelTest, DirectionSpeedAndFollowingTheEmitter) {
  Held<TimePartikelEmitter> sprayer = emitter(
      L"PARTIKELS_PS=\"20\" MAX_PARTIKEL=\"1\" ROTATION_MINMAX=\"90\" "
      L"SPEED_MINMAX=\"10\" MOVE_WITH_THIS=\"1\" POSITION_MINMAX=\"3 4 3 4\"");
  sprayer->update(0.06);
  ASSERT_EQ(sprayer->getPartikels().size(), 1u);
  const TimePartikel& partikel = *sprayer->getPartikels().front();
  EXPECT_NEAR(partikel.getVelocity().x, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(partikel.getVelocity().y, 10.0f);
  // Spawned at the emitter plus (3, 4), then one step of its own motion.
  EXPECT_NEAR(partikel.getPosition().x, 103.0f, 1e-4f);
  EXPECT_FLOAT_EQ(partikel.getPosition().y, 204.0f + 10.0f * 0.06f);
  const D3DXVECTOR2 before = partikel.getPosition();
  TimeManagement::TimeRenderObject::Placement moved = sprayer->getLocation(false);
  moved.position.x += 5.0f;
  sprayer->moveTo(moved, true, 0.0);
  sprayer->update(0.1);
  EXPECT_NEAR(partikel.getPosition().x, before.x + 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(partikel.getPosition().y, before.y + 10.0f * 0.1f);
}

// Particles are drawn centred on their position, scaled and tinted by their
// curves, over the emitter's sprite and under its late sub-objects; a pass
// that does not draw the emitter draws none of them.
TEST_F(TimePartikelTest, ParticlesAreDrawnOverTheEmitterUnlessThePassHidesIt) {
  Held<TimePartikelEmitter> sprayer = emitter(
      L"PARTIKELS_PS=\"20\" MAX_PARTIKEL=\"1\" TIMEFAKTOR_MINMAX=\"1\" COLOR_MINMAX=\"FF808080\"",
      L"\"|Long|\"",
      L"<ANIMATIONS> \"|Small|\" </ANIMATIONS><RENDER_PARAM NAME=\"Hidden\" RENDER=\"0\"/>"
      L"<RENDER_OBJECT NAME=\"Late\"><ANIMATIONS> \"|Small|\" </ANIMATIONS></RENDER_OBJECT>");
  sprayer->update(0.06);
  ASSERT_EQ(sprayer->getPartikels().size(), 1u);
  PartikelSprite sprite;
  sprayer->render(TimeRenderContext{sprite, nullptr, L"Pass"});
  EXPECT_EQ(sprite.order, (std::vector<std::wstring>{L"sprite", L"particle", L"sprite"}));
  ASSERT_EQ(sprite.draws2D.size(), 1u);
  const PartikelSprite::Draw2D& drawn = sprite.draws2D.front();
  // 0.06 s into the curves: scale 1 + 0.06 * (3 - 1) by 1 + 0.06 * (5 - 1).
  EXPECT_FLOAT_EQ(drawn.scale.x, 1.12f);
  EXPECT_FLOAT_EQ(drawn.scale.y, 1.24f);
  EXPECT_FLOAT_EQ(drawn.centre.x, 5.6f);
  EXPECT_FLOAT_EQ(drawn.translation.x + drawn.centre.x, 100.0f);
  EXPECT_EQ(drawn.colour >> 24, 0xF0u);
  EXPECT_EQ(drawn.colour & 0xFFu, 0x80u);
  sprite.order.clear();
  sprayer->render(TimeRenderContext{sprite, nullptr, L"Hidden"});
  EXPECT_TRUE(sprite.order.empty());
}

// A copy (template or clone) takes the settings, not the live particles.
TEST_F(TimePartikelTest, CopiesTakeTheSettingsButNotTheParticles) {
  load(
      L"<O><VORLAGEN><RENDER_OBJECT TYPE=\"PARTIKEL_EMITTER\" NAME=\"Shape\" "
      L"PARTIKELS_PS=\"10\" MAX_PARTIKEL=\"3\"><PARTIKEL> \"|Long|\" </PARTIKEL>"
      L"</RENDER_OBJECT></VORLAGEN></O>");
  Held<TimePartikelEmitter> made = make<TimePartikelEmitter>(
      L"<RENDER_OBJECT TYPE=\"PARTIKEL_EMITTER\" NAME=\"M\" "
      L"VORLAGE=\"Shape\" TIMEFAKTOR_MINMAX=\"1\"/>");
  EXPECT_EQ(made->getSpawnInterval(), 0.1);
  made->init();
  EXPECT_EQ(spawnedPerStep(*made, 4, 0.15), (std::vector<std::uint32_t>{1, 2, 3, 3}));
  Held<TimePartikelEmitter> copy(dynamic_cast<TimePartikelEmitter*>(made->clone()));
  EXPECT_TRUE(copy->getPartikels().empty());
  EXPECT_EQ(copy->getSpawnedCount(), 3u);
  EXPECT_EQ(copy->getSpawnInterval(), 0.1);
}

// However many spawns the data asks for, one step tries at most the bound
// and no more than the bound live; a missing template spawns nothing.
TEST_F(TimePartikelTest, SpawnsPerStepAndLiveParticlesAreBounded) {
  const std::wstring flood = L"PARTIKELS_PS=\"20\" PARTIKEL_SPWAN_MULT=\"4000000000\"";
  Held<TimePartikelEmitter> missing = emitter(flood, L"\"|Nowhere|\"");
  missing->update(1.0);
  EXPECT_EQ(missing->getSpawnedCount(), 0u);
  Held<TimePartikelEmitter> sprayer = emitter(flood + L" TIMEFAKTOR_MINMAX=\"1\"");
  sprayer->update(0.5);
  EXPECT_EQ(sprayer->getPartikels().size(), TimePartikelEmitter::kMaxLivePartikels);
  sprayer->update(0.1);
  EXPECT_EQ(sprayer->getSpawnedCount(), TimePartikelEmitter::kMaxLivePartikels);
  EXPECT_TRUE(logHas("TimePartikelEmitter \"E\": 10000 particles alive or due in one step"));
}

}  // namespace
}  // namespace objects_test
