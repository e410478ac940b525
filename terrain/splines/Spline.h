#pragma once
// A named 3D curve through control points, addressed by a point parameter t:
// the integer part selects a control point, the fraction runs towards the
// next one, and the interpolators of that point decide the whole stretch.
// Lead-in and lead-out points before and after the control points give the
// Catmull-Rom interpolation neighbours at both ends and close LOOP splines.
// Lengths are measured along the control polygon.
//
// After changing the points, the owner calls rebuild: lead points, length,
// directions and frames are valid only after it. Evaluation reads the spline
// only, so several threads may evaluate one spline that nobody changes.

#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/XMLNode.h>
#include <core/sigslot.h>
#include <terrain/splines/SplineControlPoint.h>

namespace Zelvo {

class GOBOrder;

class Spline : public NamedObject {
 public:
  Spline();
  // A new empty `changed` signal; points, flags and the source node copied.
  Spline(const Spline& other);
  // Built from a spline node (SplineNode.cpp); reloadable from a copy of it.
  // "CREATE_FROM_ASE" reads its shape file through the slots of `files`
  // (none without: the file is not found, and the log says so).
  explicit Spline(const XMLNode& node, const GOBOrder* files = nullptr);
  Spline& operator=(const Spline&) = delete;
  ~Spline() override;

  // Takes the other's points, length, switches, source node and its file
  // layer; name, id and signal stay.
  void assign(const Spline& other);

  float getLength() const { return length_; }
  bool isLoop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool isAveragingDirections() const { return averageDirections_; }
  void setAverageDirections(bool on) { averageDirections_ = on; }
  bool isReloadable() const { return reloadable_; }

  // The control point a parameter belongs to: t truncated toward zero, kept
  // inside the int range (NaN counts as 0).
  static int segmentOf(float t);

  // The control points, to change; call rebuild afterwards.
  std::vector<SplineControlPoint>& getControlPoints() { return controlPoints_; }
  const std::vector<SplineControlPoint>& getControlPoints() const { return controlPoints_; }
  const std::vector<SplineControlPoint>& getLeadIn() const { return leadIn_; }
  const std::vector<SplineControlPoint>& getLeadOut() const { return leadOut_; }

  // A control point, or a lead point for indices below 0 and from n on
  // (clamped to the outermost ones); the one point of a one-point spline for
  // any index; null for an empty spline.
  const SplineControlPoint* getControlPoint(int index) const;
  // The record at t, written by the slots of point (t truncated); the
  // default record for an empty spline.
  SplineControlPoint& getPointAt(SplineControlPoint& out, float t) const;

  float paramToDistance(const float& t) const;
  float distanceToParam(const float& distance) const;
  // The parameter and x/z distance of the curve point nearest to `query`
  // (x, z), sampled every `step` up to t = n. False without control points
  // or with a step that is not above 0.
  bool getClosestPoint(const float query[2], float& t, float& distance, const float& step) const;

  // Lead points, length, directions and frames from the control points;
  // emits `changed`. With fewer than two points only the lead points go.
  void rebuild();
  // Builds the spline anew from the node it was read from; nothing for a
  // spline that was not read from a node.
  void reload();

  sigslot::signal1<Spline&> changed;

 private:
  void readNode(const XMLNode& node);
  // Steps of readNode (SplineNode.cpp).
  bool readAverage(const XMLNode& average);
  void readControlPoints(const XMLNode& node);
  void readAseKnots(const XMLNode& node);
  void readParamGroups(const XMLNode& node);

  void buildLeadPoints();
  void computeLength();
  void computeDirections();

  std::vector<SplineControlPoint> controlPoints_;
  std::vector<SplineControlPoint> leadIn_;
  std::vector<SplineControlPoint> leadOut_;
  float length_ = 0.0f;
  bool loop_ = false;
  bool averageDirections_ = true;
  bool reloadable_ = false;
  XMLNode sourceNode_;
  const GOBOrder* files_ = nullptr;
};

}  // namespace Zelvo
