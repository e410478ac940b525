/*
 * Times a scope: the constructor begins a run and the destructor ends it, by section when section_
 * is set, otherwise by name.
 */
#include "core/ScopedMeasure.h"

#include <core/MeasureManager.h>

namespace Zelvo {

ScopedMeasure::ScopedMeasure(std::wstring_view name) : name_(name) {
  MeasureManager::getInstance()->beginMeasure(name_);
}

ScopedMeasure::ScopedMeasure(Measures& section) : section_(&section) {
  section_->begin();
}

ScopedMeasure::~ScopedMeasure() {
  if (section_) {
    section_->end();
  } else {
    MeasureManager::getInstance()->endMeasure(name_);
  }
}

}  // namespace Zelvo
