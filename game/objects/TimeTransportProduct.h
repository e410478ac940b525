#pragma once
// One item riding on one track part: the item (held by a reference while the
// record lives), the part (not held), and the record's own copy of the part's
// waypoint path, whose time is the ride position and whose value the point
// inside the part's rectangle.

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <game/objects/TransportWaypoints.h>

namespace TimeManagement {

class TimeTransportObject;
class TimeTransportPart;

class TimeTransportProduct : public Zelvo::NamedObject {
 public:
  // Keeps `path` as its own (a fresh one is taken over, not copied).
  TimeTransportProduct(TimeTransportObject* item, TransportWaypoints::Path path,
                       TimeTransportPart* part, float parameterMark);
  TimeTransportProduct(const TimeTransportProduct&) = delete;
  TimeTransportProduct& operator=(const TimeTransportProduct&) = delete;
  ~TimeTransportProduct() override;

  Zelvo::Retained<TimeTransportObject> item;
  TimeTransportPart* part;
  TransportWaypoints::Path interpolation;
  bool halted = false;     // the part does not move it (queue belts)
  bool backwards = false;  // runs against the part's direction
  float parameterMark;     // time of the "PARAM_REACHED" event; negative: none
  float beltPosition = 0.0f;
  // The ride reached an end of its part or its mark.
  sigslot::signal1<TimeTransportProduct&> reached;
};

}  // namespace TimeManagement
