#pragma once
// The path a track part moves its items along: waypoints relative to the
// part's rectangle, each with the duration of the leg that ends at it.
//
//   <WAYPOINTS NAME="Gerade">
//     <WAYPOINT POS_REL="0 0.5"/>                      (x, y; one value sets both)
//     <WAYPOINT POS_REL="1 0.5" DELTA="2"/>            (the leg takes 2 time units)
//     <WAYPOINT POS_ABS="Band 32 16 1 1" DELTA="1"/>   (pixels of an animation's frame)
//   </WAYPOINTS>
//
// (0, 0) is the rectangle's top-left corner and (1, 1) its bottom-right one.
// Time 0 is end A (the first waypoint); the sum of the legs is end B.

#include <vector>

#include <core/MultiInterpolation.h>
#include <core/NamedObject.h>
#include <platform/d3dx9/D3DXVector.h>

namespace TimeManagement {

class TransportWaypoints : public Zelvo::NamedObject {
 public:
  struct Waypoint {
    D3DXVECTOR2 position;
    float delta;  // the leg from the waypoint before
  };
  using Path = Zelvo::MultiInterpolation<D3DXVECTOR2, float>;

  explicit TransportWaypoints(const Zelvo::XMLNode& node);
  TransportWaypoints(const TransportWaypoints& other) = default;

  const std::vector<Waypoint>& getWaypoints() const { return waypoints_; }
  // One key per waypoint; time 0.
  Path buildInterpolation() const;
  float getTotalTime() const;

 private:
  static D3DXVECTOR2 readPosition(const Zelvo::XMLNode& waypoint);

  std::vector<Waypoint> waypoints_;
};

}  // namespace TimeManagement
