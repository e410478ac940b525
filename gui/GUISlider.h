#pragma once
// A number chosen in a range by dragging a knob along a track, or by two
// step buttons. The value is kept within the range, optionally rounded to
// steps, and announced when it changes; the knob always shows it: at the
// minimum its leading edge meets the track's, at the maximum it ends flush
// with the track's far end.
//
//   GUISlider* volume = new GUISlider(gui, node);          // factory "SLIDER"
//   volume->setRange(0.0f, 100.0f);
//   volume->valueChanged.connect(receiver, &Receiver::onVolume);
//
// Parts, from the children of "SLIDER_PARAMS" or made by default: the
// track ("SLIDER_AUSSEN"), the knob in it ("SLIDER_INNEN"), step buttons
// ("BUTTON_LEFT", "BUTTON_RIGHT", shown with "SHOW_BUTTONS") and a label
// ("LABEL", shown with "SHOW_LABEL") over the track or the knob.

#include <cstdint>
#include <string>

#include <gui/GUIRectParams.h>
#include <gui/GUIWindow.h>

namespace Zelvo {

class GUIButton;
class GUILabel;

class GUISlider : public GUIWindow {
 public:
  GUISlider(GUISystem& system, const XMLNode& node);
  // Copies of the parts and settings, connected and built into the same
  // tree; the signal starts unconnected.
  GUISlider(const GUISlider& other);
  ~GUISlider() override;

  GUIWindow* clone() const override;
  // The parts take the id; the slider keeps its own.
  void setUserID(const std::wstring& id) override;
  // Keeps the buttons and the track the first children, in that order.
  void update(double dt) override;
  // Refuses: the slider's children are its parts.
  bool addChild(GUIWindow* child, const bool& adopt, const bool& append) override;
  // Does nothing: the parts go with the slider.
  void releaseChildren() override {}
  using GUIWindow::applyVorlage;
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;

  // Limited to the range, then rounded to the granularity; announced when
  // it changed. The knob is placed in every case.
  void setValue(float value);
  void setRange(float minimum, float maximum);
  float getValue() const { return value_; }
  float getMinimum() const { return minimum_; }
  float getMaximum() const { return maximum_; }
  // Puts the knob where the value belongs along the track.
  void placeKnob();

  GUILabel* getLabel() const { return label_.get(); }
  GUIButton* getLeftButton() const { return left_.get(); }
  GUIButton* getRightButton() const { return right_.get(); }
  GUIWindow* getTrack() const { return track_.get(); }
  GUIWindow* getKnob() const { return knob_.get(); }

  // (slider, new value)
  sigslot::signal2<GUISlider&, const float&> valueChanged;

 private:
  void readParams(const XMLNode& params);
  void takeButton(GUIButton* button, Retained<GUIButton>& slot);
  void takeKnob(GUIWindow* knob);
  void takeTrack(GUIWindow* track);
  void setUpLabel();
  void placeTrackBetweenButtons();
  // Puts the parts into the slider's tree as the show flags say.
  void buildTree(bool rebuild);
  void shareTooltips(GUIWindow* part);
  void onButtonClicked(GUIWindow& button);
  void onKnobMoved(GUIWindow& knob);
  void onTrackLayoutChanged(GUIWindow& track);
  void onTrackPressed(GUIWindow& track, const bool& taken);

  // One reference of the slider's own on each part, shown or not.
  Retained<GUIButton> left_;
  Retained<GUIButton> right_;
  Retained<GUIWindow> track_;
  Retained<GUIWindow> knob_;
  Retained<GUILabel> label_;
  bool showButtons_ = false;
  bool showLabel_ = false;
  bool labelOnKnob_ = false;
  float minimum_ = 0.0f;
  float maximum_ = 10.0f;
  float value_ = 5.0f;
  float step_ = 3.0f;
  bool alternateMode_ = false;
  GUIRectParams knobHome_;
  bool horizontal_ = true;
  float granularity_ = -1.0f;
};

}  // namespace Zelvo
