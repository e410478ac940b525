/*
 * Picks an animation from a list by a formula value and plays it as the window background.
 * refresh() swaps the animation only when the picked entry changes, while update() moves the
 * current one forward and shows its frame.
 */
#include "game/script/TimeGUIAnimationUseCounter.h"

#include <cmath>

#include <core/XMLNode.h>
#include <graphics/Texture2DAnimationManager.h>

namespace TimeManagement {

namespace {

// The entry a value picks: truncated toward zero and held to the list; NaN
// picks the first entry.
std::uint32_t entryOf(double value, std::size_t count) {
  // Needs a count of at least 1, which refresh() ensures. With three entries `last` is 2, so 1.9
  // picks entry 1, 7 picks entry 2 and -3 picks entry 0.
  const double last = static_cast<double>(count - 1);
  if (!(value > 0.0)) {
    return 0;
  }
  return static_cast<std::uint32_t>(std::trunc(value < last ? value : last));
}

}  // namespace

TimeGUIAnimationUseCounter::TimeGUIAnimationUseCounter(const Zelvo::XMLNode& node)
    : TimeGUILabelUseCounter(node) {
  if (const Zelvo::XMLNode* list = node.getChild(L"ANIMATIONEN")) {
    for (unsigned int i = 0; i < list->countProperties(); ++i) {
      animationNames_.push_back(list->getProperty(i)->getValue());
    }
  }
}

void TimeGUIAnimationUseCounter::refresh() {
  if (animationNames_.empty()) {
    return;
  }
  const std::uint32_t index = entryOf(termValue(values()), animationNames_.size());
  if (index == shownIndex_) {
    return;
  }
  // Stored before the lookup, so a name without an animation is not looked up again until the
  // entry changes. The reset below keeps update() from playing the previous animation meanwhile.
  shownIndex_ = index;
  animation_.reset();
  const Zelvo::Texture2DAnimation* prototype =
      Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(animationNames_[index]);
  if (prototype) {
    animation_ = Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(prototype->clone());
    showFrame(*animation_->getCurrentFrame(), Layer::Background);
  }
}

void TimeGUIAnimationUseCounter::update(double dt) {
  // The base update may refresh and swap the animation, so it runs before the time step is
  // applied.
  TimeGUILabelUseCounter::update(dt);
  if (animation_ && getWindow()) {
    animation_->update(dt);
    showFrame(*animation_->getCurrentFrame(), Layer::Background);
  }
}

}  // namespace TimeManagement
