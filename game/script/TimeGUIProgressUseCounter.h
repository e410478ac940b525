#pragma once
// A HUD element that drives a progress bar with "TERM", a formula over the
// counter values: as a share of the bar's maximum ("PERCENT" 1, the
// default) or as the bar's value ("PERCENT" 0).
//
//   <GUI TYPE="PROGRESS_COUNTER" GUI_NAME="HUD_TimeBar" TERM="VAR0 / VAR1">
//     <COUNTER COUNTER="TIME"/>
//     <COUNTER COUNTER="TIME" TRIGGER="Full"/>
//   </GUI>

#include <game/script/TimeGUILabelUseCounter.h>

namespace TimeManagement {

class TimeGUIProgressUseCounter : public TimeGUILabelUseCounter {
 public:
  explicit TimeGUIProgressUseCounter(const Zelvo::XMLNode& node);

  void refresh() override;

 private:
  bool percent_ = true;
};

}  // namespace TimeManagement
