/*
 * Uses a formula over the counters as the position within an animation, so the value and not the
 * passing of time picks the frame shown.
 */
#include "game/script/TimeGUITextureUseCounter.h"

#include <core/XMLNodeReading.h>
#include <graphics/Texture2DAnimationManager.h>

namespace TimeManagement {

TimeGUITextureUseCounter::TimeGUITextureUseCounter(const Zelvo::XMLNode& node)
    : TimeGUILabelUseCounter(node) {
  readAttribute(node, L"ANIMATION", animationName_);
}

void TimeGUITextureUseCounter::bindWindow() {
  TimeGUILabelUseCounter::bindWindow();
  const Zelvo::Texture2DAnimation* prototype =
      Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(animationName_);
  // The element moves its own clone, leaving the manager's prototype untouched. An unknown name
  // leaves null here, which refresh() checks for.
  animation_ =
      prototype ? Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(prototype->clone()) : nullptr;
}

void TimeGUITextureUseCounter::refresh() {
  if (!getWindow() || !animation_) {
    return;
  }
  animation_->setPosition(static_cast<float>(termValue(values())));
  showFrame(*animation_->getCurrentFrame(), Layer::Normal);
}

}  // namespace TimeManagement
