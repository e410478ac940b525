/*
 * Turns one signed number into an action on the selected targets: zero assigns a wish, any other
 * number ends one, and its sign becomes the fulfilled flag. check() asks the wish manager only in
 * the assigning case and about the first target alone, while execute() goes through all of them.
 */
#include "game/script/TimeEventWish.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>
#include <game/script/TimeWishManager.h>

namespace TimeManagement {

TimeEventWish::TimeEventWish(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readShort(node, L"FULL_FILL", fullFill_);
  Zelvo::readAttribute(node, L"IS_WISHER", isWisher_);
  Zelvo::readAttribute(node, L"ADD_BUBBLE", addBubble_);
}

bool TimeEventWish::check(const TimeEventParams& params) {
  if (fullFill_ != 0) {
    return true;
  }
  const std::vector<TimeRenderObject*> targets = selectTargets(params);
  // The empty test must come first, as front() needs an element; an empty selection passes.
  return targets.empty() || TimeWishManager::getInstance()->canAssign(targets.front());
}

bool TimeEventWish::execute(const TimeEventParams& params) {
  TimeWishManager& wishes = *TimeWishManager::getInstance();
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    if (fullFill_ == 0) {
      wishes.assign(target, addBubble_);
    } else if (isWisher_) {
      wishes.endWishOfWisher(target, fullFill_ > 0);
    } else {
      wishes.endWishForItem(target, fullFill_ > 0);
    }
  }
  return true;
}

}  // namespace TimeManagement
