/*
 * Turns a list of control points into a curve that can be evaluated by parameter, converted
 * between parameter and distance, and searched for its nearest point. After a change to the
 * points, rebuild derives the lead points, length, directions and frames that the const methods
 * then only read. getPointAt finds the record owning t through getControlPoint, and that record's
 * interpolators call getControlPoint again for its neighbours. The distance conversions measure
 * straight segments between control points, while getClosestPoint samples the interpolated curve.
 */
#include "terrain/splines/Spline.h"

#include <cmath>

#include <core/LogLine.h>
#include <core/LogModule.h>

namespace Zelvo {

namespace spline {
namespace {

// More closest-point samples than this are refused rather than walked.
constexpr float kMaxClosestPointSamples = 1.0e6f;
// Wrapping a LOOP distance by repeated addition stops being worth it (and,
// for far distances, ends) beyond this many lengths: the remainder is taken.
constexpr float kMaxLoopWraps = 1.0e6f;

float distanceBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const D3DXVECTOR3 d = b - a;
  return D3DXVec3Length(&d);
}

// Every point but the last: the next point's position minus its own.
void rawDirectionsTowardsNext(std::vector<SplineControlPoint>& points) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    points[i].direction = points[i + 1].position - points[i].position;
  }
}

std::vector<D3DXVECTOR3> directionsOf(const std::vector<SplineControlPoint>& points) {
  std::vector<D3DXVECTOR3> directions;
  directions.reserve(points.size());
  for (const SplineControlPoint& point : points) {
    directions.push_back(point.direction);
  }
  return directions;
}

D3DXVECTOR3 mean(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return (a + b) / 2.0f;
}

// Inner points: the mean of the raw directions before and after them.
void averageInner(std::vector<SplineControlPoint>& points, const std::vector<D3DXVECTOR3>& raw) {
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    points[i].direction = mean(raw[i - 1], raw[i + 1]);
  }
}

}  // namespace
}  // namespace spline

int Spline::segmentOf(float t) {
  // Casting a float outside the int range is undefined, so far values are pinned, which also
  // leaves callers room to form i + 2. The negated comparison lets NaN in as well. Truncation puts
  // t = -0.25 in segment 0 with fraction -0.25, not in segment -1.
  if (!(std::fabs(t) < 1.0e9f)) {
    return std::isnan(t) ? 0 : (t < 0.0f ? -1000000000 : 1000000000);
  }
  return static_cast<int>(t);
}

Spline::Spline() {
  rebuild();
}

Spline::Spline(const Spline& other)
    : NamedObject(other), curve_(other.curve_), source_(other.source_) {}

Spline::Spline(const XMLNode& node) : Spline(node, nullptr) {}

// source_ has to be filled before readNode runs, because the AVERAGE and shape-file steps take
// their file order from source_.files.
Spline::Spline(const XMLNode& node, const GOBOrder* files)
    : NamedObject(&node), source_{true, node, files} {
  readNode(node);
  rebuild();
}

Spline::~Spline() = default;

// The lead points and length come along inside curve_, so no rebuild is needed here, and `changed`
// is not emitted.
void Spline::assign(const Spline& other) {
  curve_ = other.curve_;
  source_ = other.source_;
}

const SplineControlPoint* Spline::getControlPoint(int index) const {
  const int n = static_cast<int>(curve_.controlPoints.size());
  const int k = static_cast<int>(curve_.leadIn.size());
  if (n == 0) {
    return nullptr;
  }
  if (n == 1) {
    return &curve_.controlPoints[0];
  }
  // Lead points are stored in curve order, so the nearest one before the curve is the last of
  // leadIn. With n = 4 and k = 2, index -1 gives leadIn[1], -5 gives leadIn[0], 4 gives leadOut[0]
  // and 9 gives leadOut[1].
  if (index < 0) {
    // Before the first rebuild there are no lead points: the ends hold.
    return k == 0 ? &curve_.controlPoints[0] : &curve_.leadIn[index < -k ? 0 : index + k];
  }
  if (index < n) {
    return &curve_.controlPoints[index];
  }
  if (k == 0) {
    return &curve_.controlPoints[n - 1];
  }
  return &curve_.leadOut[index - n > k - 1 ? k - 1 : index - n];
}

SplineControlPoint& Spline::getPointAt(SplineControlPoint& out, float t) const {
  const SplineControlPoint* source = getControlPoint(Spline::segmentOf(t));
  if (!source) {
    out = SplineControlPoint();
    return out;
  }
  // Starting from the source point keeps its flags and every channel that no mask covers. The
  // first empty slot ends the walk, while a zero mask only skips its slot. Where masks overlap,
  // the later slot wins; each slot is evaluated from the spline itself, not from the partly
  // written record.
  out = *source;
  for (int slot = 0; slot < SplineControlPoint::kSlots && source->interpolators[slot]; ++slot) {
    const std::uint32_t mask = source->channelMasks[slot];
    if (mask == 0) {
      continue;
    }
    const SplineControlPoint result =
        source->interpolators[slot](*this, t, source->interpolParams[slot]);
    for (int k = 0; k < SplineControlPoint::kChannels; ++k) {
      if (mask & (1u << k)) {
        out.setChannel(k, result.channel(k));
      }
    }
  }
  return out;
}

float Spline::paramToDistance(const float& t) const {
  const std::size_t n = curve_.controlPoints.size();
  if (n <= 1) {
    return curve_.length;
  }
  float before = 0.0f;
  for (std::size_t i = 1; i < n; ++i) {
    const float segment = spline::distanceBetween(curve_.controlPoints[i - 1].position,
                                                  curve_.controlPoints[i].position);
    // With segments of 10 and 20, t = 1.25 passes the first (before = 10) and stops at i = 2,
    // giving 10 + 0.25 * 20 = 15.
    if (static_cast<float>(i) > t) {
      return before + std::fmod(t, 1.0f) * segment;
    }
    before += segment;
  }
  return curve_.length;
}

float Spline::distanceToParam(const float& distance) const {
  const int n = static_cast<int>(curve_.controlPoints.size());
  const float length = curve_.length;
  float d = distance;
  if (curve_.loop && !(length > 0.0f)) {
    // A closed spline without length has nothing to wrap a distance onto.
    return 0.0f;
  }
  if (d < 0.0f) {
    if (!curve_.loop) {
      d = 0.0f;
    } else {
      // Far from zero, adding a small length may not change a float at all and the loop below
      // would not end. fmod keeps the sign of d, so adding one length brings the remainder into
      // range.
      if (-d / length > spline::kMaxLoopWraps) {
        d = std::fmod(d, length) + length;
      }
      while (d < 0.0f) {
        d += length;
      }
    }
  }
  if (d > length) {
    if (!curve_.loop) {
      d = length;
    } else {
      if (d / length > spline::kMaxLoopWraps) {
        d = std::fmod(d, length);
      }
      while (d > length) {
        d -= length;
      }
    }
  }
  // A loop has one more segment, from the last point back to point 0, which is why the end index
  // wraps below.
  const int segments = curve_.loop ? n : n - 1;
  float accumulated = 0.0f;
  for (int i = 1; i <= segments; ++i) {
    const SplineControlPoint& end = curve_.controlPoints[i < n ? i : 0];
    const float segment =
        spline::distanceBetween(curve_.controlPoints[i - 1].position, end.position);
    // Distance 15 over segments of 10 and 20 stops at i = 2 and yields 1 + 5 / 20 = 1.25.
    // Coincident points make a zero segment, which must not be divided by.
    if (accumulated + segment >= d) {
      return static_cast<float>(i - 1) + (segment == 0.0f ? 0.0f : (d - accumulated) / segment);
    }
    accumulated += segment;
  }
  const int last = curve_.loop ? n : n - 1;
  return static_cast<float>(last < 0 ? 0 : last);
}

bool Spline::getClosestPoint(const float query[2], float& t, float& distance,
                             const float& step) const {
  if (curve_.controlPoints.empty()) {
    return false;
  }
  const float n = static_cast<float>(curve_.controlPoints.size());
  // The negated test also refuses NaN. The sample limit keeps step large enough relative to n for
  // `at += step` to advance in float precision.
  if (!(step > 0.0f) || n / step > spline::kMaxClosestPointSamples) {
    logLine(globalLog(), LogLevel::Normal, LogType::Warning,
            {L"Spline ", getName(), L": closest point asked with step ", std::to_wstring(step),
             L"; no point found"});
    return false;
  }
  SplineControlPoint previous = curve_.controlPoints[0];
  SplineControlPoint current;
  float best = 2147483648.0f;
  float bestT = 0.0f;
  for (float at = step; at <= n; at += step) {
    getPointAt(current, at);
    const float ax = previous.position.x;
    const float az = previous.position.z;
    const float sx = current.position.x - ax;
    const float sz = current.position.z - az;
    const float qx = query[0] - ax;
    const float qz = query[1] - az;
    const float dot = qx * sx + qz * sz;
    const float squaredLength = sx * sx + sz * sz;
    float ex = qx;
    float ez = qz;
    float candidate = at - step;
    // The query is projected onto the chord between two samples: past its end the current sample
    // is nearest, before its start the previous one, otherwise the foot of the perpendicular. With
    // step 0.5, at = 1.5 and h = 0.25 the candidate is 1.5 - 0.75 * 0.5 = 1.125. Coincident
    // samples give dot = 0 and skip both branches, so nothing is divided by zero.
    if (dot >= squaredLength && dot > 0.0f) {
      ex = qx - sx;
      ez = qz - sz;
      candidate = at;
    } else if (dot > 0.0f) {
      const float h = dot / squaredLength;
      ex = qx - h * sx;
      ez = qz - h * sz;
      candidate = at - (1.0f - h) * step;
    }
    const float squared = ex * ex + ez * ez;
    if (best > squared) {
      best = squared;
      bestT = candidate;
    }
    previous = current;
  }
  t = bestT;
  distance = std::sqrt(best);
  return true;
}

void Spline::rebuild() {
  curve_.leadIn.clear();
  curve_.leadOut.clear();
  if (curve_.controlPoints.size() < 2) {
    return;
  }
  // Directions reach across into the lead points and frames are made from directions, so this
  // order matters. `changed` comes last so that listeners see a finished curve.
  buildLeadPoints();
  computeLength();
  computeDirections();
  for (auto* points : {&curve_.leadIn, &curve_.controlPoints, &curve_.leadOut}) {
    for (SplineControlPoint& point : *points) {
      point.frameFromDirection();
    }
  }
  changed.emit(*this);
}

void Spline::buildLeadPoints() {
  const std::size_t n = curve_.controlPoints.size();
  if (curve_.loop) {
    // These are the last three points in curve order, written so that the unsigned arithmetic
    // cannot go below zero: n = 4 gives 1, 2, 3 and n = 2 gives 1, 0, 1.
    for (const std::size_t i : {(2 * n - 3) % n, (2 * n - 2) % n, n - 1}) {
      curve_.leadIn.push_back(curve_.controlPoints[i]);
    }
    for (const std::size_t i : {std::size_t{0}, 1 % n, 2 % n}) {
      curve_.leadOut.push_back(curve_.controlPoints[i]);
    }
    return;
  }
  const SplineControlPoint& first = curve_.controlPoints[0];
  const SplineControlPoint& last = curve_.controlPoints[n - 1];
  const D3DXVECTOR3 d = curve_.controlPoints[1].position - first.position;
  const D3DXVECTOR3 e = last.position - curve_.controlPoints[n - 2].position;
  // The end segment is continued in a straight line, farthest point first: with the first two
  // points at x = 10 and x = 14, the lead points lie at x = 2 and x = 6.
  for (const float steps : {-2.0f, -1.0f}) {
    curve_.leadIn.push_back(first);
    curve_.leadIn.back().position = first.position + d * steps;
  }
  for (const float steps : {1.0f, 2.0f}) {
    curve_.leadOut.push_back(last);
    curve_.leadOut.back().position = last.position + e * steps;
  }
}

void Spline::computeLength() {
  const std::size_t n = curve_.controlPoints.size();
  float length = 0.0f;
  for (std::size_t i = 1; i < n; ++i) {
    length += spline::distanceBetween(curve_.controlPoints[i - 1].position,
                                      curve_.controlPoints[i].position);
  }
  if (curve_.loop) {
    length += spline::distanceBetween(curve_.controlPoints[n - 1].position,
                                      curve_.controlPoints[0].position);
  }
  curve_.length = length;
}

void Spline::computeDirections() {
  const std::size_t n = curve_.controlPoints.size();
  const std::size_t k = curve_.leadIn.size();
  spline::rawDirectionsTowardsNext(curve_.leadIn);
  spline::rawDirectionsTowardsNext(curve_.controlPoints);
  spline::rawDirectionsTowardsNext(curve_.leadOut);
  // The last point of a list has its successor in the next list. Only the outermost lead-out point
  // has none, so it repeats the segment that leads to it.
  curve_.leadIn[k - 1].direction = curve_.controlPoints[0].position - curve_.leadIn[k - 1].position;
  curve_.controlPoints[n - 1].direction =
      curve_.leadOut[0].position - curve_.controlPoints[n - 1].position;
  curve_.leadOut[k - 1].direction = curve_.leadOut[k - 1].position - curve_.leadOut[k - 2].position;
  if (!curve_.averageDirections) {
    return;
  }
  // Averaging overwrites directions in place, so the raw values are copied first; otherwise later
  // points would mix in results already averaged.
  const std::vector<D3DXVECTOR3> a = spline::directionsOf(curve_.controlPoints);
  const std::vector<D3DXVECTOR3> b = spline::directionsOf(curve_.leadIn);
  const std::vector<D3DXVECTOR3> c = spline::directionsOf(curve_.leadOut);
  spline::averageInner(curve_.controlPoints, a);
  spline::averageInner(curve_.leadIn, b);
  spline::averageInner(curve_.leadOut, c);
  curve_.leadIn[k - 1].direction = spline::mean(b[k - 2], a[0]);
  curve_.controlPoints[0].direction = spline::mean(b[k - 1], a[1]);
  curve_.controlPoints[n - 1].direction = spline::mean(a[n - 1], c[0]);
  curve_.leadOut[0].direction = spline::mean(a[n - 1], c[1]);
}

}  // namespace Zelvo
