// A user's whole road: a prototype fetched from the library by name, a clone
// of it played, and its current frame drawn through the program's sprite.

#include <cstdint>
#include <string>

#include <core/XMLNode.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>
#include <tests/graphics/SpriteTestSupport.h>
#include <tests/support/WorkFolder.h>

namespace {

using Rect = Zelvo::BaseSprite::SpriteDrawRect;

class Texture2DAnimationDraw : public sprite_test::SpriteDeviceTest {
 protected:
  void SetUp() override {
    SpriteDeviceTest::SetUp();
    folder.write("data/textures/grid.png",
                 testing_support::WorkFolder::read(std::string(ZELVO_TEST_DATA) + "/grid.png"));
  }

  // The grid image: texel (x, y) is red 4x, green 4y, blue 0x80.
  static std::uint32_t gridTexel(int x, int y) {
    return static_cast<std::uint32_t>(4 * x) << 16 | static_cast<std::uint32_t>(4 * y) << 8 | 0x80u;
  }

  // Draws the animation's current frame at (8, 8), 16 x 16 pixels.
  void drawCurrentFrame(Zelvo::Texture2DAnimation& animation) {
    clear();
    const Zelvo::AnimationFrame* frame = animation.getCurrentFrame();
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    EXPECT_TRUE(sprite().draw(frame->texture.get(), &frame->rect, Rect({8, 8}, {16, 16}, 0, {}, 0),
                              Zelvo::SDP_SCALE, Zelvo::SDP_SCALE, 0xFFFFFFFF));
    ASSERT_TRUE(sprite().End());
  }

  testing_support::WorkFolder folder;
};

TEST_F(Texture2DAnimationDraw, AClonesCurrentFrameIsDrawn) {
  Zelvo::XMLNode library;
  ASSERT_TRUE(
      library.load(L"<ANIMATIONS><TEXTURES><TEXTUR2D NAME=\"WalkSheet\">"
                   L"<FILE FILENAME=\"data\\textures\\grid.png\"/></TEXTUR2D></TEXTURES>"
                   L"<ANIMATION_2D NAME=\"Walk\" ANIMSPEED=\"10\"><FRAMES TEXTUR=\"WalkSheet\">"
                   L"<FRAME_PARAMS ANZ_FRAMES=\"4\" SPALTEN=\"4\" RECT_START=\"0 0 16 16\"/>"
                   L"</FRAMES></ANIMATION_2D></ANIMATIONS>",
                   1));
  Zelvo::Texture2DAnimationManager::getInstance()->load(library);
  Zelvo::Texture2DAnimation* prototype =
      Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(L"Walk");
  ASSERT_NE(prototype, nullptr);
  Zelvo::Texture2DAnimation* walk = prototype->clone();
  walk->play();

  struct Step {
    double seconds;
    int cellLeft;  // texel column where the frame shown begins
  };
  for (const Step& step : {Step{0.25, 32}, Step{0.2, 0}, Step{0.1, 16}}) {
    walk->update(step.seconds);
    drawCurrentFrame(*walk);
    const testing_support::Picture picture = backBuffer();
    SCOPED_TRACE("position " + std::to_string(walk->getPosition()));
    EXPECT_EQ(picture.at(8, 8) & 0xFFFFFFu, gridTexel(step.cellLeft, 0));
    EXPECT_EQ(picture.at(23, 23) & 0xFFFFFFu, gridTexel(step.cellLeft + 15, 15));
    EXPECT_EQ(picture.at(24, 8) & 0xFFFFFFu, kBackground & 0xFFFFFFu);
  }
  walk->release();
}

}  // namespace
