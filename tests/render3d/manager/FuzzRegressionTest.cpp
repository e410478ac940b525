/*
 * Runs the kept fuzz inputs for camera files and render pass files through their fuzz functions,
 * each set in its own test on the pipeline fixture.
 */
#include <gtest/gtest.h>

#include <fuzz/CameraFileFuzz.h>
#include <fuzz/RenderPassFileFuzz.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/support/FuzzInputs.h>

namespace pipeline_test {
namespace {

using FuzzRegression = PipelineTest;

TEST_F(FuzzRegression, CameraFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("camera_file", fuzz::cameraFile);
}

TEST_F(FuzzRegression, RenderPassFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("render_pass_file", fuzz::renderPassFile);
}

}  // namespace
}  // namespace pipeline_test
