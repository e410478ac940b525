#pragma once
// A HUD element of the level: a GUI window of the menus, found by name once
// the level is loaded, that shows the level's counters. This base class
// only styles the window's label; its kinds (TimeGUILabelUseCounter and
// those derived from it) show values. Elements come from the level's
// "timegui.tgi" through TimeGUIManager, which binds them to their windows
// and advances them every frame.
//
//   <GUI NAME="Score" TYPE="COUNTER" GUI_NAME="HUD_Score" FONT="TitleFont"
//        FONTSTYLES="TitleText" STEADY_UPDATE="1" TEXT_ID="HUD_SCORE">
//     <COUNTER COUNTER="SCORE"/>
//   </GUI>
//
// Keys of every kind: "NAME", "GUI_NAME" (the window), "STEADY_UPDATE"
// (refresh on every update, default 1; with 0 only the "UPDATE_GUI" event
// refreshes), "FONT", "FONTSTYLE" (normal), "FONTSTYLE_MARK" (marked),
// "FONTSTYLES" (both), "TERM" (a formula over the counter values, used by
// the progress, animation and texture kinds). Nothing is logged: a missing
// window, text, counter or animation shows nothing new.

#include <optional>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <game/script/Subterm.h>
#include <gui/GUIWindow.h>

namespace Zelvo {
class AnimationFrame;
class GUILabel;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeGUI : public Zelvo::NamedObject {
 public:
  explicit TimeGUI(const Zelvo::XMLNode& node);
  TimeGUI(const TimeGUI&) = delete;
  TimeGUI& operator=(const TimeGUI&) = delete;
  ~TimeGUI() override;

  // Finds the window by name and holds it (an element bound again holds
  // the window found then), and gives its label the element's font and
  // styles.
  virtual void bindWindow();
  // Shows the current values; nothing in the base class.
  virtual void refresh() {}
  // Every frame, with the real time step (seconds): refreshes with steady
  // update.
  virtual void update(double dt);

  Zelvo::GUIWindow* getWindow() const { return window_.get(); }
  const std::wstring& getWindowName() const { return windowName_; }

 protected:
  // The label a window shows its text in: the window itself when it is a
  // label, a button's label, and with `progressBars` a progress bar's
  // label; else null.
  static Zelvo::GUILabel* labelOf(Zelvo::GUIWindow* window, bool progressBars);
  // The value of "TERM" for these variables; 0 without one.
  double termValue(const std::vector<float>& variables) const;
  // Shows the frame as the bound window's background or normal texture,
  // with the frame's rectangle of it.
  enum class Layer { Normal, Background };
  void showFrame(const Zelvo::AnimationFrame& frame, Layer layer) const;

 private:
  std::wstring windowName_;
  Zelvo::Retained<Zelvo::GUIWindow> window_;
  bool steadyUpdate_ = true;
  Zelvo::Retained<Subterm> term_;
  std::optional<std::wstring> font_;
  std::optional<std::wstring> fontStyle_;
  std::optional<std::wstring> fontStyleMark_;
};

}  // namespace TimeManagement
