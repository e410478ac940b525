// A level drawn through the program's sprite renderer into the back buffer
// and compared with a golden PNG in data/: depth order against list order,
// a sub-object, tints, a turn and the mark colour. Tolerance 2 per channel:
// turned and scaled pieces go through the linear filter.

#include <string>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimeRenderContext.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <tests/graphics/SpriteTestSupport.h>
#include <tests/support/GoldenImage.h>

namespace {

using objects_test::ObjectsFixture;
using TimeManagement::TimeRenderContext;

// The back-buffer reader of the sprite tests.
struct Screen : sprite_test::SpriteDeviceTest {
  using SpriteDeviceTest::backBuffer;
};

testing_support::Picture topLeft(const testing_support::Picture& whole, int width, int height) {
  testing_support::Picture part;
  part.width = width;
  part.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      part.pixels.push_back(whole.at(x, y));
    }
  }
  return part;
}

class TimeRenderObjectGoldenTest : public ObjectsFixture {};

TEST_F(TimeRenderObjectGoldenTest, ALevelIsDrawnInDepthOrderWithSubObjectsTintsAndMarks) {
  // "Vorne" comes first in the list but lies deeper; "Markiert" shows the
  // default mark colour (green and blue taken out); "Vorne" carries a small
  // blue sub-object that turns with it.
  load(
      L"<O><OBJEKTE>"
      L"<RENDER_OBJECT NAME=\"Vorne\" EBENE=\"2\"><ANIMATIONS> \"|Tile|\" </ANIMATIONS>"
      L"<LOCATION POSITION=\"24 14\" SIZE=\"36 36\" ROTATION=\"30\" ROTATION_CENTER=\"0.5 0.5\"/>"
      L"<COLOR COLOR=\"FFFFC080\"/>"
      L"<RENDER_OBJECT NAME=\"Abzeichen\"><ANIMATIONS> \"|Small|\" </ANIMATIONS>"
      L"<LOCATION POSITION=\"4 4\" SIZE=\"10 10\" PARAMS=\"ABSOLUT\"/>"
      L"<COLOR COLOR=\"FF4080FF\"/></RENDER_OBJECT></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"Hinten\" EBENE=\"1\"><ANIMATIONS> \"|Tile|\" </ANIMATIONS>"
      L"<LOCATION POSITION=\"4 4\" SIZE=\"40 40\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>"
      L"<RENDER_OBJECT NAME=\"Markiert\" EBENE=\"3\"><ANIMATIONS> \"|Tile|\" </ANIMATIONS>"
      L"<LOCATION POSITION=\"64 30\" SIZE=\"28 28\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>"
      L"</OBJEKTE></O>");
  manager().findObject(L"Markiert")->mark(nullptr);

  Zelvo::D3DInterface& d3d = *Zelvo::D3DInterface::getInstance();
  IDirect3DDevice9* device = d3d.getDevice();
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF303030, 1.0f, 0);
  Zelvo::D3DXSprite& sprite = *d3d.getSprite();
  ASSERT_TRUE(sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr));
  manager().render(TimeRenderContext{sprite, nullptr, L""});
  ASSERT_TRUE(sprite.End());
  device->EndScene();

  EXPECT_TRUE(testing_support::matchesGolden(topLeft(Screen::backBuffer(), 96, 64),
                                             std::string(ZELVO_TEST_DATA) + "/level_objects.png", 2,
                                             false));
}

}  // namespace
