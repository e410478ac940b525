#pragma once
// Waiting on another process (an X server, a window manager, the program
// under test): a test waits for the state it expects, checking it again and
// again up to a generous bound, and never for a fixed time. A busy machine
// only makes the wait longer; the bound is there so that a state that never
// comes fails the test instead of hanging it.

#include <chrono>
#include <thread>

namespace testing_support {

// Long enough for a loaded two-core machine; a passing run waits far less.
constexpr std::chrono::steady_clock::duration kPatience = std::chrono::seconds(30);

// Checks `done` every `interval` until it holds or `patience` has passed;
// whether it held. `done` is checked once more at the end, so a slow last
// step still counts.
template <class Done>
bool waitUntil(Done&& done, std::chrono::steady_clock::duration patience = kPatience,
               std::chrono::steady_clock::duration interval = std::chrono::milliseconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (done()) {
      return true;
    }
    std::this_thread::sleep_for(interval);
  }
  return done();
}

}  // namespace testing_support
