#pragma once
// One timed run of a profiler section, from construction to the end of the
// scope, however the scope is left.
//
//   const Zelvo::ScopedMeasure measure(L"GUISystem.draw");  // by name, through the root
//   const Zelvo::ScopedMeasure step(*updateLoop);           // a section already fetched
//
// By name, the run begins and ends through MeasureManager::beginMeasure and
// endMeasure, so it does nothing while profiling is off; the name must
// outlive the scope.

#include <string_view>

namespace Zelvo {

class Measures;

class ScopedMeasure {
 public:
  explicit ScopedMeasure(std::wstring_view name);
  explicit ScopedMeasure(Measures& section);
  ScopedMeasure(const ScopedMeasure&) = delete;
  ScopedMeasure& operator=(const ScopedMeasure&) = delete;
  ~ScopedMeasure();

 private:
  Measures* section_ = nullptr;  // null for a run by name
  std::wstring_view name_;
};

}  // namespace Zelvo
