#include <gtest/gtest.h>

#include <fuzz/SoundsFileFuzz.h>
#include <tests/sound/SoundFixture.h>
#include <tests/support/FuzzInputs.h>

namespace sound_test {
namespace {

// The fixture's silent platform, whose banks the hand-written seed names.
using FuzzRegression = SoundTest;

TEST_F(FuzzRegression, SoundsFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("sounds_file", fuzz::soundsFile);
}

}  // namespace
}  // namespace sound_test
