#pragma once
// A push button: a window whose looks in its states come from its own
// textures ("TEX_NORMAL", "TEX_MARK", "TEX_PRESS" ...) and whose press,
// release and click are the window's, plus one fixed child, the caption
// label, which passes presses to the button and draws only text.
//
//   GUIButton* ok = new GUIButton(gui, windowNode);     // TYPE "BUTTON"
//   ok->getLabel()->setTextID(L"OK");
//   ok->leftClick.connect(receiver, &Receiver::onOk);
//
// "BUTTON_PARAMS": "RAND_SIZE" ("REL" x [y], "OFF" x [y]) keeps the caption
// that far from each side; "LABEL_PARAMS" configures the caption. The
// button takes no other children through addChild.

#include <gui/GUIWindow.h>

namespace Zelvo {

class GUILabel;

class GUIButton : public GUIWindow {
 public:
  GUIButton(GUISystem& system, const XMLNode& node);
  // A caption over the whole button; no template, no tooltips.
  GUIButton(GUISystem& system, const std::wstring& name);
  GUIButton(const GUIButton& other);

  GUIWindow* clone() const override;
  void setUserID(const std::wstring& id) override;
  // Both refuse: the caption is the button's only part.
  bool addChild(GUIWindow* child, const bool& adopt, const bool& append) override;
  bool removeChild(GUIWindow* child) override;
  // Every child but the caption.
  void releaseChildren() override;
  using GUIWindow::applyVorlage;
  // A template button's caption passes to the caption, always with its
  // position and size.
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;

  GUILabel* getLabel() const { return label_; }

 private:
  // The caption shares the button's draw settings but none of its
  // textures, and covers the whole button.
  void fitLabel();
  void readParams(const XMLNode& params);

  GUILabel* label_ = nullptr;  // a child
};

}  // namespace Zelvo
