#pragma once
// A HUD element that shows counter values (seconds) as a time: each value
// is split into the parts the element asks for, and the text is formatted
// with all parts in order (one to four numbers; with more or none the label
// keeps its text).
//
//   <GUI TYPE="COUNTER_TIMER" GUI_NAME="HUD_Time" TEXT_ID="HUD_TIME" MINUTES="1" SECONDS="1">
//     <COUNTER COUNTER="TIME"/>
//   </GUI>
// with the text "%02.0f:%02.0f" shows "02:05" for 125.7 s.
//
// Parts: "HOURS" (default 0), "MINUTES" (0), "SECONDS" (1), "MILLI" (0,
// hundredths). Minutes and seconds are always taken modulo 60, so a time
// without hours loses them; a part between two asked-for parts is shown
// too (hours with seconds show the minutes).

#include <game/script/TimeGUILabelUseCounter.h>

namespace TimeManagement {

class TimeGUILabelUseCounterTimer : public TimeGUILabelUseCounter {
 public:
  explicit TimeGUILabelUseCounterTimer(const Zelvo::XMLNode& node);

  void refresh() override;

  // The parts of `seconds` this element shows, appended in order.
  void split(float seconds, std::vector<double>& parts) const;

 private:
  bool hours_ = false;
  bool minutes_ = false;
  bool seconds_ = true;
  bool milli_ = false;
};

}  // namespace TimeManagement
