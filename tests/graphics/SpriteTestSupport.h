#pragma once
// What the sprite tests share: the program's device started on a small
// back buffer inside an open scene, textures filled from a function, and
// the back buffer read back as a picture.

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/D3DXSprite.h>
#include <graphics/Texture2D.h>
#include <tests/graphics/HeadlessSystem.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/SurfacePicture.h>

namespace sprite_test {

class SpriteDeviceTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 96;
  static constexpr int kHeight = 64;
  static constexpr D3DCOLOR kBackground = 0xFF303030;

  ~SpriteDeviceTest() override {
    for (Zelvo::Texture2D* texture : textures_) {
      texture->release();
    }
    graphics_test::ProgramDevice::detach();
  }

 protected:
  void SetUp() override {
    platform::backend::NullBackend& backend = graphics_test::freshWindowSystem();
    backend.setDisplayModes({{kWidth, kHeight, 60, 32}});
    backend.setUsableArea({0, 0, 1920, 1200});
    ASSERT_TRUE(graphics_test::ProgramDevice::start(window));
    ASSERT_EQ(device()->BeginScene(), D3D_OK);
    clear();
  }

  void TearDown() override {
    if (device()) {
      device()->EndScene();
    }
  }

  static Zelvo::D3DInterface& d3d() { return graphics_test::ProgramDevice::d3d(); }
  static bool loseAndResetDevice() { return graphics_test::ProgramDevice::loseAndReset(); }
  static IDirect3DDevice9* device() { return d3d().getDevice(); }
  static Zelvo::TextureContext textureContext() { return d3d().getTextureContext(); }
  static Zelvo::D3DXSprite& sprite() { return *d3d().getSprite(); }

  static void clear() { device()->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0); }

  // A managed A8R8G8B8 texture whose texel (x, y) is argb(x, y); the
  // fixture releases it.
  Zelvo::Texture2D* makeTexture(unsigned width, unsigned height,
                                const std::function<std::uint32_t(int, int)>& argb) {
    auto* texture = new Zelvo::Texture2D(textureContext());
    textures_.push_back(texture);
    EXPECT_TRUE(texture->create(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
    D3DLOCKED_RECT locked{};
    if (!texture->lockRect(0, locked, texture->getRect(), 0)) {
      ADD_FAILURE() << "the texture will not lock";
      return texture;
    }
    for (unsigned y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   y * static_cast<unsigned>(locked.Pitch));
      for (unsigned x = 0; x < width; ++x) {
        row[x] = argb(static_cast<int>(x), static_cast<int>(y));
      }
    }
    texture->unlockRect(0);
    return texture;
  }

  // The back buffer as it is now (its alpha means nothing).
  static testing_support::Picture backBuffer() {
    return testing_support::backBufferPicture(device());
  }

  Zelvo::Window window;

 private:
  std::vector<Zelvo::Texture2D*> textures_;
};

}  // namespace sprite_test
