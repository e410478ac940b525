#pragma once
// A conveyor belt: a transport container built at level start from template
// parts, chained end to end. Items put on the belt enter at its start part
// and pass from part to part. Made for TYPE="FLIESSBAND":
//
//   <RENDER_OBJECT TYPE="FLIESSBAND" NAME="Band1" SPEED="1" REALFLIESSBAND="0" SET_COLOR="Rot">
//     <FLIESSBANDPART NAME="a" NAME_TO_TAKE="Stueck" START="1" POSITION="100 300"/>
//     <FLIESSBANDPART NAME="b" NAME_TO_TAKE="Kurve" REVERSE="1"/>
//     <EVENT TYPE="ON_CAN_SPAWN" EVENT_NAME="..."/>
//   </RENDER_OBJECT>
//
// A running belt ("REALFLIESSBAND" 1, the default) moves every item at the
// belt speed. A queue belt (0) keeps its items spaced by their widths: an
// item moves only while it touches the one behind it and has room ahead,
// the rearmost until it has cleared its own width from the start. A queue
// belt reports how far the queue reaches (events at 20, 80, 95 and 100 per
// cent, and falling below 95, 80 and 20) and, every step while its entry is
// free, "CAN_SPAWN".
//
// The belt speed is min(s2, s3) x max(s0, s1) x s4 of five speed slots
// (1, 0, 1, largest float, 1; "SPEED" is s4).
//
// The parts are sub-objects of the belt and objects of the object manager,
// which advances and draws them; the belt draws nothing itself.

#include <array>
#include <vector>

#include <game/objects/TimeFliessbandInsert.h>
#include <game/objects/TimeTransport.h>

namespace TimeManagement {

class TimeFliessbandPart;
class TimeTransportProduct;

class TimeFliessband : public TimeTransport {
 public:
  enum BeltEvent : std::size_t {
    ON_CAN_SPAWN = TRANSPORT_EVENT_COUNT,
    ON_20_PERCENT_REACHED,
    ON_80_PERCENT_REACHED,
    ON_95_PERCENT_REACHED,
    ON_20_PERCENT_EXCEEDED,
    ON_80_PERCENT_EXCEEDED,
    ON_95_PERCENT_EXCEEDED,
    ON_END_REACHED,
    BELT_EVENT_COUNT
  };
  static constexpr std::size_t kSpeedSlots = 5;

  explicit TimeFliessband(const Zelvo::XMLNode& node);
  // The settings and the part records not built yet; no parts.
  TimeFliessband(const TimeFliessband& other);
  ~TimeFliessband() override;

  TimeRenderObject* clone() const override;
  // Builds the parts from the records.
  void init() override;
  void update(double dt) override;
  void render(const TimeRenderContext& context) override;

  void addObject(TimeTransportObject* item) override;
  void removeObject(TimeTransportObject* item) override;
  std::vector<TimeTransportObject*> getObjects(bool sorted) override;

  // Reaches the parts at the next step.
  void setPause(const bool& paused);
  bool isPaused() const { return paused_; }
  void setReverse(const bool& reversed);
  bool isReversed() const { return reversed_; }
  // Stores the value in slot 0..4 (another slot stores nothing), then gives
  // the belt speed to every part.
  void setSpeed(const float& value, const std::int16_t& slot);
  float getSpeed() const;
  bool isQueue() const { return !real_; }
  // Whether the rearmost item has cleared its own width from the start (or
  // there is none): a queue belt takes the next item.
  bool isEntryFree();
  // The fill level of the last step in per cent; -1 before the first.
  float getLevel() const { return lastLevel_; }
  const std::vector<TimeFliessbandPart*>& getParts() const { return parts_; }
  TimeFliessbandPart* getEntryPart() const { return entryPart_; }

 private:
  void copySettings(const TimeFliessband& other);
  void readInserts(const Zelvo::XMLNode& node);
  const TimeFliessbandInsert* findInsert(const std::optional<std::wstring>& name,
                                         std::size_t neighbour) const;
  void link(std::size_t index, const std::vector<TimeFliessbandPart*>& created);
  void applySpeed();
  // The records of all parts with their belt positions, lowest first.
  std::vector<TimeTransportProduct*> collectPositions();
  static bool isEntryFree(const std::vector<TimeTransportProduct*>& sorted);
  void applyPositions();
  bool againstBelt(const TimeFliessbandPart& part) const;
  void fireLevelEvents(float level);
  void holdForward(const std::vector<TimeTransportProduct*>& records);
  void holdBackward(const std::vector<TimeTransportProduct*>& records);

  std::vector<TimeFliessbandPart*> parts_;  // one reference each
  TimeFliessbandPart* entryPart_ = nullptr;
  std::array<float, kSpeedSlots> speedSlots_{1.0f, 0.0f, 1.0f, 3.4028235e38f, 1.0f};
  bool paused_ = false;
  bool pauseDirty_ = false;
  bool real_ = true;
  bool reversed_ = false;
  std::vector<TimeFliessbandInsert> inserts_;
  float lastLevel_ = -1.0f;
};

}  // namespace TimeManagement
