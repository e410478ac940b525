/*
 * Asks the level host to show a tutorial page, once for each target or once alone when there are
 * none.
 */
#include "game/script/TimeEventStartTutorial.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>
#include <game/script/LevelHost.h>

namespace TimeManagement {

TimeEventStartTutorial::TimeEventStartTutorial(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"PAGE", page_);
  readAttribute(node, L"USE_COORDS", useCoords_);
}

bool TimeEventStartTutorial::execute(const TimeEventParams& params) {
  LevelHost* host = LevelHost::getInstance();
  // Without a host there is nothing to show the page, and the event still counts as done.
  if (!host) {
    return true;
  }
  const TimeEventTargets targets(selectTargets(params));
  if (targets.empty() && !useCoords_) {
    host->showTutorial(page_, false, 0.0f, 0.0f);
  }
  for (TimeRenderObject* target : targets) {
    const D3DXVECTOR2 at = target->getLocation(true).position;
    // The position is passed in either case; useCoords_ tells the host whether it applies.
    host->showTutorial(page_, useCoords_, at.x, at.y);
  }
  return true;
}

}  // namespace TimeManagement
