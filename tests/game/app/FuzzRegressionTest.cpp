#include <gtest/gtest.h>

#include <fuzz/ConfigFileFuzz.h>
#include <fuzz/ProfileFileFuzz.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

TEST(FuzzRegression, ConfigFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("config_file", fuzz::configFile);
}

// Each input becomes "profile.prf" in the test's own folder.
TEST(FuzzRegression, ProfileFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("profile_file", fuzz::profileFile);
}

}  // namespace
