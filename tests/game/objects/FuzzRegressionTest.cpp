#include <gtest/gtest.h>

#include <fuzz/ObjectsFileFuzz.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

TEST(FuzzRegression, ObjectsFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("objects_file", fuzz::objectsFile);
  EXPECT_TRUE(TimeManagement::TimeRenderObjectManager::getInstance()->getObjects().empty());
}

}  // namespace
