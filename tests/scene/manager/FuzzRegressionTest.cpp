#include <gtest/gtest.h>

#include <fuzz/SceneObjectsFileFuzz.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

// The registry logs what it refuses: the logs go to a folder of the test's own.
TEST(FuzzRegression, SceneObjectsFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("scene_objects_file", fuzz::sceneObjectsFile);
}

}  // namespace
