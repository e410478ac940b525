/*
 * Settings are read once from the XML node and then applied to each selected target on every run.
 * The switch comes first for each target, so that reversing, rewinding, playing and the speed act
 * on the animation just switched to and not on the one before it. The answer is true even when
 * there was no target to change.
 */
#include "game/script/TimeEventAnimation.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>
#include <graphics/Texture2DAnimation.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

TimeEventAnimation::TimeEventAnimation(const Zelvo::XMLNode& node) : TimeEvent(node) {
  std::wstring name;
  if (readAttribute(node, L"ANIMATION_NAME", name)) {
    name_ = name;
  }
  byNumber_ = readRange(node, L"ANIMATION_NUMBER", minNumber_, maxNumber_);
  int reverse = 0;
  // An absent key leaves the optional empty, which keeps it apart from an explicit 0; that value
  // flips the direction on every run.
  if (readAttribute(node, L"REVERSE", reverse)) {
    reverse_ = reverse;
  }
  readAttribute(node, L"REWIND", rewind_);
  readAttribute(node, L"PLAY", play_);
  readAttribute(node, L"SET_SPEED", speed_);
}

bool TimeEventAnimation::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    switchAnimation(*target);
    Zelvo::Texture2DAnimation* animation = target->getActualAnimation();
    if (!animation) {
      continue;
    }
    if (reverse_) {
      if (*reverse_ == 0) {
        animation->toggleReverse();
      } else {
        animation->setReverse(*reverse_ >= 1);
      }
    }
    if (rewind_ > 0) {
      animation->rewind();
    } else if (rewind_ < 0) {
      animation->rewindToEnd();
    }
    if (play_ > 0) {
      animation->play();
    } else if (play_ < 0) {
      animation->stop();
    }
    if (speed_ >= 0.0f) {
      animation->setSpeed(speed_);
    }
  }
  return true;
}

void TimeEventAnimation::switchAnimation(TimeRenderObject& target) const {
  if (name_) {
    target.setActualAnimationByName(*name_);
    return;
  }
  if (!byNumber_) {
    return;
  }
  std::uint32_t index = minNumber_;
  // Equal bounds must skip the draw, as a remainder by zero is undefined. With bounds 3 and 7 the
  // remainder is 0 to 3, so the index is 3 to 6.
  if (maxNumber_ != minNumber_) {
    index += static_cast<std::uint32_t>(platform::crt::rand()) % (maxNumber_ - minNumber_);
  }
  target.setActualAnimation(index);
}

}  // namespace TimeManagement
