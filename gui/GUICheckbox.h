#pragma once
// A caption beside a checkbox button, side by side by one size rule; a
// press anywhere on the composite reaches the button (unless
// "SEND_TO_BOX" is 0), since hit tests pass through the caption.
//
//   auto* box = new GUICheckbox(gui, windowNode);       // TYPE "CHECKBOX"
//   box->getButton()->checkedChanged.connect(receiver, &Receiver::onToggled);
//
// "CHECKBOX_PARAMS": "CHECKBOX_LOC" (the box's side: "LEFT", "RIGHT",
// "TOP", "BOTTOM"), "CHECKBOX_SIZE" (its share along that axis, default
// 0.25), "SEND_TO_BOX", "CHECKBOX_BUTTON_PARAMS" (the button's state,
// timing, size, group and textures; its rectangle is set only when this
// node exists) and "LABEL_PARAMS" (the caption; its rectangle likewise).

#include <gui/GUIWindow.h>

namespace Zelvo {

class GUICheckboxButton;
class GUILabel;

class GUICheckbox : public GUIWindow {
 public:
  GUICheckbox(GUISystem& system, const XMLNode& node);
  GUICheckbox(const GUICheckbox& other);

  GUIWindow* clone() const override;
  void setUserID(const std::wstring& id) override;
  void onLeftButtonDown(MouseState& mouse) override;
  // Both refuse: caption and button are the only parts.
  bool addChild(GUIWindow* child, const bool& adopt, const bool& append) override;
  bool removeChild(GUIWindow* child) override;
  void releaseChildren() override;
  using GUIWindow::applyVorlage;
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;

  GUICheckboxButton* getButton() const { return button_; }
  GUILabel* getLabel() const { return label_; }
  bool getSendToBox() const { return sendToBox_; }

 private:
  enum Side : int { kLeft, kRight, kTop, kBottom };

  void readParams(const XMLNode& params);
  // s: the box's relative share, o: its pixels.
  void placeButton(Side side, float s, float o);
  void placeLabel(Side side, float s, float o);

  GUILabel* label_ = nullptr;            // a child
  GUICheckboxButton* button_ = nullptr;  // a child
  bool sendToBox_ = true;
};

}  // namespace Zelvo
