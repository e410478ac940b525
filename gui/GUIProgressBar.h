#pragma once
// A bar that fills from one edge as its value grows from 0 to a maximum,
// with a caption on top. It is made of two parts of its own: the fill (a
// plain window the bar sizes to the filled share of itself) and a label
// over the whole bar. With "CUT_TEXTURE" the fill's texture is not
// squeezed into the filled share but cut to it, so the picture is
// revealed as the bar fills.
//
//   GUIProgressBar* bar = new GUIProgressBar(gui, node);  // factory "PROGRESSBAR"
//   bar->full.connect(receiver, &Receiver::onLoaded);
//   bar->setRatio(0.5f);                                  // half of the maximum
//   bar->getLabel()->setText(L"50 %");

#include <cstdint>
#include <string>

#include <gui/GUIWindow.h>

namespace Zelvo {

class GUILabel;

class GUIProgressBar : public GUIWindow {
 public:
  // The edge the fill grows from ("TYP").
  enum Direction : std::int32_t { kLeftRight, kRightLeft, kTopBottom, kBottomTop };

  // A "WINDOW" node with an optional "PROGRESSBAR_PARAMS" child.
  GUIProgressBar(GUISystem& system, const XMLNode& node);
  // Settings and clones of both parts; signals start unconnected.
  GUIProgressBar(const GUIProgressBar& other);

  GUIWindow* clone() const override;
  // The bar and both parts.
  void setUserID(const std::wstring& id) override;
  // The bar's own layers only, without fill and caption.
  void fillStencil() override;
  void drawSelf() override;
  // Both refuse: the bar's children are its two parts.
  bool addChild(GUIWindow* child, const bool& adopt, const bool& append) override;
  bool removeChild(GUIWindow* child) override;
  // Every child but the two parts.
  void releaseChildren() override;
  using GUIWindow::applyVorlage;
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;
  bool shouldDrawChild(std::size_t index, GUIWindow* child) override;

  // Announces the display ratio of `value` (unclamped) and, at or above
  // the maximum, that the bar is full; then keeps the value within 0 and
  // the maximum and fills the bar. Announces on every call.
  void setValue(float value);
  // setValue with that share of the maximum.
  void setRatio(float ratio);
  // Value by maximum, rounded to the nearest step with a granularity; 0
  // for a maximum of 0.
  float getDisplayRatio() const;
  // Sizes the fill to the display ratio, limited to 0 ... 1.
  void updateProgress();

  float getValue() const { return value_; }
  float getMaximum() const { return maximum_; }
  std::int32_t getDirection() const { return direction_; }
  GUILabel* getLabel() const { return label_; }
  GUIWindow* getProgressPart() const { return progress_; }

  // (bar, display ratio)
  sigslot::signal2<GUIProgressBar&, const float&> progressChanged;
  sigslot::signal1<GUIProgressBar&> full;

 private:
  void readParams(const XMLNode& params);
  // Gives a part the bar's drawing settings without its textures.
  void shareDrawOptions(GUIWindow& part);
  // Adds a part that passes input to the bar.
  void adoptPart(GUIWindow* part, bool append);
  void drawCutFill();

  float maximum_ = 1.0f;
  float value_ = 0.0f;
  bool cutTexture_ = false;
  std::int32_t direction_ = kLeftRight;
  GUIWindow* progress_ = nullptr;  // children
  GUILabel* label_ = nullptr;
  float granularity_ = 0.0f;
  bool stencilPass_ = false;
};

}  // namespace Zelvo
