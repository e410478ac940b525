#include <fuzz/KeyboardLayoutsFuzz.h>
#include <tests/support/WorkFolder.h>
#include <tests/support/FuzzInputs.h>

#include <gtest/gtest.h>

namespace {

TEST(FuzzRegression, KeyboardLayoutInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("keyboard_layouts", fuzz::keyboardLayouts);
}

}  // namespace
