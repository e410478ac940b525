/*
 * Finds the carrier, the item and the goal anew on every run and gives the carrier a job only when
 * all three are there. Nothing is kept between runs, so objects may come and go in the level while
 * the event stays the same.
 */
#include "game/script/TimeEventCarry.h"

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeCarrier.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeWishManager.h>

namespace TimeManagement {

TimeEventCarry::TimeEventCarry(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"CARRIER", carrierName_);
  readAttribute(node, L"GOAL", goalName_);
  readAttribute(node, L"USE_SRC", useSource_);
  readAttribute(node, L"SEARCH_WISH", searchWish_);
  readAttribute(node, L"REMOVE_WISH_BUBBLE", removeWishBubble_);
}

bool TimeEventCarry::execute(const TimeEventParams& params) {
  TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  // An object of that name that is not a carrier fails the cast and is logged just like a missing
  // one.
  auto* carrier = dynamic_cast<TimeCarrier*>(objects.findObject(carrierName_));
  TimeRenderObject* item = useSource_ ? params.getSource() : params.getObject(L"PARAM");
  TimeRenderObject* goal = objects.findObject(goalName_);
  // The named goal is the fallback and stays when no wisher is found. Searching before the tests
  // below lets a wisher also stand in for a goal name that finds nothing.
  if (searchWish_) {
    if (TimeRenderObject* wisher =
            TimeWishManager::getInstance()->findWisher(item, removeWishBubble_)) {
      goal = wisher;
    }
  }
  // Only the first missing part is logged, in the order carrier, item, goal, so one log line does
  // not mean that the other parts were found.
  if (!carrier) {
    logNoJob(L"there is no carrier \"" + carrierName_ + L"\"");
  } else if (!item) {
    logNoJob(useSource_ ? L"the call has no source" : L"the call has no object \"PARAM\"");
  } else if (!goal) {
    logNoJob(L"there is no goal \"" + goalName_ + L"\"");
  } else {
    carrier->addJob(item, goal);
  }
  return true;
}

void TimeEventCarry::logNoJob(const std::wstring& why) const {
  Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                           L"TimeEventCarry \"" + getName() + L"\": no job, " + why + L"\n");
}

}  // namespace TimeManagement
