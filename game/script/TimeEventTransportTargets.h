#pragma once
// What the belt kinds of events add to the target selection: mode bit 8
// (value 8 in "OBJECT_MODE" or "TRANSPORT_MODE") stands each selected item
// for the belt it was last put on. Other objects, and items never put on a
// belt, are dropped; two items of one belt give that belt twice.

#include <cstdint>
#include <vector>

namespace TimeManagement {

class TimeRenderObject;

namespace transport_targets {

inline constexpr std::int16_t kBeltsOfItems = 8;

// `targets` as they are, or with bit 8 of `mode` each item's belt.
std::vector<TimeRenderObject*> applyBeltMode(const std::vector<TimeRenderObject*>& targets,
                                             std::int16_t mode);

}  // namespace transport_targets
}  // namespace TimeManagement
