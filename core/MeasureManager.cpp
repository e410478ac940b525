/*
 * Puts a switch in front of the section tree: while it is off, lookups answer the root and no
 * section is created or timed.
 */
#include "core/MeasureManager.h"

namespace Zelvo {

bool profilingEnabled = false;

MeasureManager::MeasureManager() : Measures(L"MeasureManager", L"", 0) {}

MeasureManager* MeasureManager::getInstance() {
  static MeasureManager root;
  return &root;
}

Measures* MeasureManager::beginMeasure(std::wstring_view name) {
  if (!profilingEnabled) {
    return this;
  }
  Measures* section = getMeasure(std::wstring(name), true);
  section->begin();
  return section;
}

Measures* MeasureManager::endMeasure(std::wstring_view name) {
  if (!profilingEnabled) {
    return this;
  }
  // Creating here too keeps the pointer valid when profiling was switched on after the begin.
  Measures* section = getMeasure(std::wstring(name), true);
  section->end();
  return section;
}

void MeasureManager::tick(const int& mode) {
  if (profilingEnabled) {
    Measures::tick(mode);
  }
}

Measures* MeasureManager::rolloverMeasure(const std::wstring& name) {
  // The base version looks the section up through the getMeasure override below.
  return profilingEnabled ? Measures::rolloverMeasure(name) : this;
}

Measures* MeasureManager::getMeasure(const std::wstring& name, const bool& create) {
  return profilingEnabled ? Measures::getMeasure(name, create) : this;
}

}  // namespace Zelvo
