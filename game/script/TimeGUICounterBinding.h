#pragma once
// One "COUNTER" child of a HUD element: the level counter whose value the
// element shows, or one end of that counter's trigger.
//
//   <COUNTER COUNTER="TIME" TRIGGER="Warning" READ_MAX="0"/>   the trigger's minimum

#include <optional>
#include <string>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

struct TimeGUICounterBinding {
  explicit TimeGUICounterBinding(const Zelvo::XMLNode& node);

  // The trigger's maximum (readMax) or minimum when the counter has that
  // trigger, else the counter's value; 0 without such a counter.
  float getValue() const;

  std::wstring counterName;             // "COUNTER"
  std::optional<std::wstring> trigger;  // "TRIGGER"
  bool readMax = true;                  // "READ_MAX"
};

}  // namespace TimeManagement
