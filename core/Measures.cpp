/*
 * Times nested sections and reports large changes between two successive periods. begin and end
 * add outermost runs to the current one of two period slots; tick walks down the tree, and
 * rollover swaps the slots and compares them before the older one is cleared. Dotted names are
 * resolved one level at a time, and each level keeps its children in a sorted map, which fixes the
 * order of ticking and collecting.
 */
#include "core/Measures.h"

#include <algorithm>
#include <cmath>

#include <core/LogModule.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

namespace {

// Halves away from zero.
double roundTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  return (scaled >= 0.0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5)) / scale;
}

}  // namespace

Measures::Measures(const std::wstring& shortName, const std::wstring& path, const int& depth)
    : NamedObject(shortName),
      shortName_(shortName),
      path_(path),
      depth_(depth),
      stopwatch_(shortName) {}

Measures::~Measures() {
  // In name order: each section logs its deletion.
  for (auto& [name, section] : children_) {
    section.reset();
  }
  children_.clear();
}

std::wstring Measures::getDisplayName() const {
  return path_ + L'.' + shortName_;
}

std::wstring Measures::childPath() const {
  // For "A.B.C" under the root, A (depth 1) passes on "A" and B (depth 2) passes on "A.B".
  return depth_ <= 1 ? shortName_ : path_ + L'.' + shortName_;
}

void Measures::begin() {
  if (nestingCount_ == 0) {
    // The result is dropped: this lap only restarts the stopwatch for the new run.
    stopwatch_.lap();
  }
  ++nestingCount_;
}

void Measures::end() {
  // Two nested begins bring the count to 2, so the inner end adds nothing and the outer one adds
  // the whole run.
  if (nestingCount_ == 1) {
    periodSum_[currentPeriod_] += stopwatch_.lap();
    ++periodCount_[currentPeriod_];
  }
  --nestingCount_;
}

bool Measures::closesOn(int mode) const {
  if (mode == kSectionReport) {
    return !isLoopMeasure_;
  }
  if (mode == kLoopReport) {
    return isLoopMeasure_;
  }
  return true;
}

void Measures::tick(const int& mode) {
  if (!closesOn(mode)) {
    return;
  }
  rollover();
  for (auto& [name, section] : children_) {
    // Whatever mode arrived, a loop measure further down is skipped here together with everything
    // below it.
    section->tick(kSectionReport);
  }
}

Measures* Measures::rolloverMeasure(const std::wstring& name) {
  Measures* section = getMeasure(name, true);
  section->rollover();
  return section;
}

Measures* Measures::getMeasure(const std::wstring& name, const bool& create) {
  // Cut at the first dot: "A.B.C" finds A here, which then resolves "B.C" itself.
  const std::size_t dot = name.find(L'.');
  if (dot == std::wstring::npos) {
    return child(name, create);
  }
  // Without `create` a missing head means a missing section.
  Measures* head = child(name.substr(0, dot), create);
  return head ? head->getMeasure(name.substr(dot + 1), create) : nullptr;
}

Measures* Measures::child(const std::wstring& shortName, bool create) {
  const auto found = children_.find(shortName);
  if (found != children_.end()) {
    return found->second.get();
  }
  if (!create) {
    return nullptr;
  }
  auto* section = new Measures(shortName, childPath(), depth_ + 1);
  children_.emplace(shortName, Retained<Measures>::adopt(section));
  return section;
}

void Measures::collect(std::vector<Measures*>& out, const int& depth, const bool& sort) {
  if (depth == 0) {
    return;
  }
  for (const auto& [name, section] : children_) {
    out.push_back(section.get());
  }
  // A negative depth never reaches 0 by counting down, so the tree alone ends the recursion.
  const int below = depth - 1;
  for (const auto& [name, section] : children_) {
    section->collect(out, below, sort);
  }
  if (sort) {
    std::stable_sort(out.begin(), out.end(), [](const Measures* a, const Measures* b) {
      return a->getDisplayName() < b->getDisplayName();
    });
  }
}

// The index flips first: the period that just ended is then the other one,
// and the current index still holds the period before it until it is
// cleared for the new period.
void Measures::rollover() {
  currentPeriod_ = static_cast<std::int16_t>(1 - currentPeriod_);
  const int ended = 1 - currentPeriod_;
  if (periodCount_[ended] > 0 && periodCount_[currentPeriod_] > 0) {
    reportChange(periodSum_[ended], periodSum_[currentPeriod_]);
  }
  periodSum_[currentPeriod_] = 0.0;
  periodCount_[currentPeriod_] = 0;
  nestingCount_ = 0;
}

void Measures::reportChange(double ended, double earlier) const {
  // Both limits are strict: from 10 ms, 25 ms logs a rise by 2.5 and 4 ms a fall to 0.4, while 20
  // ms or 5 ms logs nothing.
  const bool rose = ended > 2.0 * earlier;
  if (!rose && !(ended < 0.5 * earlier)) {
    return;
  }
  const double factor = roundTo(ended / earlier, rose ? 1 : 4);
  std::wstring line = getDisplayName() + L" auf das " + platform::crt::formatDouble(factor) +
                      (rose ? L" fache angestiegen! Jetzt " : L" fache gefallen! Jetzt ") +
                      platform::crt::formatDouble(roundTo(ended * 1000.0, 3)) + L"ms\n";
  globalLog().write(LogLevel::Essential, rose ? LogType::Warning : LogType::Information, line);
}

}  // namespace Zelvo
