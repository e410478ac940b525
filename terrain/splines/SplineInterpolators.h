#pragma once
// The interpolators a control point's slots may hold. Each evaluates the
// spline at point parameter t (segment i = t truncated toward zero, fraction
// f = t - i) and returns a whole control-point record.

#include <terrain/splines/SplineControlPoint.h>

namespace Zelvo {

// Point i unchanged: the curve steps from point to point.
SplineControlPoint interpolateNone(const Spline& spline, float t, float param);
// All fifteen channels on the straight line from point i to point i + 1.
SplineControlPoint interpolateLinear(const Spline& spline, float t, float param);
// Linear, with the direction towards the position `param` (clamped to
// [-1, 1]) further along and the frame rebuilt from it.
SplineControlPoint interpolateLinearPlus(const Spline& spline, float t, float param);
// Catmull-Rom through points i - 1 .. i + 2 for the five vectors.
SplineControlPoint interpolateCatmull(const Spline& spline, float t, float param);
// Catmull-Rom, with direction and frame as in interpolateLinearPlus.
SplineControlPoint interpolateCatmullPlus(const Spline& spline, float t, float param);

}  // namespace Zelvo
