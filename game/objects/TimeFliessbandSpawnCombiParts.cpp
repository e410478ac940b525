/*
 * Tracks, for each recipe, which products are begun, which bits they still lack and how many are
 * active or completed. Candidates must pass the spawn conditions and product limits, and are rated
 * with the same fit test that registerPart later uses to book them. Booking sets bits in an open
 * stamp, and a stamp that becomes full leaves the list and counts as completed; unregistering
 * clears bits again. Parts make the items themselves and count spawns per belt, apart from the
 * recipe's counters.
 */
#include "game/objects/TimeFliessbandSpawnCombiParts.h"

#include <algorithm>

#include <core/FindByName.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportObject.h>

namespace TimeManagement {

namespace {

// A base-2 attribute ("101"); the field keeps its value without one.
void readStamp(const Zelvo::XMLNode& node, const std::wstring& key, std::uint32_t& field) {
  if (const Zelvo::XMLAttribute* attribute = node.getAttribute(key)) {
    field = attribute->getUIntInBase(2);
  }
}

}  // namespace

// ---- a part

TimeCombiPart::TimeCombiPart(const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"PART_FB")) {
    TimeCombiPartBelt belt;
    Zelvo::readAttribute(child, L"FLIESSBAND", belt.beltName);
    Zelvo::readAttribute(child, L"MAX_ANZ", belt.maxCount);
    belts.push_back(belt);
  }
  Zelvo::readAttribute(node, L"PART_NAME", partName);
  readStamp(node, L"BIT_STAMP", stamp);
  hasCanSpawnEvent = Zelvo::readAttribute(node, L"CAN_SPAWN_EVENT", canSpawnEvent);
}

bool TimeCombiPart::canSpawnOn(const std::wstring& beltName) const {
  // TimeLevelScript::check returns false while no script is installed, so a part with a condition
  // event then cannot spawn on a belt.
  if (hasCanSpawnEvent) {
    TimeEventParams params;
    if (!TimeLevelScript::check(canSpawnEvent, params, nullptr)) {
      return false;
    }
  }
  const auto entry = std::find_if(belts.begin(), belts.end(), [&](const TimeCombiPartBelt& belt) {
    return belt.beltName == beltName;
  });
  return entry != belts.end() && entry->count < entry->maxCount;
}

const TimeTransportObject* TimeCombiPart::findTemplate() const {
  return dynamic_cast<const TimeTransportObject*>(
      TimeRenderObjectManager::getInstance()->findVorlage(partName));
}

// The limit is not tested here; the caller is expected to have asked canSpawnOn, which finds the
// same first entry for the belt.
TimeTransportObject* TimeCombiPart::spawnOn(TimeFliessband& belt) {
  const TimeTransportObject* source = findTemplate();
  if (!source) {
    return nullptr;
  }
  const auto entry = std::find_if(belts.begin(), belts.end(), [&](const TimeCombiPartBelt& b) {
    return b.beltName == belt.getName();
  });
  if (entry == belts.end()) {
    return nullptr;
  }
  // Neither unregisterByName nor removeSpawned lowers this count, so MAX_ANZ limits the spawns in
  // total, not the items present at one time.
  ++entry->count;
  auto* item = static_cast<TimeTransportObject*>(source->clone());
  // The item is listed and on its belt before init runs, so init already finds it in both places.
  TimeRenderObjectManager::getInstance()->addObject(item);
  belt.addObject(item);
  item->init();
  return item;
}

// ---- a recipe

TimeFliessbandSpawn::CombiParts::CombiParts(const Zelvo::XMLNode& node,
                                            const std::vector<CombiParts*>& templates)
    : Zelvo::NamedObject(&node) {
  std::wstring templateName;
  // Template values must come before the recipe's own attributes, which then override them; in the
  // other order the template would wipe them out.
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const CombiParts* source = Zelvo::findByName(templates, templateName)) {
      assignValues(*source);
    }
  }
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"PART")) {
    parts_.emplace_back(child);
  }
  readStamp(node, L"BIT_STAMP_FULL", fullStamp_);
  Zelvo::readAttribute(node, L"MAX_ACTIVE_INCOMPLETE_COMBS", maxIncomplete_);
  Zelvo::readAttribute(node, L"MAX_COMBS", maxCombs_);
  Zelvo::readAttribute(node, L"MAX_COMBS_ACTIVE", maxCombsActive_);
  readWeights(node);
  if (const Zelvo::XMLNode* tutorial = node.getChild(L"TUTORIAL_EVENT")) {
    Zelvo::readAttribute(*tutorial, L"EVENT_NAME", tutorialEvent_);
  }
  warnAboutMissingTemplates();
}

void TimeFliessbandSpawn::CombiParts::readWeights(const Zelvo::XMLNode& node) {
  float* const weights[] = {&weightBase_, &weightFit_, &weightComplete_, &weightMult_};
  const std::vector<float> values = Zelvo::readNumberList(node, L"BEWERTUNG");
  // Each value sets its own weight and every one after it.
  for (std::size_t i = 0; i < values.size() && i < 4; ++i) {
    // "2 8" gives base 2 and then 8 for fit, complete and mult alike, so a short list also changes
    // the multiplier unless BEWERTUNG_MULT sets it afterwards.
    for (std::size_t j = i; j < 4; ++j) {
      *weights[j] = values[i];
    }
  }
  Zelvo::readAttribute(node, L"BEWERTUNG_MULT", weightMult_);
  const std::vector<float> averages = Zelvo::readNumberList(node, L"BEWERTUNG_AVG");
  // A single number serves for both sides of the average.
  if (!averages.empty()) {
    avgAbove_ = averages[0];
    avgBelow_ = averages.size() > 1 ? averages[1] : averages[0];
  }
}

// This only reports. The lookup is repeated at spawn time, so a template that is added after the
// recipe was read still works despite the warning.
void TimeFliessbandSpawn::CombiParts::warnAboutMissingTemplates() const {
  for (const TimeCombiPart& part : parts_) {
    if (!part.findTemplate()) {
      logObjectsWarning(L"TimeFliessbandSpawn: recipe \"" + getName() + L"\": part \"" +
                        part.partName +
                        L"\" is no transport item among the object templates; it never spawns");
    }
  }
}

void TimeFliessbandSpawn::CombiParts::assignValues(const CombiParts& source) {
  completedCount_ = source.completedCount_;
  activeCount_ = source.activeCount_;
  maxCombsActive_ = source.maxCombsActive_;
  fullStamp_ = source.fullStamp_;
  weightBase_ = source.weightBase_;
  weightFit_ = source.weightFit_;
  weightComplete_ = source.weightComplete_;
  weightMult_ = source.weightMult_;
  avgAbove_ = source.avgAbove_;
  avgBelow_ = source.avgBelow_;
  maxIncomplete_ = source.maxIncomplete_;
  maxCombs_ = source.maxCombs_;
  active_ = source.active_;
  tutorialEvent_ = source.tutorialEvent_;
}

// ---- matching and rating

bool TimeFliessbandSpawn::CombiParts::fits(std::uint32_t partStamp, std::uint32_t openStamp) const {
  // With a full stamp of 111 and an open stamp of 001, part 010 fits, 011 does not because its low
  // bit is taken, and 1000 does not because it lies outside the full stamp.
  return (partStamp & ~fullStamp_) == 0 && (partStamp & openStamp) == 0;
}

TimeFliessbandSpawn::CombiParts::Matches TimeFliessbandSpawn::CombiParts::countMatches(
    const TimeCombiPart& part) const {
  Matches matches;
  for (const std::uint32_t open : openStamps_) {
    if (fits(part.stamp, open)) {
      ++matches.fits;
      if ((open | part.stamp) == fullStamp_) {
        ++matches.completes;
      }
    }
  }
  // A part that carries the whole stamp makes a product by itself, so it counts as completing one
  // even when nothing is open.
  if (part.stamp == fullStamp_) {
    ++matches.completes;
    ++matches.alone;
  }
  return matches;
}

// With the default weights, a part that fits two open products and completes one of them rates (5
// x 2 + 1 + 10 x 1) x 1 = 21; a part that fits none and is not a whole product rates 1.
float TimeFliessbandSpawn::CombiParts::rate(const TimeCombiPart& part) const {
  const Matches matches = countMatches(part);
  return (weightFit_ * static_cast<float>(matches.fits) + weightBase_ +
          weightComplete_ * static_cast<float>(matches.completes)) *
         weightMult_;
}

std::vector<TimeFliessbandSpawn::CombiParts::Candidate>
TimeFliessbandSpawn::CombiParts::collectCandidates(const std::wstring& beltName, bool force) {
  std::vector<Candidate> candidates;
  // An inactive recipe goes on offering parts until its open products are finished, but starts
  // from nothing only when active.
  if (!active_ && openStamps_.empty()) {
    return candidates;
  }
  for (TimeCombiPart& part : parts_) {
    if (!force && !part.canSpawnOn(beltName)) {
      continue;
    }
    const Matches matches = countMatches(part);
    // A part that fits no open stamp would begin a new product, so the limits are tested against
    // the counts as they would be after the spawn.
    const bool opensProduct = matches.fits == 0 || part.stamp == fullStamp_;
    const std::uint64_t open = openStamps_.size() + (opensProduct ? 1u : 0u);
    // The sum is done in 64 bits because adding 1 to a full 32-bit count would wrap to 0 and slip
    // under the limit.
    const std::uint64_t active = std::uint64_t{activeCount_} + (opensProduct ? 1u : 0u);
    // With two products open and a limit of 2, a part that would open a third is refused, while
    // one that fits passes this first test. The other two limits hold for fitting parts as well:
    // once enough products are completed, open ones get no more parts.
    if ((opensProduct && open > maxIncomplete_) || active > maxCombsActive_ ||
        completedCount_ >= maxCombs_) {
      continue;
    }
    // The pointer leads into parts_, so it is valid only while the recipe lives and that vector
    // does not grow.
    candidates.push_back({&part, rate(part)});
  }
  return candidates;
}

// ---- bookkeeping

void TimeFliessbandSpawn::CombiParts::registerPart(const TimeCombiPart& part) {
  // Only the first fitting stamp, the oldest, takes the part. With a full stamp of 11 and open
  // stamps 01 and 01, part 10 completes the first and leaves the second open.
  for (auto open = openStamps_.begin(); open != openStamps_.end(); ++open) {
    if (!fits(part.stamp, *open)) {
      continue;
    }
    *open |= part.stamp;
    if (*open == fullStamp_) {
      ++completedCount_;
      // Erasing invalidates the iterator, which is harmless only because the function returns
      // right after. The active count stays, since a completed product remains active until
      // removeSpawned.
      openStamps_.erase(open);
    }
    return;
  }
  // A new product counts as active at once, even when this single part completes it and no stamp
  // is stored.
  ++activeCount_;
  if (part.stamp == fullStamp_) {
    ++completedCount_;
  } else {
    openStamps_.push_back(part.stamp);
  }
}

void TimeFliessbandSpawn::CombiParts::unregisterByName(const std::wstring& name) {
  const auto part = std::find_if(parts_.begin(), parts_.end(),
                                 [&](const TimeCombiPart& p) { return p.partName == name; });
  if (part == parts_.end()) {
    return;
  }
  const std::uint32_t bits = part->stamp;
  for (auto open = openStamps_.begin(); open != openStamps_.end(); ++open) {
    if ((*open & bits) == 0) {
      continue;
    }
    *open &= ~bits;
    // Taking 010 out of 011 leaves 001 open; taking 011 out leaves 0, so the product is dropped
    // and no longer counts as active.
    if (*open == 0) {
      openStamps_.erase(open);
      removeSpawned();
    }
    return;
  }
  // No open product holds these bits, so one is opened with the others set: for a full stamp of 11
  // and a part of 01 the new stamp is 10, which a later 01 completes.
  openStamps_.push_back(fullStamp_ & ~bits);
  ++activeCount_;
}

void TimeFliessbandSpawn::CombiParts::removeSpawned() {
  // Below 0 it stays at 0, so that the limit on active products keeps its sense.
  if (activeCount_ > 0) {
    --activeCount_;
  }
}

bool TimeFliessbandSpawn::CombiParts::hasPart(const std::wstring& partName) const {
  return std::any_of(parts_.begin(), parts_.end(),
                     [&](const TimeCombiPart& part) { return part.partName == partName; });
}

}  // namespace TimeManagement
