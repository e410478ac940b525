/*
 * Feeds the kept "sound_files" fuzz inputs to fuzz::soundFiles as a test.
 */
#include <gtest/gtest.h>

#include <fuzz/SoundFilesFuzz.h>
#include <tests/support/FuzzInputs.h>

namespace {

TEST(FuzzRegression, SoundFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("sound_files", fuzz::soundFiles);
}

}  // namespace
