#pragma once
// What "GOTO_LOCATION" and "SET_COLOR" share: each target goes to one of its
// named entries (placements or tints) at a speed drawn from "SPEED" ("min"
// or "min max", default 1). The entry is the one named by the name key, or,
// when the index key ("min" or "min max") is present, the entry at an index
// drawn from that range (the max only when the generator gives its largest
// value). An index beyond the target's entries changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimeRenderObject;

class TimeEventEntryChoice {
 public:
  using ByName = void (TimeRenderObject::*)(const std::wstring& name, double speed);
  using ByIndex = void (TimeRenderObject::*)(std::size_t index, double speed);

  TimeEventEntryChoice(const Zelvo::XMLNode& node, const wchar_t* nameKey, const wchar_t* indexKey);

  // Draws the index first (when there is a range), then the speed.
  void apply(TimeRenderObject& target, ByName byName, ByIndex byIndex) const;

 private:
  std::wstring name_;
  bool byIndex_ = false;
  std::uint32_t minIndex_ = 0;
  std::uint32_t maxIndex_ = 0;
  double minSpeed_ = 1.0;
  double maxSpeed_ = 1.0;
};

}  // namespace TimeManagement
