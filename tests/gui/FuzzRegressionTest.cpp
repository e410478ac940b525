#include <gtest/gtest.h>

#include "GUIWindowTestSupport.h"
#include <fuzz/GuiFileFuzz.h>
#include <fuzz/MenuFileFuzz.h>
#include <fuzz/TutorialFileFuzz.h>
#include <tests/support/FuzzInputs.h>

namespace {

// The program's device and an empty GUI system, as the fuzz targets have.
class FuzzRegression : public gui_test::WindowTest {};

TEST_F(FuzzRegression, GuiFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("gui_file", fuzz::guiFile);
}

TEST_F(FuzzRegression, MenuFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("menu_file", fuzz::menuFile);
}

TEST_F(FuzzRegression, TutorialFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("tutorial_file", fuzz::tutorialFile);
}

}  // namespace
