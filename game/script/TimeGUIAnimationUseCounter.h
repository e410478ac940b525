#pragma once
// A HUD element that shows one of several animations as its window's
// background: "TERM" over the counter values picks the entry of the
// "ANIMATIONEN" list (truncated, held to the first and the last entry).
// The animation plays on in every update; a value that stays on the same
// entry does not restart it.
//
//   <GUI TYPE="ANIMATION_COUNTER" GUI_NAME="HUD_Mood" TERM="VAR0 / 10">
//     <COUNTER COUNTER="SCORE"/>
//     <ANIMATIONEN> "|MoodSad|" "|MoodFine|" "|MoodHappy|" </ANIMATIONEN>
//   </GUI>

#include <cstdint>

#include <game/script/TimeGUILabelUseCounter.h>
#include <graphics/Texture2DAnimation.h>

namespace TimeManagement {

class TimeGUIAnimationUseCounter : public TimeGUILabelUseCounter {
 public:
  explicit TimeGUIAnimationUseCounter(const Zelvo::XMLNode& node);

  void refresh() override;
  void update(double dt) override;

  // The entry shown; 0xFFFFFFFF before the first refresh.
  std::uint32_t getShownIndex() const { return shownIndex_; }
  const Zelvo::Texture2DAnimation* getAnimation() const { return animation_.get(); }

 private:
  std::vector<std::wstring> animationNames_;
  Zelvo::Retained<Zelvo::Texture2DAnimation> animation_;
  std::uint32_t shownIndex_ = 0xFFFFFFFFu;
};

}  // namespace TimeManagement
