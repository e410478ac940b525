/*
 * Keeps what is left of each cost and hands it out, either whole (take) or as many equal items as
 * fit (takeUpTo). Both methods index the same arrays by cost and share one log path, which speaks
 * once per cost for the life of the budget.
 */
#include "scene/manager/LoadBudget.h"

#include <algorithm>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>

namespace Zelvo {

namespace {

// In the order of LoadBudget::Cost, whose values index this table.
constexpr const wchar_t* kCostUnits[] = {L"copies", L"grid vertices", L"noise samples",
                                         L"smoothing steps"};

}  // namespace

LoadBudget::LoadBudget(const Limits& limits)
    : limit_{limits.copies, limits.gridVertices, limits.noiseSamples, limits.smoothingSteps},
      left_(limit_) {}

bool LoadBudget::take(Cost cost, std::uint64_t amount, std::wstring_view what) {
  const std::size_t i = index(cost);
  if (amount <= left_[i]) {
    left_[i] -= amount;
    return true;
  }
  logShortfall(i, amount, what);
  return false;
}

std::uint64_t LoadBudget::takeUpTo(Cost cost, std::uint64_t each, std::uint64_t count,
                                   std::wstring_view what) {
  const std::size_t i = index(cost);
  // Dividing first keeps fit * each within what is left, so the subtraction below cannot wrap.
  // With 10 left, 5 items of 3 give fit = 3, which takes 9 and leaves 1. Items that cost 0 all
  // fit.
  const std::uint64_t fit = each == 0 ? count : std::min(count, left_[i] / each);
  if (fit < count) {
    // Logged before the subtraction, so the line shows what was left when the request came.
    logShortfall(i, each * count, what);
  }
  left_[i] -= fit * each;
  return fit;
}

void LoadBudget::logShortfall(std::size_t cost, std::uint64_t amount, std::wstring_view what) {
  if (shortLogged_[cost]) {
    return;
  }
  shortLogged_[cost] = true;
  logLine(globalLog(), LogLevel::Important, LogType::Warning,
          {L"Objects file: its budget of ", std::to_wstring(limit_[cost]), L" ", kCostUnits[cost],
           L" is spent (", std::to_wstring(left_[cost]), L" left, ", what, L" asks for ",
           std::to_wstring(amount), L"); the rest of the file gets only what still fits"});
}

}  // namespace Zelvo
