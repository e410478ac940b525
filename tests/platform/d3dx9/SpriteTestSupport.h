#pragma once
// A fixture for the tests that draw through an ID3DXSprite: the raster
// fixture's device and target, and a sprite on that device, released with
// the fixture.

#include <platform/d3dx9/D3DXSprite.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace sprite_test {

class SpriteRasterTest : public d3d9_test::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    ID3DXSprite* made = nullptr;
    ASSERT_EQ(D3DXCreateSprite(device, &made), D3D_OK);
    sprite = own(made);
  }

  ID3DXSprite* sprite = nullptr;
};

}  // namespace sprite_test
