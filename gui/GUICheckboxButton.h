#pragma once
// A toggle: a press flips (or, one-way, sets or clears) its checked state,
// every change is announced, and the picture cross-fades between the
// unchecked textures ("TEX_NORMAL", "TEX_MARK") and the checked ones
// ("TEX_PRESS", "TEX_PRESS_MARK") over the enable timer.
//
//   auto* box = new GUICheckboxButton(gui, windowNode);   // TYPE "CHECKBOX_BUTTON"
//   box->checkedChanged.connect(receiver, &Receiver::onToggled);
//   box->setChecked(true);
//
// Radio groups: the free texts of "GROUP_NAMES" name the partners, linked
// once the GUI file is complete (applyVorlagenPost). Checking a button
// unchecks the partners it names itself, so a group names every partner
// in every member. The links are not counted references: each side hears
// of the other's destruction.

#include <cstdint>
#include <string>
#include <vector>

#include <gui/GUIWindow.h>

namespace Zelvo {

class GUICheckboxButton : public GUIWindow {
 public:
  // "CHECKBOX_BUTTON_PARAMS": "ENABLED", "ENABLE_TIMER", "ONE_WAY_CLICK",
  // "DRAW_ENABLED_FULL", "GROUP_NAMES". A new button blends from the
  // opposite look into its state.
  GUICheckboxButton(GUISystem& system, const XMLNode& node);
  // A checkbox's part: defaults, with the checked look to start from.
  GUICheckboxButton(GUISystem& system, const std::wstring& name);
  // The state and timing; no group.
  GUICheckboxButton(const GUICheckboxButton& other);
  ~GUICheckboxButton() override;

  GUIWindow* clone() const override;
  void onLeftButtonDown(MouseState& mouse) override;
  void update(double dt) override;
  void fillStencil() override;
  void drawSelf() override;
  bool addChild(GUIWindow* child, const bool& adopt, const bool& append) override;
  bool removeChild(GUIWindow* child) override;
  // Links the partners named by "GROUP_NAMES" among all windows.
  void applyVorlagenPost() override;
  using GUIWindow::applyVorlage;
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;

  bool isChecked() const { return checked_; }
  // A change is announced, and checking unchecks the group, in order.
  void setChecked(bool checked);
  // Null, this button and partners already linked are ignored.
  void addToGroup(GUICheckboxButton* button);
  void removeFromGroup(GUICheckboxButton* button);
  void onGroupButtonDeleted(NamedObject* button);
  std::size_t getGroupSize() const { return group_.size(); }

  // 0 a press toggles; below 0 a press unchecks; above 0 it checks.
  std::int32_t getOneWayClick() const { return oneWayClick_; }
  void setOneWayClick(std::int32_t mode) { oneWayClick_ = mode; }
  bool getDrawCheckedFull() const { return drawCheckedFull_; }
  double getBlendTime() const { return blendTime_; }
  double getEnableTimer() const { return enableTimer_; }
  void setEnableTimer(double seconds) { enableTimer_ = seconds; }
  void addGroupName(const std::wstring& name) { groupNames_.push_back(name); }
  // A "GROUP_NAMES" node's free texts.
  void readGroupNames(const XMLNode& names);

  sigslot::signal1<GUICheckboxButton&> checkedChanged;

 private:
  struct Partner {
    GUICheckboxButton* button;
    NamedObject* named;  // the address the destroyed signal reports
  };

  bool isPartner(const GUICheckboxButton* button) const;

  std::int32_t oneWayClick_ = 0;
  bool drawCheckedFull_ = true;
  bool checked_ = false;
  double blendTime_ = 1.0;  // 0..enable timer: how far the checked look shows
  double enableTimer_ = 1.0;
  std::vector<std::wstring> groupNames_;
  std::vector<Partner> group_;
};

}  // namespace Zelvo
