/*
 * Makes one level object the sub-object of another, or undoes that; the constructor stores the
 * options, and execute looks both objects up on every run.
 */
#include "game/script/TimeEventAddRem.h"

#include <utility>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>

namespace TimeManagement {

TimeEventAddRem::TimeEventAddRem(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"REMOVE", remove_);
  readAttribute(node, L"REVERSE", reverse_);
  std::wstring object;
  if (readAttribute(node, L"OBJECT", object)) {
    // Set just when the key is present, since execute takes an unset name as the sign to use
    // "PARAM".
    object_ = object;
  }
}

bool TimeEventAddRem::execute(const TimeEventParams& params) {
  TimeRenderObject* parent = params.getObject(L"SRC");
  TimeRenderObject* child = object_ ? TimeRenderObjectManager::getInstance()->findObject(*object_)
                                    : params.getObject(L"PARAM");
  if (reverse_) {
    std::swap(parent, child);
  }
  if (!parent || !child) {
    // A missing object still answers true, so it does not count as a failed action.
    return true;
  }
  if (remove_) {
    parent->removeSub(child);
  } else {
    parent->addSub(child, false);
  }
  return true;
}

}  // namespace TimeManagement
