/*
 * Replays the kept fuzz inputs for keyboard layouts through their fuzz function, with a work
 * folder in place.
 */
#include <gtest/gtest.h>

#include <fuzz/KeyboardLayoutsFuzz.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

TEST(FuzzRegression, KeyboardLayoutInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("keyboard_layouts", fuzz::keyboardLayouts);
}

}  // namespace
