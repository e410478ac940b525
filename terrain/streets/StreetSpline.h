#pragma once
// The path of a street: its own control points (read from the street's
// "STREET_SPLINE" node, or taken from a named spline of the registry),
// turned into a dense row of StreetPoints (position, heading, distance along
// the street, width scale) at the spacing each control point asks for. On
// the way the points may take their heights from a terrain and flatten the
// terrain under them.
//
//   <STREET_SPLINE TERRAIN="Tal" DIST_INTERPOL="2" CHANGE_RADIUS="5">
//     <DEFAULT SCALE="1">"|TERRAIN|" "|CHANGE|"</DEFAULT>
//     <CONTROLLPOINT X="0" Y="0" Z="0">"|CATMULL|"</CONTROLLPOINT>
//     <CONTROLLPOINT X="40" Y="0" Z="10"/>
//     <PARAM_GROUP CONTROL_POINTS="0 1" SCALE="1.5"/>
//     "|LOOP|"
//   </STREET_SPLINE>
//
// After loading, the control points carry a lead point at each end (the
// neighbours of the Catmull-Rom interpolation): an open path continues its
// first and last legs, a loop takes the points of the other end. A path of
// fewer than two control points gets none and yields no points.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <platform/d3dx9/D3DXMath.h>
#include <terrain/streets/StreetControlPoint.h>

namespace Zelvo {

class HeightMap;
class SplineManager;
class XMLNode;

struct StreetPoint {
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  // The control point that starts the point's span; valid while the
  // control points stay as they are.
  const StreetControlPoint* controlPoint = nullptr;
  // Radians about y: turns the profile's z axis into the direction of
  // travel, its x axis to the right of it.
  float yaw = 0.0f;
  // Along the points from the first one.
  float distance = 0.0f;
  float scale = 1.0f;
};

// The terrain of a name, or null when there is none.
using StreetTerrainLookup = std::function<HeightMap*(const std::wstring& name)>;

class StreetSpline {
 public:
  static constexpr std::int32_t kLoop = 1;
  static constexpr std::int32_t kCapStart = 2;  // kept, not read
  static constexpr std::int32_t kCapEnd = 4;    // kept, not read
  // A path is cut at this many points (a spacing tiny against its spans),
  // with a log line.
  static constexpr std::int32_t kMaxPoints = 1 << 20;

  StreetSpline() = default;
  // The points refer to the control points of their own record.
  StreetSpline(const StreetSpline&) = delete;
  StreetSpline& operator=(const StreetSpline&) = delete;
  StreetSpline(StreetSpline&&) = default;
  StreetSpline& operator=(StreetSpline&&) = default;

  // Reads the node into an emptied record: control points (from
  // "CONTROLLPOINT" children, else from the spline "CREATE_FROM_SPLINE"
  // names in `splines`), parameter groups and keywords; places the map
  // points on the terrain, adds the lead points and counts the steps.
  void load(const XMLNode& node, const SplineManager* splines,
            const StreetTerrainLookup& findTerrain);
  // The points anew from the control points, flattening the terrain under
  // the spans that ask for it and lifting points onto it.
  void calcPoints(HeightMap* terrain);

  std::vector<StreetControlPoint> controlPoints;
  std::vector<StreetPoint> points;
  std::int32_t flags = 0;
  std::wstring terrainName;
  float distInterpol = 1.0f;
  float changeRadius = 5.0f;
  float changeFalloff = 0.0f;

 private:
  void readControlPoints(const XMLNode& node, const XMLNode* defaults);
  void readFromSpline(const XMLNode& node, const XMLNode* defaults, const SplineManager* splines);
  void readParamGroups(const XMLNode& node);
  void readKeywords(const XMLNode& node);
  void placeOnMap(HeightMap& terrain, float sx, float sy);
  StreetControlPoint newControlPoint(const XMLNode* defaults) const;
  void addLeadPoints();
  void countSteps();

  // How many points span w (from control point w to w + 1) asks for.
  std::int32_t spanPoints(std::size_t w) const;
  // The points of span w, at most `room` of them.
  void interpolateSpan(std::size_t w, std::int32_t room, HeightMap* terrain, bool& changed);
  void computeHeadings();
};

}  // namespace Zelvo
