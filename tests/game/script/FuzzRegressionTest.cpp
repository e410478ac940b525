/*
 * Replays the inputs kept for the term, HUD, events and wish file readers through their fuzz
 * functions, each test in a WorkFolder of its own that lives until the test ends.
 */
#include <gtest/gtest.h>

#include <fuzz/EventsFileFuzz.h>
#include <fuzz/HudFileFuzz.h>
#include <fuzz/TermFileFuzz.h>
#include <fuzz/WishFileFuzz.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

TEST(FuzzRegression, TermFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("term_file", fuzz::termFile);
}

TEST(FuzzRegression, HudFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("hud_file", fuzz::hudFile);
}

TEST(FuzzRegression, EventsFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("events_file", fuzz::eventsFile);
}

TEST(FuzzRegression, WishFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("wish_file", fuzz::wishFile);
  // Lists or objects left over would still be in these shared managers when a later test uses
  // them.
  EXPECT_TRUE(TimeManagement::TimeWishManager::getInstance()->getLists().empty());
  EXPECT_TRUE(TimeManagement::TimeRenderObjectManager::getInstance()->getObjects().empty());
}

}  // namespace
