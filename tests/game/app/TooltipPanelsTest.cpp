// The panels under a tooltip: a shadow a quarter as opaque as the tooltip,
// 5 pixels down and right, then the light body with black from the third
// layer, both fading with the tooltip.

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <core/Window.h>
#include <game/app/MyGlobals.h>
#include <game/app/TooltipPanels.h>
#include <services/ServiceSet.h>
#include <tests/game/app/RecordingSprite.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>

namespace {

using game_app_test::edges;
using game_app_test::Edges;
using game_app_test::RecordingSprite;

TEST(TooltipPanels, ShadowAndBodyTakeTheirColoursFromTheTooltipsAlpha) {
  struct Case {
    const char* name;
    double alpha;
    D3DCOLOR shadow;  // first layer of the shadow
    D3DCOLOR body;    // first layer of the body
    D3DCOLOR edge;    // third layer of the body
  };
  const Case cases[] = {
      {"opaque: 0.25 x 255 + 0.5 is 64", 1.0, 0x40000000, 0xFFE3E3F0, 0xFF000000},
      {"half: 32 and 128", 0.5, 0x20000000, 0x80E3E3F0, 0x80000000},
      {"faded out: nothing shows", 0.0, 0x00000000, 0x00E3E3F0, 0x00000000},
      {"above 1: the shadow is a quarter of it, the body opaque", 1.5, 0x60000000, 0xFFE3E3F0,
       0xFF000000},
      {"below 0 counts as 0", -0.5, 0x00000000, 0x00E3E3F0, 0x00000000},
  };
  graphics_test::engine();
  Zelvo::ServiceSet services;
  Zelvo::Window window;
  Zelvo::EngineParams params(services, window);
  TimeManagement::MyGlobals globals;
  globals.postInit(params);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSprite sprite;
    TimeManagement::drawTooltipPanels(globals, sprite,
                                      Zelvo::FloatRect(100.7f, 50.2f, 300.9f, 90.5f), c.alpha);
    // Two panels of three layers of nine parts: shadow first.
    ASSERT_EQ(sprite.draws.size(), 54u);
    const D3DCOLOR layers[6] = {c.shadow, 0, 0, c.body, 0, c.edge};
    for (int layer = 0; layer < 6; ++layer) {
      for (int part = 0; part < 9; ++part) {
        EXPECT_EQ(sprite.draws[layer * 9 + part].colour, layers[layer]) << layer << " " << part;
      }
    }
    // Each panel spans the tooltip cut toward zero; the shadow's is offset.
    EXPECT_EQ(sprite.draws[0].target[0], 105);
    EXPECT_EQ(sprite.draws[8].target, (Edges{301, 91, 305, 95}));
    EXPECT_EQ(sprite.draws[27].target[0], 100);
    EXPECT_EQ(sprite.draws[35].target, (Edges{296, 86, 300, 90}));
  }
}

}  // namespace
