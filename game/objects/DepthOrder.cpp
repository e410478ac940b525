/*
 * Sorts pairs of depth and object, then strips the depths again, leaving the input list untouched.
 */
#include "game/objects/DepthOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

std::vector<TimeRenderObject*> sortedByDepth(const std::vector<TimeRenderObject*>& objects) {
  std::vector<std::pair<float, TimeRenderObject*>> keyed;
  keyed.reserve(objects.size());
  for (TimeRenderObject* object : objects) {
    const float depth = object->getDepth();
    // A NaN compares false with everything, which would break the ordering std::stable_sort
    // requires.
    keyed.emplace_back(std::isnan(depth) ? std::numeric_limits<float>::infinity() : depth, object);
  }
  // Compares depths only; comparing whole pairs would settle ties by pointer value.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TimeRenderObject*> sorted;
  sorted.reserve(keyed.size());
  for (const auto& entry : keyed) {
    sorted.push_back(entry.second);
  }
  return sorted;
}

}  // namespace TimeManagement
