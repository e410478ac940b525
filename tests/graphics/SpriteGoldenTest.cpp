// The ways a texture fills its placement, drawn through the program's
// sprite into the back buffer and compared with golden PNGs in data/.
// Tolerances: 0 where every piece is at scale 1 on whole pixels (texels
// are copied), 2 per channel where pieces are scaled or turned and the
// linear filter rounds.

#include <string>
#include <vector>

#include <tests/graphics/SpriteTestSupport.h>

namespace {

using sprite_test::SpriteDeviceTest;
using Rect = Zelvo::BaseSprite::SpriteDrawRect;
using namespace Zelvo;  // the SDP_ flags

// 16 x 16 texels: a dark frame, gradients across and down, and quarters
// told apart by their blue, so that cuts, mirroring and turns show.
std::uint32_t spriteGoldenTile(int x, int y) {
  if (x == 0 || y == 0 || x == 15 || y == 15) {
    return 0xFF102040u;
  }
  const std::uint32_t r = 40u + static_cast<std::uint32_t>(x) * 12u;
  const std::uint32_t g = 40u + static_cast<std::uint32_t>(y) * 12u;
  const std::uint32_t b = ((x < 8) != (y < 8)) ? 200u : 60u;
  return 0xFF000000u | r << 16 | g << 8 | b;
}

struct Placed {
  Rect rect;
  DWORD flagsX, flagsY;
  D3DCOLOR colour = 0xFFFFFFFF;
};

struct GoldenCase {
  const char* name;
  int tolerance;
  std::vector<Placed> draws;
};

class SpriteGolden : public SpriteDeviceTest {};

TEST_F(SpriteGolden, FillModesMatchTheirPictures) {
  const GoldenCase cases[] = {
      // 5 1/2 tiles across, 3 1/2 down: the last column and row are cut.
      {"sprite_repeat", 0, {{Rect({4, 4}, {88, 56}, 0, {}, 0), SDP_REPEAT, SDP_REPEAT}}},
      // Centred, and at the back of both directions.
      {"sprite_clamp",
       0,
       {{Rect({4, 4}, {40, 56}, 0, {}, 0), SDP_CLAMP, SDP_CLAMP},
        {Rect({50, 4}, {40, 56}, 0, {}, 0), SDP_CLAMP | SDP_ALIGN_BACK, SDP_ALIGN_BACK}}},
      // Kept square at 1.5 times, centred across; mirrored at 1.75 times, at
      // the front.
      {"sprite_stretch",
       2,
       {{Rect({4, 4}, {88, 24}, 0, {}, 0), SDP_STRETCH, SDP_STRETCH},
        {Rect({92, 32}, {-88, 28}, 0, {}, 0), SDP_STRETCH | SDP_ALIGN_FRONT, SDP_STRETCH}}},
      // 1.5 times: two whole tiles and 5 texels of a third, down and across.
      {"sprite_stretch_number",
       2,
       {{Rect({4, 4}, {24, 56}, 0, {}, 0), SDP_STRETCH_NUMBER, SDP_REPEAT},
        {Rect({34, 4}, {56, 24}, 0, {}, 0), SDP_REPEAT, SDP_STRETCH_NUMBER}}},
      // Turned 30 degrees about its middle, tinted and half transparent
      // over a tiled placement turned the other way about its corner.
      {"sprite_rotated",
       2,
       {{Rect({44, 16}, {32, 32}, -20, {0, 0}, 0), SDP_REPEAT, SDP_REPEAT},
        {Rect({20, 12}, {48, 40}, 30, {0.5f, 0.5f}, Rect::RELATIV), SDP_SCALE, SDP_SCALE,
         0xA0FFC080}}},
  };
  Zelvo::Texture2D* texture = makeTexture(16, 16, spriteGoldenTile);
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    for (const Placed& d : c.draws) {
      EXPECT_TRUE(sprite().draw(texture, nullptr, d.rect, d.flagsX, d.flagsY, d.colour));
    }
    ASSERT_TRUE(sprite().End());
    EXPECT_TRUE(testing_support::matchesGolden(
        backBuffer(), std::string(ZELVO_TEST_DATA) + "/" + c.name + ".png", c.tolerance, false));
  }
}

}  // namespace
