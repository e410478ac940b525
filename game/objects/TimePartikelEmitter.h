#pragma once
// A level object that sprays particles around its position at a steady
// rate: each spawn clones one of the named particle templates
// (TimePartikelManager) and gives it a random offset, tint, direction,
// speed, curve speed, size and turning speed from the emitter's ranges.
// The particles live in the emitter: its update moves and ends them, its
// render draws them over its own sprite. Made for TYPE="PARTIKEL_EMITTER":
//
//   <RENDER_OBJECT TYPE="PARTIKEL_EMITTER" NAME="Puff" PARTIKELS_PS="20"
//                  MAX_PARTIKEL="50" PARTIKEL_SPWAN_MULT="1" MOVE_WITH_THIS="0"
//                  TIMEFAKTOR_MINMAX="1 2" ROTATION_MINMAX="250 290" SPEED_MINMAX="10 30"
//                  ROTATION_SPEED_MINMAX="0 1" SIZE_MINMAX="0.5 1"
//                  COLOR_MINMAX="FFFFFFFF FF808080 1" POSITION_MINMAX="-10 0 10 0">
//     ...base keys...
//     <PARTIKEL> "|Smoke|" "|Spark|" </PARTIKEL>
//   </RENDER_OBJECT>
//
// Ranges are "min [max]" (one value: both); TIMEFAKTOR_MINMAX gives the
// seconds a curve second takes (its reciprocal is the curve speed);
// ROTATION_MINMAX is the direction of flight in degrees (90: down the
// screen); POSITION_MINMAX is x from p0 to p2 and y from p1 to p3 about the
// emitter (fewer values repeat the last); COLOR_MINMAX's third value draws
// one factor for all four channels. MAX_PARTIKEL bounds the particles spawned
// over the emitter's life. A rate of 0 or below spawns nothing. However the
// data is set, no emitter keeps more than kMaxLivePartikels particles alive
// or tries more spawns than that in one step.
//
// Random draws (platform::crt::rand) per particle, in this order: template, x, y,
// colour (four or one), direction, speed, curve speed, size, turning speed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

class TimePartikel;

class TimePartikelEmitter : public TimeRenderObject {
 public:
  static constexpr std::size_t kMaxLivePartikels = 10000;

  explicit TimePartikelEmitter(const Zelvo::XMLNode& node);
  // The base copy, then the emitter's settings; no live particles.
  TimePartikelEmitter(const TimePartikelEmitter& other);
  ~TimePartikelEmitter() override;

  TimeRenderObject* clone() const override;
  // The base init; particles following the emitter start from here.
  void init() override;
  // The base step, then spawning, then every live particle's step (those
  // whose curves have ended are dropped).
  void update(double dt) override;

  // Drops the live particles and takes the other's settings and counts.
  void copyEmitterFrom(const TimePartikelEmitter& other);
  // One particle from a random template, unless the emitter has spawned its
  // maximum or has no templates, or the template is missing.
  void spawnParticle();

  const std::vector<TimePartikel*>& getPartikels() const { return partikels_; }
  std::uint32_t getSpawnedCount() const { return spawnedCount_; }
  double getSpawnInterval() const { return settings_.spawnInterval; }
  double getSpawnAccumulator() const { return spawnAccumulator_; }

 protected:
  void drawOverOwnSprite(const TimeRenderContext& context) override;

 private:
  struct Range {
    float min = 0.0f;
    float max = 0.0f;
  };
  struct Settings {
    std::vector<std::wstring> partikelNames;
    Range rotation;       // degrees
    Range speed;          // pixels per second
    Range rotationSpeed;  // factor of the template's turning speed
    Range size{1.0f, 1.0f};
    Range timeFactor;
    D3DXCOLOR colourMin{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXCOLOR colourMax{1.0f, 1.0f, 1.0f, 1.0f};
    bool sameColourFactor = false;
    float positionRange[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    double spawnInterval = 0.05;  // seconds
    std::uint32_t maxPartikels = 0xFFFFFFFFu;
    bool moveWithThis = false;
    std::uint32_t spawnMult = 1;
  };

  void readSettings(const Zelvo::XMLNode& node);
  void readRate(const Zelvo::XMLNode& node);
  void readColours(const Zelvo::XMLNode& node);
  bool canSpawn(std::size_t attemptsThisStep);
  void spawnDue(double dt);
  void advancePartikels(double dt, const D3DXVECTOR2& moved);
  void releasePartikels();
  D3DXVECTOR2 absolutePosition() const;

  Settings settings_;
  std::vector<TimePartikel*> partikels_;  // one reference each, spawn order
  double spawnAccumulator_ = 0.0;
  std::uint32_t spawnedCount_ = 0;
  D3DXVECTOR2 lastPosition_{0.0f, 0.0f};
  bool limitLogged_ = false;
};

}  // namespace TimeManagement
