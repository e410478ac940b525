/*
 * Replays the kept spline_file inputs through fuzz::splineFile inside a work folder.
 */
#include <gtest/gtest.h>

#include <fuzz/SplineFileFuzz.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

TEST(FuzzRegression, SplineFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("spline_file", fuzz::splineFile);
}

}  // namespace
