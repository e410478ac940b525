#include <fuzz/SoundFilesFuzz.h>
#include <tests/support/FuzzInputs.h>

#include <gtest/gtest.h>

namespace {

TEST(FuzzRegression, SoundFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("sound_files", fuzz::soundFiles);
}

}  // namespace
