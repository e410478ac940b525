#pragma once
// A level object that rides on track parts: an item on a conveyor belt, and
// the base of combination objects. Made for TYPE="TRANSPORT_OBJEKT":
//
//   <RENDER_OBJECT TYPE="TRANSPORT_OBJEKT" NAME="Brief" VORLAGE="Post" WIDTH="0.5"> ...
//
// "WIDTH" is the length the item takes up on a track, in the time units of
// the track's waypoints (0.5 by default, or the template's). The item knows
// the part it rides on now and the last part it rode on; neither is held by a
// reference, and both are forgotten when that part goes.

#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

class TimeTransportPart;
class TimeTransportProduct;

class TimeTransportObject : public TimeRenderObject {
 public:
  explicit TimeTransportObject(const Zelvo::XMLNode& node);
  // Takes the width; rides on nothing and is not combined.
  TimeTransportObject(const TimeTransportObject& other);
  ~TimeTransportObject() override;

  TimeRenderObject* clone() const override;

  // The part the item rides on now (null: none); a part also becomes the
  // last part, null leaves the last part as it was.
  virtual void setTransport(TimeTransportPart* part);
  // Told when the item's ride reaches an end of its part or a mark.
  virtual void notifyProduct(TimeTransportProduct& product);

  float getWidth() const { return width_; }
  TimeTransportPart* getTransport() const { return transport_; }
  TimeTransportPart* getLastTransport() const { return lastTransport_; }
  bool isCombined() const { return combined_; }
  void setCombined(bool combined) { combined_ = combined; }

 private:
  void onPartDestroyed(Zelvo::NamedObject* part);

  float width_ = 0.5f;
  TimeTransportPart* transport_ = nullptr;
  TimeTransportPart* lastTransport_ = nullptr;
  bool combined_ = false;
};

}  // namespace TimeManagement
