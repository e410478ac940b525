#include "core/PerfTimer.h"

#include <utility>

namespace Zelvo {

namespace {

constexpr unsigned kSlotCount = 32;

// A second clock made before main. Nothing advances or reads it, but as a
// command receiver it takes the TIME_ commands as well.
PerfTimer startupClock(true);

}  // namespace

// Constant, so ready before the clock made before main.
constinit const ConsoleCommandRow<PerfTimer> PerfTimer::kCommands[] = {
    {L"TIME_Pause", 2, L"TIME_Pause 0/1 Pauseslot; pausiert oder aktiviert den Pauseslot",
     [](PerfTimer& timer, TypedConsoleCommand& line) {
       // The typed slot number is cut to 8 bits.
       timer.setPause(static_cast<unsigned char>(line.getArgInt(1)), line.getArgBool(0));
       line.setAnswer(L"");
     }},
    {L"TIME_UserTimeFaktor", 1,
     L"TIME_UserTimeFaktor faktor; multipliziert die echtzeit mit dem faktor um die spielzeit zu "
     L"berechnen",
     [](PerfTimer& timer, TypedConsoleCommand& line) {
       timer.userTimeFactor_ = line.getArgDouble(0);
       line.setAnswer(L"");
     }},
};

PerfTimer::PerfTimer(bool highResolution) : ticks_(highResolution), lastCounter_(ticks_.now()) {
  addCommands(kCommands);
}

PerfTimer::~PerfTimer() = default;

void PerfTimer::update() {
  const std::int64_t now = ticks_.now();
  realDelta_ = fixedStep_ > 0.0 ? fixedStep_ : ticks_.secondsBetween(lastCounter_, now);
  gameDelta_ = pauseMask_ == 0 ? realDelta_ * userTimeFactor_ : 0.0;
  lastCounter_ = now;
  gameStep.emit(gameDelta_);
  realStep.emit(realDelta_);
  runCountDowns();
}

// A count-down leaves the list before its expired signal goes out, so that
// receivers may add count-downs without disturbing the walk.
void PerfTimer::runCountDowns() {
  for (auto entry = countDowns_.begin(); entry != countDowns_.end();) {
    if (!(*entry)->advance(gameDelta_)) {
      ++entry;
      continue;
    }
    const std::unique_ptr<CountDown> done = std::move(*entry);
    entry = countDowns_.erase(entry);
    done->expired.emit(*done);
  }
}

void PerfTimer::setPause(const unsigned char& slot, const bool& on) {
  if (slot >= kSlotCount) {
    return;
  }
  const std::uint32_t bit = std::uint32_t{1} << slot;
  const std::uint32_t oldMask = pauseMask_;
  pauseMask_ = on ? (oldMask | bit) : (oldMask & ~bit);
  if (pauseMask_ == oldMask) {
    return;
  }
  const bool wasPaused = oldMask != 0;
  const bool nowPaused = pauseMask_ != 0;
  pauseSlotChanged.emit(slot, !nowPaused);
  if (nowPaused != wasPaused) {
    pausedChanged.emit(nowPaused);
  }
}

bool PerfTimer::isPaused(const unsigned char& slot) const {
  return slot < kSlotCount && (pauseMask_ & (std::uint32_t{1} << slot)) != 0;
}

void PerfTimer::addCountDown(CountDown* countDown) {
  if (countDown) {
    countDowns_.emplace_back(countDown);
  }
}

}  // namespace Zelvo
