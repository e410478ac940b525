#pragma once
// What the texture tests share: a fixture that starts the device of the
// program's device interface (textures reach their device through it) in a
// scratch working folder holding the test data under the program's paths,
// a device loss with its reset as the main loop meets them, and node trees
// from text.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/Window.h>
#include <core/XMLNode.h>
#include <graphics/BaseTexture.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <tests/graphics/HeadlessSystem.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/support/WorkFolder.h>

namespace texture_test {

class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics_test::freshWindowSystem();
    install("grid.png", "data/textures/grid.png");
    install("bad.png", "data/textures/bad.png");
    install("menu.tex", "data/menu/menu.tex");
    // Starting again releases the device of the test before.
    ASSERT_TRUE(graphics_test::ProgramDevice::start(window));
  }

  // Before the window goes; a destructor, so that fixtures with a
  // TearDown of their own need not remember it.
  ~DeviceFixture() override { graphics_test::ProgramDevice::detach(); }

  static Zelvo::D3DInterface& d3d() { return *Zelvo::D3DInterface::getInstance(); }
  static IDirect3DDevice9* device() { return d3d().getDevice(); }
  static Zelvo::TextureContext textureContext() { return d3d().getTextureContext(); }

  static bool loseAndResetDevice() { return graphics_test::ProgramDevice::loseAndReset(); }

  static std::string testData(const std::string& name) {
    return testing_support::WorkFolder::read(std::string(ZELVO_TEST_DATA) + "/" + name);
  }
  void install(const std::string& name, const std::string& relative) const {
    folder.write(relative, testData(name));
  }
  bool logHas(const std::string& logName, const std::string& text) const {
    return folder.log(logName).find(text) != std::string::npos;
  }

  testing_support::WorkFolder folder;
  Zelvo::Window window;
};

inline Zelvo::XMLNode parse(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1));
  return node;
}

// A texture's two device signals, in the order they came.
struct TextureSignalRecorder : sigslot::has_slots<> {
  void onReleased(Zelvo::BaseTexture* texture) {
    events.push_back("released");
    objectWhenReleased = texture->getD3DBaseTexture();
  }
  void onRestored(Zelvo::BaseTexture* texture) {
    events.push_back(texture->isCreated() ? "restored" : "restored, not created");
  }
  void listenTo(Zelvo::BaseTexture& texture) {
    texture.textureReleased.connect(this, &TextureSignalRecorder::onReleased);
    texture.textureRestored.connect(this, &TextureSignalRecorder::onRestored);
  }
  std::vector<std::string> events;
  IDirect3DBaseTexture9* objectWhenReleased = nullptr;
};

}  // namespace texture_test
