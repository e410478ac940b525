/*
 * Replays kept fuzz inputs, picked by the name of their set, through the fuzz functions for the
 * game's files. Most of these tests check nothing afterwards: they pass when every input is worked
 * through without a crash.
 */
#include <gtest/gtest.h>

#include <fuzz/ConfigFileFuzz.h>
#include <fuzz/CounterFileFuzz.h>
#include <fuzz/ProfileFileFuzz.h>
#include <fuzz/RenderFileFuzz.h>
#include <fuzz/TimeTutorialsFileFuzz.h>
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

// Both kinds of file run one after the other in the same folder.
TEST(FuzzRegression, LevelCounterAndRenderFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("counter_file", fuzz::counterFile);
  testing_support::runKeptFuzzInputs("render_file", fuzz::renderFile);
  // The counter manager is a singleton that outlives the test, so counters left by an input would
  // carry over into whatever runs next in this process.
  EXPECT_TRUE(TimeManagement::TimeCounterManager::getInstance()->getCounters().empty());
}

TEST(FuzzRegression, TimeTutorialsFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("time_tutorials_file", fuzz::timeTutorialsFile);
}

}  // namespace
