#pragma once
// The draw order of level objects: ascending depth, equal depths in list
// order. A depth that is no number (a term divided by zero) sorts as the
// largest, so the order stays well defined and such objects come last.

#include <vector>

namespace TimeManagement {

class TimeRenderObject;

// A copy of `objects` in draw order; each object's depth is asked once.
std::vector<TimeRenderObject*> sortedByDepth(const std::vector<TimeRenderObject*>& objects);

}  // namespace TimeManagement
