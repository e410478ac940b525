#pragma once
// A piece of a conveyor belt: a track part that knows the parts joined at
// its two ends and hands its items on to them. A reversed part runs its
// items from end B to end A. Made for TYPE="FLIESSBAND_PART" (usually a
// template the belt clones).

#include <vector>

#include <game/objects/TimeTransportPart.h>

namespace TimeManagement {

class TimeFliessbandPart : public TimeTransportPart {
 public:
  // A neighbour and which of its own ends meets this part.
  struct Joint {
    TimeTransportPart* part = nullptr;
    bool atItsA = false;
  };

  explicit TimeFliessbandPart(const Zelvo::XMLNode& node);
  // Keeps the reversed flag; no neighbours.
  TimeFliessbandPart(const TimeFliessbandPart& other);

  TimeRenderObject* clone() const override;
  // The neighbour at that end takes the item; false when there is none or
  // it refuses the item (which then stays at this part's end).
  bool passOn(TimeTransportProduct& product, bool atA, float overshoot) override;
  // Negative while reversed.
  float getSpeed() const override;

  void setJointA(const Joint& joint) { jointA_ = joint; }
  void setJointB(const Joint& joint) { jointB_ = joint; }
  const Joint& getJointA() const { return jointA_; }
  const Joint& getJointB() const { return jointB_; }
  bool isReversed() const { return reversed_; }
  void toggleReversed() { reversed_ = !reversed_; }

  // Writes each record's position along the belt (offset + time, or offset
  // + the rest of the part when the part runs against the belt) and appends
  // the records.
  void collectProducts(float offset, bool againstBelt, std::vector<TimeTransportProduct*>& out);
  // The inverse: each record's time from its belt position.
  void applyPositions(float offset, bool againstBelt);

 private:
  Joint jointA_;
  Joint jointB_;
  bool reversed_ = false;
};

}  // namespace TimeManagement
