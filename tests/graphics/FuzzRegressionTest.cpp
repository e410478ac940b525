/*
 * Runs named sets of kept fuzz inputs through the fuzz function for each kind of file or text, as
 * ordinary tests on the fixture's device. The tests differ in the set, the function and any
 * preparation it needs.
 */
#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <fuzz/AnimationFileFuzz.h>
#include <fuzz/EffectListFuzz.h>
#include <fuzz/EffectTextFuzz.h>
#include <fuzz/FontFileFuzz.h>
#include <fuzz/GltfFileFuzz.h>
#include <fuzz/TextureFileFuzz.h>
#include <tests/support/FuzzInputs.h>

namespace {

// The fixture's device and its image at "data/textures/grid.png", which the
// seeds name.
class FuzzRegression : public texture_test::DeviceFixture {};

TEST_F(FuzzRegression, TextureFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("texture_file", fuzz::textureFile);
}

TEST_F(FuzzRegression, FontFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("font_file", fuzz::fontFile);
}

TEST_F(FuzzRegression, GltfFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("gltf_file", fuzz::gltfFile);
}

TEST_F(FuzzRegression, AnimationFileInputsRunCleanly) {
  testing_support::runKeptFuzzInputs("animation_file", fuzz::animationFile);
}

TEST_F(FuzzRegression, EffectTextInputsRunCleanly) {
  // The effect function also needs a device, so the lambda adds it to the data and size the runner
  // passes.
  testing_support::runKeptFuzzInputs("effect_text", [](const std::uint8_t* data, std::size_t size) {
    fuzz::effectText(device(), data, size);
  });
}

TEST_F(FuzzRegression, EffectListInputsRunCleanly) {
  // The list inputs run only once this effect is saved; a failure ends the test here.
  ASSERT_TRUE(fuzz::saveListEffect());
  testing_support::runKeptFuzzInputs("effect_list", fuzz::effectList);
}

}  // namespace
