#pragma once
// One job of a carrier: fetch `item` and bring it to `goal`. Both are held
// by a reference while the job lasts; the goal may be null.

#include <core/Retained.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

struct CarryJob {
  enum State {
    QUEUED = 0,
    TO_ITEM,          // on the path towards the item
    STEP_TO_ITEM,     // off the path, to the item
    STEP_BACK_LADEN,  // back to the path with the item
    TO_GOAL,          // on the path towards the goal
    STEP_TO_GOAL,     // off the path, to the goal
    STEP_BACK         // back to the path
  };

  State state = QUEUED;
  Zelvo::Retained<TimeRenderObject> item;
  Zelvo::Retained<TimeRenderObject> goal;
};

}  // namespace TimeManagement
