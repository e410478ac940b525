/*
 * Collects the free texts of a node as names and later hands them one by one, with sprite and
 * camera, to the render object manager. Loading appends, so names of an earlier load are drawn too
 * until clear.
 */
#include "game/app/TimeRenderParamList.h"

#include <core/XMLNode.h>
#include <game/objects/TimeRenderContext.h>
#include <game/objects/TimeRenderObjectManager.h>

namespace TimeManagement {

TimeRenderParamList* TimeRenderParamList::getInstance() {
  static TimeRenderParamList instance;
  return &instance;
}

void TimeRenderParamList::load(const Zelvo::XMLNode& root) {
  const unsigned int count = root.countProperties();
  for (unsigned int i = 0; i < count; ++i) {
    names_.push_back(root.getProperty(i)->getValue());
  }
}

// An empty list draws nothing.
void TimeRenderParamList::renderAll(Zelvo::BaseSprite& sprite, TimeCamera& camera) const {
  for (const std::wstring& name : names_) {
    TimeRenderObjectManager::getInstance()->render(TimeRenderContext{sprite, &camera, name});
  }
}

}  // namespace TimeManagement
