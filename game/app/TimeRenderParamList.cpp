#include "game/app/TimeRenderParamList.h"

#include <core/XMLNode.h>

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

void TimeRenderParamList::renderAll(Zelvo::BaseSprite& /*sprite*/, TimeCamera& /*camera*/) const {
  // Each name hands the sprite renderer, the camera and the name to the
  // level objects' drawing, which comes with the level objects.
}

}  // namespace TimeManagement
