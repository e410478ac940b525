#pragma once
// A level object that shows a fraction as a bar: an underlay and an overlay
// animation, each cut to the shown fraction of its width (or, upright, of its
// height), drawn under and over the object's own sprite. Made for
// TYPE="PERCENT"; the wishes clone one as a timer bubble.
//
//   <RENDER_OBJECT TYPE="PERCENT" NAME="Blase" UNDERLAY="BalkenLeer" OVERLAY="BalkenVoll"
//                  PERCENT="0.5" VERTIKAL="0" INVERT="0"> ...base keys... </RENDER_OBJECT>

#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

class TimePercentObject : public TimeRenderObject {
 public:
  explicit TimePercentObject(const Zelvo::XMLNode& node);
  TimePercentObject(const TimePercentObject& other);
  ~TimePercentObject() override;

  TimeRenderObject* clone() const override;
  void update(double dt) override;
  void render(const TimeRenderContext& context) override;

  // Takes copies of the other's underlay and overlay and its bar settings.
  void copyPercentFrom(const TimePercentObject& other);
  // Not clamped: above 1 the bar reaches past its frame.
  void setPercent(float percent) { percent_ = percent; }
  float getPercent() const { return percent_; }
  Zelvo::Texture2DAnimation* getUnderlay() const { return underlay_.get(); }
  Zelvo::Texture2DAnimation* getOverlay() const { return overlay_.get(); }

 private:
  void drawBar(const TimeRenderContext& context, Zelvo::Texture2DAnimation* bar,
               D3DCOLOR colour) const;

  float percent_ = 0.0f;
  Zelvo::Retained<Zelvo::Texture2DAnimation> underlay_;
  Zelvo::Retained<Zelvo::Texture2DAnimation> overlay_;
  bool vertikal_ = false;
  bool invert_ = false;
};

}  // namespace TimeManagement
