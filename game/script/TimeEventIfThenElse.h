#pragma once
// "IF_THEN_ELSE": the events of the child "IF" give the condition (combined
// with and, or with or for "AND" 0; without any the condition is "AND");
// then the events of "THEN" run when it holds, else those of "ELSE". Each
// branch event runs only when its own check holds; the first that fails
// stops the branch, and the answer is false. The check asks the chosen
// branch's checks the same way without running anything.

#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventIfThenElse : public TimeEvent {
 public:
  explicit TimeEventIfThenElse(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  const std::vector<std::wstring>& chooseBranch(const TimeEventParams& params);

  bool and_ = true;
  std::vector<std::wstring> if_;
  std::vector<std::wstring> then_;
  std::vector<std::wstring> else_;
};

}  // namespace TimeManagement
