#pragma once
// How many device losses and resets the tests that repeat them go through.

#include <tests/support/Sanitizers.h>

namespace testing_support {

// A hundred show that memory and pictures stay the same over many display
// mode changes. The address sanitizer's build takes many times as long for
// each, and ten let it check every resource's way through a reset.
constexpr int kDeviceResetRounds = ZELVO_ADDRESS_SANITIZER ? 10 : 100;

}  // namespace testing_support
