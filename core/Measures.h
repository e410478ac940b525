#pragma once
// One timed section of the profiler and the root of its sub-sections.
//
// A section sums how long its runs (begin to end) took in the current period
// and remembers the sum of the period before. When a period is closed (a
// rollover) and both periods had runs, a rise to more than twice the earlier
// time is logged as a warning and a fall to less than half as information.
//
// Sections are named by class, dot and step ("RenderPass.render"); each dot
// nests the part after it under the part before. The name a section shows in
// the log is its path, a dot and its own name: below the root the path is
// "MeasureManager", below a top-level section that section's name, further
// down the parent's whole name ("A.B" for the section "A.B.C").

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <core/MeasureTime.h>
#include <core/NamedObject.h>
#include <core/Retained.h>

namespace Zelvo {

class Measures : public NamedObject {
 public:
  // The report modes of tick.
  static constexpr int kLoopReport = 0;     // closes the periods of loop measures
  static constexpr int kSectionReport = 2;  // closes the periods of all other sections

  Measures(const std::wstring& shortName, const std::wstring& path, const int& depth);
  // Releases the sub-sections.
  ~Measures() override;
  Measures(const Measures&) = delete;
  Measures& operator=(const Measures&) = delete;

  // Closes the period of this section when the mode is meant for it
  // (kSectionReport: not a loop measure; kLoopReport: a loop measure; any
  // other mode: every section), and then passes kSectionReport to each
  // sub-section.
  virtual void tick(const int& mode);
  // Closes the period of the named section, creating it when missing.
  virtual Measures* rolloverMeasure(const std::wstring& name);
  // The named sub-section ("A.B" is B below A); created when missing and
  // `create` is set, else null.
  virtual Measures* getMeasure(const std::wstring& name, const bool& create);
  // Appends the sub-sections down to `depth` levels (0: none; below 0: all):
  // the children in name order, then what each child collects with one level
  // less. `sort` orders the whole list by shown name. The entries are not
  // retained.
  virtual void collect(std::vector<Measures*>& out, const int& depth, const bool& sort);

  // Nested begins of one section time only the outermost run.
  void begin();
  void end();

  // The main loop marks its two step sections, which only kLoopReport closes.
  void setLoopMeasure(const bool& loop) { isLoopMeasure_ = loop; }
  bool isLoopMeasure() const { return isLoopMeasure_; }

  const std::wstring& getShortName() const { return shortName_; }
  const std::wstring& getPath() const { return path_; }
  int getDepth() const { return depth_; }
  std::wstring getDisplayName() const;

 private:
  bool closesOn(int mode) const;
  void rollover();
  void reportChange(double ended, double earlier) const;
  Measures* child(const std::wstring& shortName, bool create);
  std::wstring childPath() const;

  std::wstring shortName_;
  double periodSum_[2] = {0.0, 0.0};  // seconds, by period
  int periodCount_[2] = {0, 0};       // completed runs, by period
  std::int16_t currentPeriod_ = 0;
  int nestingCount_ = 0;
  std::wstring path_;
  int depth_;
  bool isLoopMeasure_ = false;
  MeasureTime stopwatch_;
  std::map<std::wstring, Retained<Measures>> children_;
};

}  // namespace Zelvo
