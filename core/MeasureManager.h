#pragma once
// The profiler: the root of all timed sections, named "MeasureManager".
//
//   Zelvo::MeasureManager::getInstance()->beginMeasure(L"GUISystem.draw");
//   ...
//   Zelvo::MeasureManager::getInstance()->endMeasure(L"GUISystem.draw");
//
// The main loop fetches its two step sections once, marks them as loop
// measures, begins and ends them around every step, then ticks them and the
// root with Measures::kSectionReport. Ticking the root closes the period of
// every section that is not a loop measure (see Measures).
//
// While profilingEnabled is false, which it is from the start, beginMeasure,
// endMeasure, tick and rolloverMeasure do nothing and every lookup answers
// the root itself, so a disabled profiler creates no sections and costs
// little more than the calls. The main loop's handles are then the root, on
// which its direct begin and end only count, without any report.

#include <string>
#include <string_view>

#include <core/Measures.h>

namespace Zelvo {

// The profiler's switch for the whole program.
extern bool profilingEnabled;

class MeasureManager : public Measures {
 public:
  // The root, made on first use and destroyed at program exit.
  static MeasureManager* getInstance();

  // Finds or creates the named section and begins (ends) it; returns it.
  // Disabled: nothing, and the root is returned.
  Measures* beginMeasure(std::wstring_view name);
  Measures* endMeasure(std::wstring_view name);

  void tick(const int& mode) override;
  Measures* rolloverMeasure(const std::wstring& name) override;
  Measures* getMeasure(const std::wstring& name, const bool& create) override;

 private:
  MeasureManager();
};

}  // namespace Zelvo
