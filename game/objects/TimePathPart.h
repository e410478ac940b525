#pragma once
// One stretch of a path: a track part whose two ends are vertices of the path's
// graph (end A the vertex "V1", end B the vertex "V2" of the connection that
// names it). Made for TYPE="PATH_PART" and for the "PATH_PART" children of
// a path. Its items are moved by the path leg by leg; it never hands them
// on by itself, and it belongs to no belt.

#include <game/objects/TimeTransportPart.h>

namespace TimeManagement {

class TimePathVertex;

class TimePathPart : public TimeTransportPart {
 public:
  explicit TimePathPart(const Zelvo::XMLNode& node);
  // The settings and waypoints; no vertices until its path starts.
  TimePathPart(const TimePathPart& other);

  TimeRenderObject* clone() const override;

  // Set by the path when it starts (and cleared when it goes); not held.
  void setVertices(TimePathVertex* a, TimePathVertex* b);
  TimePathVertex* getVertexA() const { return vertexA_; }
  TimePathVertex* getVertexB() const { return vertexB_; }

 private:
  TimePathVertex* vertexA_ = nullptr;
  TimePathVertex* vertexB_ = nullptr;
};

}  // namespace TimeManagement
