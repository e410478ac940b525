#pragma once
// A combination recipe of the spawn file: the parts (item templates) that
// together make one product, each with its bits of the product's bit stamp
// and the belts it may spawn on, and the limits on how many products may be
// open, active and finished.
//
//   <COMBI NAME="Paket" VORLAGE="..." BIT_STAMP_FULL="11" MAX_ACTIVE_INCOMPLETE_COMBS="2"
//          MAX_COMBS="-1" MAX_COMBS_ACTIVE="-1" BEWERTUNG="1 5 10 1" BEWERTUNG_MULT="1"
//          BEWERTUNG_AVG="0 0">
//     <PART PART_NAME="Brief" BIT_STAMP="01" CAN_SPAWN_EVENT="...">
//       <PART_FB FLIESSBAND="Band1" MAX_ANZ="-1"/>
//     </PART>
//     <TUTORIAL_EVENT EVENT_NAME="..."/>
//   </COMBI>
//
// Stamps are base-2 numbers. The recipe keeps the stamps of products started
// but not complete ("open stamps", oldest first); a part fits an open stamp
// when its bits lie inside the full stamp and are not yet set in it.
// Ratings favour parts that fit or complete an open product:
// (fit x fits + base + complete x completes) x mult.

#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <game/objects/TimeFliessbandSpawn.h>

namespace TimeManagement {

class TimeFliessband;
class TimeTransportObject;

struct TimeCombiPartBelt {
  std::wstring beltName;  // "FLIESSBAND"
  std::uint32_t maxCount = 0xFFFFFFFFu;
  std::uint32_t count = 0;  // spawns on this belt so far
};

struct TimeCombiPart {
  explicit TimeCombiPart(const Zelvo::XMLNode& node);

  // Its condition event holds (when it has one) and its entry for the belt
  // has spawns left.
  bool canSpawnOn(const std::wstring& beltName) const;
  // A clone of the item template, listed with the object manager, put on
  // the belt and initialised; null when the belt has no entry for the part
  // with an item template.
  TimeTransportObject* spawnOn(TimeFliessband& belt);
  // The item template, or null when it is missing or no transport item.
  const TimeTransportObject* findTemplate() const;

  std::wstring partName;
  std::uint32_t stamp = 1;
  std::vector<TimeCombiPartBelt> belts;
  bool hasCanSpawnEvent = false;
  std::wstring canSpawnEvent;
};

class TimeFliessbandSpawn::CombiParts : public Zelvo::NamedObject {
 public:
  struct Matches {
    std::uint32_t fits = 0;
    std::uint32_t completes = 0;
    std::uint32_t alone = 0;
  };
  struct Candidate {
    TimeCombiPart* part;
    float rating;
  };

  // `templates`: the recipe templates read so far, for "VORLAGE".
  CombiParts(const Zelvo::XMLNode& node, const std::vector<CombiParts*>& templates);

  Matches countMatches(const TimeCombiPart& part) const;
  float rate(const TimeCombiPart& part) const;
  // The parts that may spawn now (on that belt unless forced), rated.
  std::vector<Candidate> collectCandidates(const std::wstring& beltName, bool force);
  // Books a spawned part into the first open stamp it fits, or opens a
  // product.
  void registerPart(const TimeCombiPart& part);
  // Takes the bits of the part of that name out of the first open stamp
  // holding any of them, or opens a product that lacks just those bits.
  void unregisterByName(const std::wstring& name);
  // A finished product left the level.
  void removeSpawned();
  bool hasPart(const std::wstring& partName) const;
  // The scalar settings and counters of a template (not its parts).
  void assignValues(const CombiParts& source);

  std::vector<TimeCombiPart>& getParts() { return parts_; }
  const std::vector<std::uint32_t>& getOpenStamps() const { return openStamps_; }
  std::uint32_t getCompletedCount() const { return completedCount_; }
  std::uint32_t getActiveCount() const { return activeCount_; }
  bool isActive() const { return active_; }
  void setActive(bool active) { active_ = active; }
  float getAvgAbove() const { return avgAbove_; }
  float getAvgBelow() const { return avgBelow_; }
  const std::wstring& getTutorialEvent() const { return tutorialEvent_; }

 private:
  void readWeights(const Zelvo::XMLNode& node);
  bool fits(std::uint32_t partStamp, std::uint32_t openStamp) const;
  void warnAboutMissingTemplates() const;

  std::vector<TimeCombiPart> parts_;
  std::vector<std::uint32_t> openStamps_;
  std::uint32_t completedCount_ = 0;
  std::uint32_t activeCount_ = 0;
  std::uint32_t maxCombsActive_ = 0xFFFFFFFFu;
  std::uint32_t fullStamp_ = 1;
  float weightBase_ = 1.0f;
  float weightFit_ = 5.0f;
  float weightComplete_ = 10.0f;
  float weightMult_ = 1.0f;
  float avgAbove_ = 0.0f;
  float avgBelow_ = 0.0f;
  std::uint32_t maxIncomplete_ = 0xFFFFFFFFu;
  std::uint32_t maxCombs_ = 0xFFFFFFFFu;
  bool active_ = false;
  std::wstring tutorialEvent_;
};

}  // namespace TimeManagement
