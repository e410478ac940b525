#pragma once
// What the spline file's fuzz target does with one input; the unit tests
// run the kept inputs through the same function.
//
// The input is read as a spline file into a spline registry of its own,
// under the spline's own name and as "fuzz"; each is asked for points,
// distances and parameters along its length and beyond, for the closest
// point to places around it, copied, rebuilt, and reloaded by "SPL_reload"
// (which reads the kept node again, and any ASE file it names).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <core/ConsoleSignals.h>
#include <core/GOBManager.h>
#include <core/Retained.h>
#include <core/TypedConsoleCommand.h>
#include <core/XMLNode.h>
#include <fuzz/NodeFileFuzz.h>
#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineManager.h>

namespace fuzz {

inline void exerciseSpline(const Zelvo::Spline& spline) {
  const float length = spline.getLength();
  Zelvo::SplineControlPoint point;
  for (float t : {-1.0f, 0.0f, 0.5f, 1.75f, 3.0f, 1e9f}) {
    spline.getPointAt(point, t);
    spline.paramToDistance(t);
  }
  for (float share : {-0.5f, 0.0f, 0.3f, 1.0f, 2.5f}) {
    spline.distanceToParam(share * length);
  }
  const float count = static_cast<float>(spline.getControlPoints().size());
  for (int i = -1; i <= 2; ++i) {
    spline.getControlPoint(i * static_cast<int>(count) / 2);
  }
  for (const float place : {0.0f, 10.0f, -25.0f}) {
    const float query[2] = {place, place * 0.5f};
    float t = 0.0f;
    float distance = 0.0f;
    spline.getClosestPoint(query, t, distance, 0.1f);
    spline.getClosestPoint(query, t, distance, 0.0f);
  }
}

inline void splineFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::SplineManager splines;
  auto spline = Zelvo::Retained<Zelvo::Spline>::adopt(
      new Zelvo::Spline(root, Zelvo::GOBManager::getInstance().getOrder(L"DEFAULT")));
  const std::wstring name = spline->getName();
  exerciseSpline(*spline);
  Zelvo::Spline copy(*spline);
  copy.rebuild();
  exerciseSpline(copy);
  splines.addSpline(std::move(spline));
  for (const std::wstring& typed : {L"SPL_reload " + name, std::wstring(L"SPL_reload ")}) {
    Zelvo::TypedConsoleCommand line(typed);
    Zelvo::getConsoleSignals().execute(line);
    std::vector<std::wstring> candidates;
    Zelvo::getConsoleSignals().complete(line, candidates);
  }
  if (const Zelvo::Spline* reloaded = splines.getSpline(name)) {
    exerciseSpline(*reloaded);
  }
}

}  // namespace fuzz
