#pragma once
// The menu-link kinds that replace the base actions ("TYPE" of a
// "GUIMENULINK"): "UNDO" goes back in the menu history, "CREATE_CLICK"
// clicks windows by program, "BLENDGOAL" blends windows to goals and
// "COMBINATION" runs several links. The text-entry kind has its own file
// (GUIMenuEditLabelN.h).

#include <cstdint>
#include <string>
#include <vector>

#include <gui/GUIMenuLinkN.h>

namespace Zelvo {

// "UNDOS" steps through the manager's history (default one back).
class GUIMenuLinkNUndo : public GUIMenuLinkN {
 public:
  using GUIMenuLinkN::GUIMenuLinkN;
  void load(const XMLNode* node) override;
  // Undo with the menu's own speed, then the events.
  bool execute() override;

 private:
  std::int32_t steps_ = -1;
};

// Presses and releases the "CREATE_LCLICK" windows with the left button and
// the "CREATE_RCLICK" windows with the right one, "N_TIMES" times (at most
// kMaxTimes). A click that triggers the link again while its clicks are
// delivered is ignored.
class GUIMenuCreateClickN : public GUIMenuLinkN {
 public:
  using GUIMenuLinkN::GUIMenuLinkN;
  static constexpr std::uint32_t kMaxTimes = 100;

  void load(const XMLNode* node) override;
  bool execute() override;

 private:
  void clickWindows();

  std::vector<std::wstring> leftWindows_;
  std::vector<std::wstring> rightWindows_;
  std::uint32_t times_ = 1;
  bool clicking_ = false;
};

// One "BLENDGOAL" child each: a window blended to the goal at the record's
// index; a toggling record steps on to its next goal each time.
class GUIMenuBlendToGoalsN : public GUIMenuLinkN {
 public:
  using GUIMenuLinkN::GUIMenuLinkN;
  struct Blend {
    std::wstring window;
    std::vector<std::wstring> goals;
    // Without "SPEED" the change is immediate.
    double blendTime = 0.0;
    bool toggle = false;
    std::uint32_t goalIndex = 0;
  };

  void load(const XMLNode* node) override;
  bool execute() override;

 private:
  std::vector<Blend> blends_;
};

// Runs its own "GUIMENULINK" children (whose triggers never count), then
// its own base actions; its own "BREAK_AFTER_AKTION" decides.
class GUIMenuCombinationN : public GUIMenuLinkN {
 public:
  using GUIMenuLinkN::GUIMenuLinkN;
  ~GUIMenuCombinationN() override;
  void load(const XMLNode* node) override;
  bool execute() override;

 private:
  std::vector<GUIMenuLinkN*> parts_;  // owned
};

}  // namespace Zelvo
