// Reading a street's path from its "STREET_SPLINE" node, or from a spline
// of the registry, and preparing the control points for interpolation.

#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueList.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/splines/SplineManager.h>
#include <terrain/streets/StreetSpline.h>

namespace Zelvo {

namespace street_spline_node {
namespace {

constexpr std::uint32_t kPosX = 0x1;
constexpr std::uint32_t kPosY = 0x2;
constexpr std::uint32_t kPosZ = 0x4;

bool isLinear(std::int32_t type) {
  return type == static_cast<std::int32_t>(SplineInterpolType::Linear) ||
         type == static_cast<std::int32_t>(SplineInterpolType::LinearPlus);
}

// The interpolation flags of a registry spline's point: a span is curved in
// x/z (in y) unless the last slot writing those channels is linear.
std::int32_t catmullFlags(const SplineControlPoint& source) {
  // Both start as curved, so a channel that no slot writes stays curved. If slot 0 writes x and z
  // (mask 0x5) linearly and slot 1 writes y (0x2) with a curve, only kCatmullY is returned.
  bool xz = true;
  bool y = true;
  for (int slot = 0; slot < SplineControlPoint::kSlots; ++slot) {
    const std::uint32_t mask = source.channelMasks[static_cast<std::size_t>(slot)];
    const bool curved = !isLinear(source.interpolTypes[static_cast<std::size_t>(slot)]);
    if ((mask & (kPosX | kPosZ)) != 0) {
      xz = curved;
    }
    if ((mask & kPosY) != 0) {
      y = curved;
    }
  }
  return (xz ? StreetControlPoint::kCatmullXZ : 0) | (y ? StreetControlPoint::kCatmullY : 0);
}

}  // namespace
}  // namespace street_spline_node

// The order of the steps matters. DIST_INTERPOL has to be known before control points are made,
// since each new one copies it. Parameter groups address the points by their place in the node, so
// they are applied before a lead point shifts the indices. The keywords come before addLeadPoints,
// which depends on kLoop, and the steps are counted last, from the final positions.
void StreetSpline::load(const XMLNode& node, const SplineManager* splines,
                        const StreetTerrainLookup& findTerrain) {
  *this = StreetSpline();
  readAttribute(node, L"TERRAIN", terrainName);
  readAttribute(node, L"CHANGE_RADIUS", changeRadius);
  readAttribute(node, L"CHANGE_FALLOFF", changeFalloff);
  readAttribute(node, L"DIST_INTERPOL", distInterpol);
  float sx = 1.0f;
  float sy = 1.0f;
  readAttribute(node, L"PARAM_S_X", sx);
  readAttribute(node, L"PARAM_S_Y", sy);
  const XMLNode* defaults = node.getChild(L"DEFAULT");
  readControlPoints(node, defaults);
  // CREATE_FROM_SPLINE is a fallback: a single CONTROLLPOINT child is enough for it to be ignored.
  if (controlPoints.empty()) {
    readFromSpline(node, defaults, splines);
  }
  readParamGroups(node);
  readKeywords(node);
  // An empty std::function throws when called, so it is tested first. Without a terrain the
  // control points keep the positions they were read with.
  if (HeightMap* terrain = findTerrain ? findTerrain(terrainName) : nullptr) {
    placeOnMap(*terrain, sx, sy);
  }
  // addLeadPoints reads the second and the second to last point, so it needs at least two.
  if (controlPoints.size() >= 2) {
    addLeadPoints();
    countSteps();
  }
}

StreetControlPoint StreetSpline::newControlPoint(const XMLNode* defaults) const {
  StreetControlPoint point;
  if (defaults) {
    point.load(*defaults);
  }
  // Set after the defaults are loaded, so the street's own spacing stands over whatever the
  // DEFAULT node left there; a later load of the child or of a group still comes on top.
  point.interpolDistance = distInterpol;
  return point;
}

void StreetSpline::readControlPoints(const XMLNode& node, const XMLNode* defaults) {
  for (const XMLNode& child : childrenNamed(node, L"CONTROLLPOINT")) {
    StreetControlPoint point = newControlPoint(defaults);
    point.load(child);
    controlPoints.push_back(point);
  }
}

void StreetSpline::readFromSpline(const XMLNode& node, const XMLNode* defaults,
                                  const SplineManager* splines) {
  std::wstring name;
  if (!readAttribute(node, L"CREATE_FROM_SPLINE", name)) {
    return;
  }
  const Spline* spline = splines ? splines->getSpline(name) : nullptr;
  if (!spline) {
    logLine(globalLog(), LogLevel::Essential, LogType::Warning,
            {L"StreetSpline: no spline \"", name, L"\" to follow"});
    return;
  }
  for (const SplineControlPoint& source : spline->getControlPoints()) {
    StreetControlPoint point = newControlPoint(defaults);
    point.position = source.position;
    // The map coordinates are filled as well, so that placeOnMap has values to work with when the
    // defaults mark the point as placed on the map.
    point.mapX = source.position.x;
    point.mapZ = source.position.z;
    // Only the two interpolation bits are replaced by those of the source; other flags from the
    // defaults, such as kTerrainCreation, survive.
    point.flags &= ~(StreetControlPoint::kCatmullXZ | StreetControlPoint::kCatmullY);
    point.flags |= street_spline_node::catmullFlags(source);
    controlPoints.push_back(point);
  }
}

void StreetSpline::readParamGroups(const XMLNode& node) {
  for (const XMLNode& group : childrenNamed(node, L"PARAM_GROUP")) {
    XMLAttribute* list = group.getAttribute(L"CONTROL_POINTS");
    if (!list) {
      continue;
    }
    const XMLValueList indices = list->getValueList(L' ');
    for (unsigned int i = 0; i < indices.size(); ++i) {
      // Indices count from 0 in the order the points were read; those outside the list are
      // skipped. A point named by several groups is loaded by each in turn, the last one on top.
      const int index = indices.get(i)->getInt();
      if (index >= 0 && static_cast<std::size_t>(index) < controlPoints.size()) {
        controlPoints[static_cast<std::size_t>(index)].load(group);
      }
    }
  }
}

void StreetSpline::readKeywords(const XMLNode& node) {
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    const std::wstring& text = node.getProperty(i)->getValue();
    // The text has to match a keyword exactly, and other texts are ignored. The bits are added to
    // the flags, so several keywords can stand side by side.
    if (text == L"LOOP") {
      flags |= kLoop;
    } else if (text == L"CAP_START") {
      flags |= kCapStart;
    } else if (text == L"CAP_END") {
      flags |= kCapEnd;
    } else if (text == L"CAP_START_END") {
      flags |= kCapStart | kCapEnd;
    }
  }
}

void StreetSpline::placeOnMap(HeightMap& terrain, float sx, float sy) {
  for (StreetControlPoint& point : controlPoints) {
    if ((point.isParam & StreetControlPoint::kMapPosition) == 0) {
      continue;
    }
    D3DXVECTOR3 onMap;
    // PARAM_S_X and PARAM_S_Y give the size of the units in which the map coordinates are written:
    // mapX 512 with a PARAM_S_X of 1024 becomes 0.5. At their default of 1 the coordinates pass
    // unchanged.
    terrain.getPositionAtMap(&onMap, D3DXVECTOR2(point.mapX / sx, point.mapZ / sy));
    // Without kMapHeight the point moves only in x and z and keeps its own y. On a point without
    // kMapPosition the height flag has no effect here, since the loop has already skipped it.
    if ((point.isParam & StreetControlPoint::kMapHeight) != 0) {
      point.position = onMap;
    } else {
      point.position.x = onMap.x;
      point.position.z = onMap.z;
    }
  }
}

void StreetSpline::addLeadPoints() {
  // Works from a copy, because the insertion at the front shifts every index of the live list.
  const std::vector<StreetControlPoint> read = controlPoints;
  const std::size_t n = read.size();
  if ((flags & kLoop) != 0) {
    // The points A B C become C A B C A B, so the span from C back to A exists and has both of its
    // neighbours.
    controlPoints.insert(controlPoints.begin(), read[n - 1]);
    controlPoints.push_back(read[0]);
    controlPoints.push_back(read[1]);
    return;
  }
  // The leads mirror the neighbouring point across each end: points at x = 0 and 10 get leads at
  // -10 and 20. The curve therefore leaves and arrives along the outer legs.
  StreetControlPoint before = read[0];
  before.position = read[0].position - (read[1].position - read[0].position);
  StreetControlPoint after = read[n - 1];
  after.position = read[n - 1].position - (read[n - 2].position - read[n - 1].position);
  controlPoints.insert(controlPoints.begin(), before);
  controlPoints.push_back(after);
}

void StreetSpline::countSteps() {
  for (std::size_t i = 0; i + 1 < controlPoints.size(); ++i) {
    StreetControlPoint& point = controlPoints[i];
    const D3DXVECTOR3 leg = controlPoints[i + 1].position - point.position;
    // A spacing of 0 or less (or none at all) gives one point per span.
    if (!(point.interpolDistance > 0.0f)) {
      point.steps = 1;
      continue;
    }
    // Kept within the int range; calcPoints cuts the path itself.
    const float steps = D3DXVec3Length(&leg) / point.interpolDistance;
    // The fraction is dropped, so the spacing is stretched rather than tightened: a leg of 10 at a
    // distance of 4 gives 2 steps of 5. The length is that of the straight leg, also for curved
    // spans. The comparison is made before the cast, as a float beyond the int range has no
    // defined conversion.
    point.steps =
        steps <= static_cast<float>(kMaxPoints) ? static_cast<std::int32_t>(steps) : kMaxPoints;
  }
}

}  // namespace Zelvo
