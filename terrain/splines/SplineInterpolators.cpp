/*
 * Computes the records that Spline::getPointAt asks for through a point's slots, which explains
 * the shared signature and the unused parameters. Every function returns a whole record by value,
 * and the caller copies only the channels in the slot's mask. Neighbours come from
 * Spline::getControlPoint, which supplies lead points beyond the ends, so no function treats the
 * ends specially. The two plus variants run their plain counterpart first and then replace
 * direction and frame.
 */
#include "terrain/splines/SplineInterpolators.h"

#include <algorithm>
#include <cmath>

#include <terrain/splines/Spline.h>

namespace Zelvo {

namespace spline_interpolators {
namespace {

// The sign survives: a param of 3 looks one whole point ahead, and -0.25 looks a quarter point
// back, which turns the resulting direction backwards.
float clampedStep(float param) {
  return std::max(std::min(param, 1.0f), -1.0f);
}

// The position on the straight line from point (t truncated) to the next.
D3DXVECTOR3 linearPosition(const Spline& spline, float t) {
  const int i = Spline::segmentOf(t);
  const SplineControlPoint* p = spline.getControlPoint(i);
  const SplineControlPoint* q = spline.getControlPoint(i + 1);
  // getControlPoint answers null only for an empty spline; with a single point both lookups return
  // that point.
  if (!p) {
    return SplineControlPoint().position;
  }
  if (!q) {
    return p->position;
  }
  return p->position + (q->position - p->position) * (t - static_cast<float>(i));
}

}  // namespace
}  // namespace spline_interpolators

SplineControlPoint interpolateNone(const Spline& spline, float t, float) {
  const SplineControlPoint* point = spline.getControlPoint(Spline::segmentOf(t));
  return point ? *point : SplineControlPoint();
}

SplineControlPoint interpolateLinear(const Spline& spline, float t, float) {
  const int i = Spline::segmentOf(t);
  const SplineControlPoint* p = spline.getControlPoint(i);
  if (!p) {
    return SplineControlPoint();
  }
  SplineControlPoint result = *p;
  if (const SplineControlPoint* q = spline.getControlPoint(i + 1)) {
    // Direction, normal and binormal are blended like any other channel and not normalised again.
    // A channel going from 10 to 14 is 11 at f = 0.25. Flags and slots stay those of p.
    const float f = t - static_cast<float>(i);
    for (int k = 0; k < SplineControlPoint::kChannels; ++k) {
      result.setChannel(k, p->channel(k) + (q->channel(k) - p->channel(k)) * f);
    }
  }
  return result;
}

SplineControlPoint interpolateCatmull(const Spline& spline, float t, float) {
  const int i = Spline::segmentOf(t);
  const SplineControlPoint* b = spline.getControlPoint(i);
  if (!b) {
    return SplineControlPoint();
  }
  SplineControlPoint result = *b;
  const SplineControlPoint* a = spline.getControlPoint(i - 1);
  const SplineControlPoint* c = spline.getControlPoint(i + 1);
  const SplineControlPoint* d = spline.getControlPoint(i + 2);
  // The curve runs from b at s = 0 to c at s = 1, with a and d shaping the tangents. In the first
  // and last stretches those neighbours are lead points.
  if (a && c && d) {
    const float s = t - static_cast<float>(i);
    D3DXVECTOR3 SplineControlPoint::*const vectors[] = {
        &SplineControlPoint::position, &SplineControlPoint::direction, &SplineControlPoint::normal,
        &SplineControlPoint::binormal, &SplineControlPoint::userData};
    for (const auto member : vectors) {
      D3DXVec3CatmullRom(&(result.*member), &(a->*member), &(b->*member), &(c->*member),
                         &(d->*member), s);
    }
  }
  return result;
}

SplineControlPoint interpolateLinearPlus(const Spline& spline, float t, float param) {
  SplineControlPoint result = interpolateLinear(spline, t, param);
  // The look-ahead may cross into another segment: t = 1.75 with param 0.5 reads the position at
  // 2.25. The direction is the difference of the two positions, so its length varies, and a param
  // of 0 leaves it zero.
  const float ahead = t + spline_interpolators::clampedStep(param);
  result.direction = spline_interpolators::linearPosition(spline, ahead) - result.position;
  result.frameFromDirection();
  return result;
}

SplineControlPoint interpolateCatmullPlus(const Spline& spline, float t, float param) {
  SplineControlPoint result = interpolateCatmull(spline, t, param);
  // The position ahead is always taken from the Catmull-Rom curve, whatever interpolators the
  // point owning that stretch holds.
  const SplineControlPoint ahead =
      interpolateCatmull(spline, t + spline_interpolators::clampedStep(param), param);
  result.direction = ahead.position - result.position;
  result.frameFromDirection();
  return result;
}

}  // namespace Zelvo
