// The "Terrain" routine drawn through the archive's grid terrain effect, as
// the terrain objects draw it: the effect names the layer tilings in its
// pixel shader only, and the routine's vertex part multiplies the texture
// coordinates by them, so the layers show their texels repeated over the
// ground, not one texel's colour everywhere; far tiled, they read their
// small levels as the effect's mip filter says.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <platform/d3dx9/D3DXEffect.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace shading_test {
namespace {

struct GroundVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

class TerrainEffect : public d3d9_test::RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    makeTarget(64, 64);
    std::ifstream file(std::string(ZELVO_SOURCE_DIR) + "/data/archive/data/FX/gelaende.fx",
                       std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()), nullptr,
                               nullptr, 0, nullptr, &effect, nullptr),
              D3D_OK);
  }

  void TearDown() override {
    if (effect) {
      effect->Release();
    }
    RasterTest::TearDown();
  }

  ID3DXEffect* effect = nullptr;
};

// Level l of the layers' texture in the mip test: one colour throughout.
std::uint32_t levelColour(int level) {
  return 0xFF000000u | (0x20u + 0x50u * static_cast<std::uint32_t>(level)) * 0x010100u;
}

// A square of ground filling the target, its texture coordinates 0..1,
// every layer `layer` tiled `tiles` times near and far, lit by the
// ambient light alone, through the effect's own sampler states.
void drawGround(ID3DXEffect& effect, IDirect3DDevice9& device, IDirect3DTexture9* layer,
                float tiles) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (const char* matrix :
       {"g_WorldViewProjection", "g_World", "g_WorldView", "g_WorldTransposeInv"}) {
    effect.SetMatrix(matrix, &identity);
  }
  const D3DXVECTOR4 tiling(tiles, tiles, tiles, tiles), band(1000, 2000, 0, 0), none(0, 0, 0, 0),
      ambient(1, 1, 1, 1), down(0, 0, -1, 0);
  effect.SetVector("g_texscale03", &tiling);
  effect.SetVector("g_texscale03_far", &tiling);
  effect.SetVector("g_nearfarblend", &band);
  effect.SetVector("g_LightDir", &down);
  effect.SetVector("g_LightDiffuse", &none);
  effect.SetVector("g_LightAmbient", &ambient);
  for (const char* name : {"g_Textur0", "g_Textur1", "g_Textur2", "g_Textur3"}) {
    effect.SetTexture(name, layer);
  }
  device.SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  const auto corner = [](float x, float y) {
    return GroundVertex{x, y, 0.5f, 0, 0, -1, (x + 1) / 2, (1 - y) / 2};
  };
  const std::array<GroundVertex, 4> ground = {corner(-1, 1), corner(1, 1), corner(-1, -1),
                                              corner(1, -1)};
  effect.Begin(nullptr, 0);
  effect.BeginPass(0);
  device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ground.data(), sizeof(GroundVertex));
  effect.EndPass();
  effect.End();
}

// A checkerboard of 4 x 4 texels tiled three times: the picture shows
// 3 x 3 boards.
TEST_F(TerrainEffect, TheLayersRepeatByTheirTilings) {
  IDirect3DTexture9* board =
      makeTexture(4, 4, [](int x, int y) { return (x + y) % 2 == 0 ? 0xFFE0C040u : 0xFF406080u; });
  drawGround(*effect, *device, board, 3);
  EXPECT_TRUE(testing_support::matchesGolden(
      picture(), std::string(ZELVO_TEST_DATA) + "/terrain_layers_tiled.png", 2, false));
}

// Tiled 64 times over 64 pixels, a texel of a 4 x 4 layer covers a
// quarter of a pixel: the effect's linear mip filter reads its last level
// (1 x 1) everywhere, not level 0's texels.
TEST_F(TerrainEffect, FarTiledLayersReadTheirSmallLevels) {
  IDirect3DTexture9* layer = makeTexture(
      4, 4, [](int x, int) { return levelColour(x / 1000); }, D3DFMT_A8R8G8B8, 0, 0);
  ASSERT_EQ(layer->GetLevelCount(), 3u);
  drawGround(*effect, *device, layer, 64);
  const testing_support::Picture ground = picture();
  for (int y = 0; y < ground.height; y += 7) {
    for (int x = 0; x < ground.width; x += 7) {
      ASSERT_EQ(ground.at(x, y), levelColour(2)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace shading_test
