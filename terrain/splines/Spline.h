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
  // "CREATE_FROM_ASE" names a shape file, found as any data file is: through
  // the default search order (File::loadFile), or through the slots of
  // `files` where the caller keeps an order of its own.
  explicit Spline(const XMLNode& node);
  Spline(const XMLNode& node, const GOBOrder* files);
  Spline& operator=(const Spline&) = delete;
  ~Spline() override;

  // Takes the other's points, length, switches, source node and its file
  // layer; name, id and signal stay.
  void assign(const Spline& other);

  float getLength() const { return curve_.length; }
  bool isLoop() const { return curve_.loop; }
  void setLoop(bool loop) { curve_.loop = loop; }
  bool isAveragingDirections() const { return curve_.averageDirections; }
  void setAverageDirections(bool on) { curve_.averageDirections = on; }
  bool isReloadable() const { return source_.reloadable; }

  // The control point a parameter belongs to: t truncated toward zero, kept
  // inside the int range (NaN counts as 0).
  static int segmentOf(float t);

  // The control points, to change; call rebuild afterwards.
  std::vector<SplineControlPoint>& getControlPoints() { return curve_.controlPoints; }
  const std::vector<SplineControlPoint>& getControlPoints() const { return curve_.controlPoints; }
  const std::vector<SplineControlPoint>& getLeadIn() const { return curve_.leadIn; }
  const std::vector<SplineControlPoint>& getLeadOut() const { return curve_.leadOut; }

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

  // The curve: the points and what rebuild makes of them. A copy and a
  // reload take it whole, so a field added here needs no further code.
  struct Curve {
    std::vector<SplineControlPoint> controlPoints;
    std::vector<SplineControlPoint> leadIn;
    std::vector<SplineControlPoint> leadOut;
    float length = 0.0f;
    bool loop = false;
    bool averageDirections = true;
  };
  // Where the curve was read from. A copy takes it whole; a reload keeps it.
  struct Source {
    bool reloadable = false;
    XMLNode node;
    const GOBOrder* files = nullptr;  // null: the default order
  };

  Curve curve_;
  Source source_;
};

}  // namespace Zelvo
