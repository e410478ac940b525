#pragma once
// The help text of the tutorial menu ("T_HELP_TEXT" in the scroll panel
// "T_HELP_SCROLL"): kept as high as its text, never lower than one pixel
// less than the panel, so a short text leaves nothing to scroll, and
// scrolled to its end whenever it changes, so the newest lines are in view.

#include <core/sigslot.h>

namespace Zelvo {
class GUIAnimationsGoal;
class GUILabel;
class GUISystem;
class GUIWindow;
}  // namespace Zelvo

namespace TimeManagement {

class TutorialHelpText : public sigslot::has_slots<> {
 public:
  explicit TutorialHelpText(Zelvo::GUISystem& gui) : gui_(gui) {}

  // The tutorial menu became active: the text and its frames are watched.
  void open();

  void fit(Zelvo::GUIWindow& window);
  void onTextChanged(Zelvo::GUILabel& label);
  void onGoalReached(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& goal);
  void scrollToEnd();

 private:
  Zelvo::GUISystem& gui_;
  // The fit relayouts the label, which calls the fit again: once is enough.
  bool fitting_ = false;
};

}  // namespace TimeManagement
