#pragma once
// One step of a route along a path: ride `part` from time `start` to time
// `end` of its waypoints (against its direction when `backwards`).

namespace TimeManagement {

class TimeTransportPart;

struct PathLeg {
  TimeTransportPart* part = nullptr;
  float start = 0.0f;
  float end = 0.0f;
  bool backwards = false;
};

}  // namespace TimeManagement
