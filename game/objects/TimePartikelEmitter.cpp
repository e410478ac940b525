/*
 * Spawns particles at a timed rate and steps, draws and releases them. Settings come from a
 * template emitter, if one is named, and then from the node. In each update the base step runs
 * first, then spawnDue() turns the time gone by into spawns, and advancePartikels() steps all live
 * particles, the new ones included. The spawn count limits the emitter over its whole life, while
 * the live list and the attempts of one step are bounded separately by canSpawn().
 */
#include "game/objects/TimePartikelEmitter.h"

#include <algorithm>
#include <cmath>

#include <core/Angles.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/AttributeWords.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimePartikel.h>
#include <game/objects/TimePartikelManager.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <platform/crt/NumberText.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

namespace {

// At most this many spawn steps are caught up in one update.
constexpr double kEmitterCatchUpSteps = 100.0;

// Each call takes exactly one random number, and both bounds can be reached. A draw of half the
// maximum between 10 and 30 gives 20.
float drawEmitterSample(float min, float max) {
  return min + static_cast<float>(platform::crt::rand()) /
                   static_cast<float>(platform::crt::kRandMax) * (max - min);
}

// "a [b]": a sets both bounds, b the maximum; false without the key.
template <class Range>
bool readEmitterRange(const Zelvo::XMLNode& node, const std::wstring& key, Range& range) {
  const std::vector<float> values = Zelvo::readNumberList(node, key);
  if (values.empty()) {
    return false;
  }
  range.min = values.front();
  range.max = values.size() > 1 ? values[1] : values.front();
  return true;
}

}  // namespace

TimePartikelEmitter::TimePartikelEmitter(const Zelvo::XMLNode& node) : TimeRenderObject(node) {
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    // A template of another object type fails the cast and is passed over like an unknown name.
    if (const auto* source = dynamic_cast<const TimePartikelEmitter*>(
            TimeRenderObjectManager::getInstance()->findVorlage(templateName))) {
      copyEmitterFrom(*source);
    }
  }
  readSettings(node);
}

TimePartikelEmitter::TimePartikelEmitter(const TimePartikelEmitter& other)
    : TimeRenderObject(other) {
  copyEmitterFrom(other);
}

TimePartikelEmitter::~TimePartikelEmitter() {
  releasePartikels();
}

TimeRenderObject* TimePartikelEmitter::clone() const {
  return new TimePartikelEmitter(*this);
}

// The counts come along with the settings: a copy of an emitter that has spawned 30 of 50
// particles has 20 left. The other's live particles are not copied.
void TimePartikelEmitter::copyEmitterFrom(const TimePartikelEmitter& other) {
  releasePartikels();
  settings_ = other.settings_;
  spawnAccumulator_ = other.spawnAccumulator_;
  spawnedCount_ = other.spawnedCount_;
}

void TimePartikelEmitter::readSettings(const Zelvo::XMLNode& node) {
  Range timeFactor;
  if (readEmitterRange(node, L"TIMEFAKTOR_MINMAX", timeFactor)) {
    // The data gives durations and the curves need speeds, so "1 2" becomes 1.0 to 0.5.
    settings_.timeFactor = {1.0f / timeFactor.min, 1.0f / timeFactor.max};
  }
  readEmitterRange(node, L"ROTATION_MINMAX", settings_.rotation);
  readEmitterRange(node, L"SPEED_MINMAX", settings_.speed);
  readEmitterRange(node, L"ROTATION_SPEED_MINMAX", settings_.rotationSpeed);
  readEmitterRange(node, L"SIZE_MINMAX", settings_.size);
  readColours(node);
  const std::vector<float> position = Zelvo::readNumberList(node, L"POSITION_MINMAX");
  // Missing values repeat the last one: "5 7" fills 5, 7, 7, 7, so x is drawn from 5 to 7 and y is
  // 7.
  for (std::size_t i = 0; i < 4 && !position.empty(); ++i) {
    settings_.positionRange[i] = position[std::min(i, position.size() - 1)];
  }
  readRate(node);
  Zelvo::readAttribute(node, L"MAX_PARTIKEL", settings_.maxPartikels);
  Zelvo::readAttribute(node, L"PARTIKEL_SPWAN_MULT", settings_.spawnMult);
  Zelvo::readAttribute(node, L"MOVE_WITH_THIS", settings_.moveWithThis);
  if (const Zelvo::XMLNode* names = node.getChild(L"PARTIKEL")) {
    for (unsigned int i = 0; i < names->countProperties(); ++i) {
      // Names are added to the template emitter's list. A name listed twice is drawn twice as
      // often, because spawnParticle() picks by index.
      settings_.partikelNames.push_back(names->getProperty(i)->getValue());
    }
  }
}

// Without the key the interval stays as it was, from the template or the default 0.05 s. A rate of
// 20 gives 1 / 20 = 0.05 s.
void TimePartikelEmitter::readRate(const Zelvo::XMLNode& node) {
  double perSecond = 0.0;
  if (!Zelvo::readAttribute(node, L"PARTIKELS_PS", perSecond)) {
    return;
  }
  if (perSecond > 0.0) {
    settings_.spawnInterval = 1.0 / perSecond;
    return;
  }
  // A rate of 0 or below (or no number) spawns nothing.
  settings_.spawnInterval = HUGE_VAL;
  // A rate of exactly 0 is a valid way to switch spawning off and is not logged.
  if (perSecond < 0.0 || std::isnan(perSecond)) {
    logObjectsWarning(L"TimePartikelEmitter \"" + getName() + L"\": PARTIKELS_PS \"" +
                      node.getAttribute(L"PARTIKELS_PS")->getValue() +
                      L"\" is no rate; the emitter spawns nothing");
  }
}

void TimePartikelEmitter::readColours(const Zelvo::XMLNode& node) {
  const std::vector<std::wstring> words = attributeWords(node, L"COLOR_MINMAX");
  if (words.empty()) {
    return;
  }
  settings_.colourMin = D3DXCOLOR(static_cast<DWORD>(platform::crt::parseUInt32(words[0], 16)));
  // A single colour sets both bounds, so the tint has no spread unless a second word follows.
  settings_.colourMax = settings_.colourMin;
  if (words.size() > 1) {
    settings_.colourMax = D3DXCOLOR(static_cast<DWORD>(platform::crt::parseUInt32(words[1], 16)));
  }
  if (words.size() > 2) {
    settings_.sameColourFactor = platform::crt::parseInt32(words[2]) != 0;
  }
}

void TimePartikelEmitter::init() {
  TimeRenderObject::init();
  lastPosition_ = absolutePosition();
}

D3DXVECTOR2 TimePartikelEmitter::absolutePosition() const {
  return getLocation(true).position;
}

void TimePartikelEmitter::update(double dt) {
  // The extra reference keeps the emitter alive to the end of the step, even if the base step
  // leads to its release.
  const Zelvo::Retained<TimeRenderObject> keep(this);
  TimeRenderObject::update(dt);
  D3DXVECTOR2 moved(0.0f, 0.0f);
  if (settings_.moveWithThis) {
    // Measured after the base step, so a movement made in this step reaches the particles in the
    // same step.
    const D3DXVECTOR2 now = absolutePosition();
    moved = now - lastPosition_;
    lastPosition_ = now;
  }
  if (spawnedCount_ < settings_.maxPartikels) {
    spawnDue(dt);
  }
  advancePartikels(dt, moved);
}

// Unused time carries over to the next call. With an interval of 0.05 s and dt 0.12 s the loop
// runs at 0.12 and 0.07 and leaves 0.02; time equal to the interval still waits.
void TimePartikelEmitter::spawnDue(double dt) {
  const double interval = settings_.spawnInterval;
  spawnAccumulator_ += dt;
  if (!(spawnAccumulator_ > interval)) {
    return;
  }
  // After a long pause the backlog is cut to a remainder below 100 intervals: 12 s at 0.05 s
  // leaves 12 mod 5 = 2 s.
  spawnAccumulator_ = std::fmod(spawnAccumulator_, kEmitterCatchUpSteps * interval);
  std::size_t attempts = 0;
  while (spawnAccumulator_ > interval) {
    // When canSpawn() refuses, the outer loop still uses up the time, so refused spawns are not
    // made up later.
    for (std::uint32_t i = 0; i < settings_.spawnMult && canSpawn(attempts); ++i) {
      spawnParticle();
      ++attempts;
    }
    spawnAccumulator_ -= interval;
  }
}

bool TimePartikelEmitter::canSpawn(std::size_t attemptsThisStep) {
  if (spawnedCount_ >= settings_.maxPartikels || settings_.partikelNames.empty()) {
    return false;
  }
  // Attempts are bounded as well as live particles because a missing template adds nothing to the
  // list; without that bound a large spawnMult could keep the loop running very long.
  if (partikels_.size() < kMaxLivePartikels && attemptsThisStep < kMaxLivePartikels) {
    return true;
  }
  // The flag limits the warning to one per emitter, as the limit may be met in every step.
  if (!limitLogged_) {
    limitLogged_ = true;
    logObjectsWarning(L"TimePartikelEmitter \"" + getName() + L"\": " +
                      std::to_wstring(kMaxLivePartikels) +
                      L" particles alive or due in one step; the rest are not spawned");
  }
  return false;
}

void TimePartikelEmitter::spawnParticle() {
  // Tested here too, since this method is public and can be called without canSpawn().
  if (spawnedCount_ >= settings_.maxPartikels || settings_.partikelNames.empty()) {
    return;
  }
  const std::vector<std::wstring>& names = settings_.partikelNames;
  const std::wstring& name = names[static_cast<std::size_t>(platform::crt::rand()) % names.size()];
  const TimePartikel* shape = TimePartikelManager::getInstance()->findPartikel(name);
  // The random number for the template is already used up, but the failed spawn does not count
  // towards the maximum.
  if (!shape) {
    return;
  }
  TimePartikel* partikel = shape->clone();
  const float* range = settings_.positionRange;
  // x and y are drawn in separate statements because C++ leaves the order of evaluating function
  // arguments open, which would make the sequence of draws uncertain. The four colour channels
  // below follow the same rule.
  const float x = drawEmitterSample(range[0], range[2]);
  const float y = drawEmitterSample(range[1], range[3]);
  partikel->setPosition(absolutePosition() + D3DXVECTOR2(x, y));
  const D3DXCOLOR& low = settings_.colourMin;
  const D3DXCOLOR& high = settings_.colourMax;
  D3DXCOLOR tint;
  if (settings_.sameColourFactor) {
    const float t = drawEmitterSample(0.0f, 1.0f);
    tint = D3DXCOLOR(low.r + t * (high.r - low.r), low.g + t * (high.g - low.g),
                     low.b + t * (high.b - low.b), low.a + t * (high.a - low.a));
  } else {
    tint.r = drawEmitterSample(low.r, high.r);
    tint.g = drawEmitterSample(low.g, high.g);
    tint.b = drawEmitterSample(low.b, high.b);
    tint.a = drawEmitterSample(low.a, high.a);
  }
  partikel->setTint(tint);
  const float direction =
      drawEmitterSample(settings_.rotation.min, settings_.rotation.max) * Zelvo::kRadiansPerDegree;
  const float speed = drawEmitterSample(settings_.speed.min, settings_.speed.max);
  // Replaces the template's own "SPEED". Direction 270 at speed 20 gives about (0, -20), which is
  // up the screen.
  partikel->setVelocity(D3DXVECTOR2(speed * std::cos(direction), speed * std::sin(direction)));
  partikel->setTimeFactor(drawEmitterSample(settings_.timeFactor.min, settings_.timeFactor.max));
  partikel->setSize(drawEmitterSample(settings_.size.min, settings_.size.max));
  partikel->setRotationSpeedFactor(
      drawEmitterSample(settings_.rotationSpeed.min, settings_.rotationSpeed.max));
  ++spawnedCount_;
  // The list takes over the reference that clone() returned.
  partikels_.push_back(partikel);
}

void TimePartikelEmitter::advancePartikels(double dt, const D3DXVECTOR2& moved) {
  for (std::size_t i = 0; i < partikels_.size();) {
    TimePartikel* partikel = partikels_[i];
    if (settings_.moveWithThis) {
      partikel->move(moved);
    }
    partikel->update(dt);
    if (partikel->isDead()) {
      // Takes over the list's reference and gives it up at the end of this block, after the entry
      // is erased. The index stays put because the next particle moves into this place, and
      // erasing in place keeps the spawn order.
      const auto listed = Zelvo::Retained<TimePartikel>::adopt(partikel);
      partikels_.erase(partikels_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void TimePartikelEmitter::drawOverOwnSprite(const TimeRenderContext& context) {
  for (const TimePartikel* partikel : partikels_) {
    partikel->draw(context);
  }
}

void TimePartikelEmitter::releasePartikels() {
  Zelvo::releaseAll(partikels_);
}

}  // namespace TimeManagement
