#pragma once
// A HUD element that shows counter values as text: the label's text (or
// the text "TEXT_ID") is a printf-style format filled in with four numbers.
// The numbers are the values of the "COUNTER" children in order (0 for
// missing ones); "TERM1" to "TERM4" replace the first to the fourth with a
// formula over all the values ("VAR0" is the first value).
//
//   <GUI NAME="Score" TYPE="COUNTER" GUI_NAME="HUD_Score" TEXT_ID="HUD_SCORE" TERM1="VAR0 * 10">
//     <COUNTER COUNTER="SCORE"/>
//   </GUI>
// with the text "Score: %.0f" shows "Score: 420" for a score of 42. The
// window is a label or a button; its text id stays, so every refresh
// formats the same text.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <game/script/TimeGUI.h>
#include <game/script/TimeGUICounterBinding.h>

namespace Zelvo {
class Text;
}

namespace TimeManagement {

class TimeGUILabelUseCounter : public TimeGUI {
 public:
  explicit TimeGUILabelUseCounter(const Zelvo::XMLNode& node);

  void refresh() override;

 protected:
  // The values of the bindings, in order: the variables of every term.
  std::vector<float> values() const;
  // The four numbers the text shows: values, then terms in their place.
  std::array<float, 4> arguments(const std::vector<float>& values) const;
  // Whether the k-th number (0 to 3) comes from a binding or a term.
  bool hasArgument(std::size_t k) const;
  // The label the window shows its text in, and the format text for it:
  // "TEXT_ID" or the label's own text id. Null when either is missing.
  Zelvo::GUILabel* targetLabel() const;
  const Zelvo::Text* formatText(const Zelvo::GUILabel& label) const;

 private:
  std::vector<TimeGUICounterBinding> bindings_;
  std::optional<std::wstring> textId_;
  std::array<Zelvo::Retained<Subterm>, 4> terms_;
};

}  // namespace TimeManagement
