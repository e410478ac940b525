#pragma once
// A HUD element that shows one frame of an animation as its window's
// texture: "TERM" over the counter values is the frame position.
//
//   <GUI TYPE="SET_TEXTURE_COUNTER" GUI_NAME="HUD_Stock" ANIMATION="StockLevels" TERM="VAR0">
//     <COUNTER COUNTER="STOCK"/>
//   </GUI>

#include <string>

#include <game/script/TimeGUILabelUseCounter.h>
#include <graphics/Texture2DAnimation.h>

namespace TimeManagement {

class TimeGUITextureUseCounter : public TimeGUILabelUseCounter {
 public:
  explicit TimeGUITextureUseCounter(const Zelvo::XMLNode& node);

  // Binds the window, then takes a copy of the animation "ANIMATION" from
  // the animation library.
  void bindWindow() override;
  void refresh() override;

  const Zelvo::Texture2DAnimation* getAnimation() const { return animation_.get(); }

 private:
  std::wstring animationName_;
  Zelvo::Retained<Zelvo::Texture2DAnimation> animation_;
};

}  // namespace TimeManagement
