/*
 * Runs the kept inputs of three fuzz targets as ordinary tests, each with its own work folder, and
 * checks that the managers concerned are empty afterwards. The managers are singletons, so
 * anything a target left in them would carry over into later tests of the same process.
 */
#include <gtest/gtest.h>

#include <fuzz/ObjectsFileFuzz.h>
#include <fuzz/PartikelFileFuzz.h>
#include <fuzz/SpawnFileFuzz.h>
#include <tests/support/FuzzInputs.h>
#include <tests/support/WorkFolder.h>

namespace {

TEST(FuzzRegression, ObjectsFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("objects_file", fuzz::objectsFile);
  EXPECT_TRUE(TimeManagement::TimeRenderObjectManager::getInstance()->getObjects().empty());
}

TEST(FuzzRegression, SpawnFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("spawn_file", fuzz::spawnFile);
  EXPECT_TRUE(TimeManagement::TimeRenderObjectManager::getInstance()->getObjects().empty());
  // The spawn target is checked for leftover recipes as well as leftover objects.
  EXPECT_TRUE(TimeManagement::TimeFliessbandSpawn::getInstance()->getRecipes().empty());
}

TEST(FuzzRegression, PartikelFileInputsRunCleanly) {
  testing_support::WorkFolder folder;
  testing_support::runKeptFuzzInputs("partikel_file", fuzz::partikelFile);
  EXPECT_TRUE(TimeManagement::TimePartikelManager::getInstance()->getPartikels().empty());
}

}  // namespace
