/*
 * Turns the control points into the dense row of street points. Each span between two control
 * points is interpolated in turn, a loop is closed with a copy of its first point, and only then
 * are headings and distances computed, because they need the neighbouring points. Spans may
 * flatten the terrain and read heights from it while they are interpolated, so the order of the
 * spans affects the result. The terrain is told once, at the end, that its modification is over.
 */
#include "terrain/streets/StreetSpline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <core/Angles.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <terrain/heightmap/HeightMap.h>

namespace Zelvo {

namespace street_spline {
namespace {

// The heading of a direction in the x/z plane, as the yaw that turns the
// profile's z axis into it.
float yawOf(D3DXVECTOR3 d) {
  d.y = 0.0f;
  const float length = D3DXVec3Length(&d);
  if (length > 0.0f) {
    d /= length;
  }
  float a = 0.0f;
  // atan covers only half a turn, so the sign of x picks the other half and x = 0 is handled apart
  // to avoid the division. Direction (1, 0, 0) gives a = 0 and a yaw of pi/2; (0, 0, 1) gives yaw
  // 0, and so does a direction of zero length.
  if (d.x > 0.0f) {
    a = std::atan(d.z / d.x);
  } else if (d.x == 0.0f) {
    a = d.z < 0.0f ? 3.0f * kPi / 2.0f : kPi / 2.0f;
  } else {
    a = std::atan(d.z / d.x) + kPi;
  }
  return kPi / 2.0f - a;
}

// x and z of `xz`, y of `y`.
D3DXVECTOR3 mixAxes(const D3DXVECTOR3& xz, const D3DXVECTOR3& y) {
  return D3DXVECTOR3(xz.x, y.y, xz.z);
}

}  // namespace
}  // namespace street_spline

void StreetSpline::calcPoints(HeightMap* terrain) {
  points.clear();
  bool changed = false;
  // A span needs a neighbour on both sides, so the first and last control points serve only as
  // leads. Five control points give the spans 1 and 2; fewer than four give none.
  for (std::size_t w = 1; w + 2 < controlPoints.size(); ++w) {
    const auto room = kMaxPoints - static_cast<std::int32_t>(points.size());
    interpolateSpan(w, room, terrain, changed);
    // A span that fills the room exactly passes this test; the next one then finds a room of 0 and
    // ends the path here.
    if (spanPoints(w) > room) {
      logLine(globalLog(), LogLevel::Essential, LogType::Warning,
              {L"StreetSpline: the path asks for more than ", std::to_wstring(kMaxPoints),
               L" points; it is cut there"});
      break;
    }
  }
  if ((flags & kLoop) != 0 && !points.empty()) {
    points.push_back(points.front());
  }
  computeHeadings();
  // The flag is set only where a terrain was present, so the pointer is not null here.
  if (changed) {
    terrain->endModification();
  }
}

std::int32_t StreetSpline::spanPoints(std::size_t w) const {
  return controlPoints[w].steps >= 2 ? controlPoints[w].steps : 1;
}

void StreetSpline::interpolateSpan(std::size_t w, std::int32_t room, HeightMap* terrain,
                                   bool& changed) {
  const StreetControlPoint& from = controlPoints[w];
  const StreetControlPoint& to = controlPoints[w + 1];
  const D3DXVECTOR3& before = controlPoints[w - 1].position;
  const D3DXVECTOR3& after = controlPoints[w + 2].position;
  const bool curvedXZ = (from.flags & StreetControlPoint::kCatmullXZ) != 0;
  const bool curvedY = (from.flags & StreetControlPoint::kCatmullY) != 0;
  const std::int32_t n = spanPoints(w);
  for (std::int32_t i = 0; i < std::min(n, room); ++i) {
    // t stops short of 1, because the end of the span is the first point of the next one and would
    // otherwise appear twice. With n = 4 it takes 0, 0.25, 0.5 and 0.75.
    const float t = static_cast<float>(i) / static_cast<float>(n);
    D3DXVECTOR3 curve;
    D3DXVec3CatmullRom(&curve, &before, &from.position, &to.position, &after, t);
    D3DXVECTOR3 line;
    D3DXVec3Lerp(&line, &from.position, &to.position, t);
    D3DXVECTOR3 q = street_spline::mixAxes(curvedXZ ? curve : line, curvedY ? curve : line);
    // Flattening comes before the height is read, so a span with both flags places its point on
    // the ground as just changed.
    if (terrain && (from.flags & StreetControlPoint::kChange) != 0) {
      terrain->flattenAround(q, changeRadius, changeFalloff);
      changed = true;
    }
    if (terrain && (from.flags & StreetControlPoint::kTerrainCreation) != 0) {
      q.y = terrain->getHeightAtWorld(q);
    }
    StreetPoint point;
    point.position = q;
    point.controlPoint = &from;
    point.scale =
        from.scale + (to.scale - from.scale) * static_cast<float>(i) / static_cast<float>(n);
    points.push_back(point);
  }
}

void StreetSpline::computeHeadings() {
  const std::size_t m = points.size();
  const bool loop = (flags & kLoop) != 0;
  for (std::size_t k = 0; k < m; ++k) {
    D3DXVECTOR3 d(0.0f, 0.0f, 0.0f);
    // An inner point looks from its predecessor to its successor, which evens out the turn at a
    // bend; the ends of an open path have just one leg to go by. A lone point keeps the zero
    // direction.
    if (k > 0 && k + 1 < m) {
      d = points[k + 1].position - points[k - 1].position;
    } else if (loop) {
      d = points[(k + 1) % m].position - points[(k + m - 1) % m].position;
    } else if (m >= 2 && k == 0) {
      d = points[1].position - points[0].position;
    } else if (m >= 2) {
      d = points[m - 1].position - points[m - 2].position;
    }
    const D3DXVECTOR3 step =
        k > 0 ? points[k].position - points[k - 1].position : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // Builds on the distance of the point before, so the points have to be visited in ascending
    // order. Slopes count towards the length, while the yaw ignores height.
    points[k].distance = k > 0 ? points[k - 1].distance + D3DXVec3Length(&step) : 0.0f;
    points[k].yaw = street_spline::yawOf(d);
  }
}

}  // namespace Zelvo
