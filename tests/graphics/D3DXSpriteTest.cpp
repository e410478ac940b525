// The renderer callers draw through: nested begins over one ID3DXSprite
// batch, suspend and resume, the low-level draws, and the device's loss.

#include <functional>

#include <graphics/TextureManager.h>
#include <platform/d3dx9/D3DXQuaternion.h>
#include <tests/graphics/SpriteTestSupport.h>

namespace {

using sprite_test::SpriteDeviceTest;
using Zelvo::D3DXSprite;

class D3DXSpriteTest : public SpriteDeviceTest {
 protected:
  // Whether the ID3DXSprite is in a batch: it refuses a second Begin.
  static bool batchOpen() {
    // Probes with a Begin of its own. If that succeeds no batch was open, and it is ended at once
    // so the probe leaves the sprite as it found it.
    ID3DXSprite* inner = sprite().getD3DXSprite();
    if (SUCCEEDED(inner->Begin(0))) {
      inner->End();
      return false;
    }
    return true;
  }

  static DWORD renderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device()->GetRenderState(state, &value);
    return value;
  }
};

TEST_F(D3DXSpriteTest, TheDeviceInterfaceHandsOutAReadySprite) {
  EXPECT_NE(d3d().getTextureManager(), nullptr);
  ASSERT_NE(d3d().getSprite(), nullptr);
  EXPECT_NE(sprite().getD3DXSprite(), nullptr);
  EXPECT_FALSE(sprite().isDrawing());
  // Nothing was initialised by the test itself: the sprite handed out must already accept a batch.
  EXPECT_TRUE(sprite().Begin(0, nullptr));
  EXPECT_TRUE(sprite().End());
}

TEST_F(D3DXSpriteTest, OnlyTheOutermostBeginAndEndReachTheBatch) {
  D3DXSprite& s = sprite();
  ASSERT_TRUE(s.Begin(D3DXSPRITE_ALPHABLEND, nullptr));
  EXPECT_TRUE(s.isDrawing());
  EXPECT_TRUE(batchOpen());
  ASSERT_TRUE(s.Begin(0, nullptr));
  // Blending comes from the outermost Begin; had the inner flags of 0 reached the batch, this
  // would read FALSE.
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), TRUE) << "inner flags are ignored";
  EXPECT_FALSE(s.End()) << "an inner End only counts down";
  EXPECT_TRUE(s.isDrawing());
  EXPECT_TRUE(batchOpen());
  EXPECT_TRUE(s.End());
  EXPECT_FALSE(s.isDrawing());
  EXPECT_FALSE(batchOpen());
  // The unmatched End must not disturb the count, so the sprite still reports that it is idle.
  EXPECT_FALSE(s.End()) << "End without Begin answers the batch's failure";
  EXPECT_FALSE(s.isDrawing());
}

TEST_F(D3DXSpriteTest, SuspendAndResumeKeepTheDepthAndTheOutermostFlags) {
  D3DXSprite& s = sprite();
  ASSERT_TRUE(s.Begin(D3DXSPRITE_ALPHABLEND, nullptr));
  // A second level with other flags lets the test tell, after the resume, whether both the depth
  // and the outer flags were kept.
  ASSERT_TRUE(s.Begin(0, nullptr));
  s.suspend();
  EXPECT_FALSE(s.isDrawing());
  EXPECT_FALSE(batchOpen());
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), FALSE) << "the device is the caller's again";
  s.resume();
  EXPECT_TRUE(s.isDrawing());
  EXPECT_TRUE(batchOpen());
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), TRUE);
  // The depth of two survived the pause: the first End only counts down and the second closes the
  // batch.
  EXPECT_FALSE(s.End());
  EXPECT_TRUE(s.End());
  EXPECT_FALSE(s.isDrawing());

  s.suspend();  // nothing running: resume begins nothing
  s.resume();
  EXPECT_FALSE(s.isDrawing());
  EXPECT_FALSE(batchOpen());
}

TEST_F(D3DXSpriteTest, ABeginTheBatchRefusesCountsNothing) {
  // Opens the batch behind the wrapper's back, so the wrapper's own Begin is refused. If that
  // attempt were counted, isDrawing would report a batch the wrapper does not own.
  ID3DXSprite* inner = sprite().getD3DXSprite();
  ASSERT_EQ(inner->Begin(0), D3D_OK);
  EXPECT_FALSE(sprite().Begin(0, nullptr));
  EXPECT_FALSE(sprite().isDrawing());
  inner->End();
}

TEST_F(D3DXSpriteTest, WithoutInitEverythingAnswersFalse) {
  D3DXSprite fresh(d3d());
  // The texture is a real one, so the false answer from draw2D comes from the missing init and not
  // from its argument.
  Zelvo::Texture2D* texture = makeTexture(4, 4, [](int, int) { return 0xFFFFFFFFu; });
  EXPECT_FALSE(fresh.Begin(0, nullptr));
  EXPECT_FALSE(fresh.End());
  EXPECT_FALSE(fresh.draw2D(texture, nullptr, nullptr, nullptr, 0.0f, nullptr, 0xFFFFFFFF));
  EXPECT_FALSE(fresh.isDrawing());
}

// Where the low-level draws put a 4 x 4 source: its top-left texel's pixel.
TEST_F(D3DXSpriteTest, TheLowLevelDrawsPlaceTheSource) {
  // Only the top-left quarter is green. Any red in the first three cases would mean that the draw
  // read outside the requested part.
  Zelvo::Texture2D* texture =
      makeTexture(8, 8, [](int x, int y) { return x < 4 && y < 4 ? 0xFF00FF00u : 0xFFFF0000u; });
  const RECT part{0, 0, 4, 4};
  const D3DXVECTOR2 at2(20, 10);
  // With unit scale and no rotation the centre alone shifts the picture: (20, 10) less (2, 2) puts
  // the top-left texel at (18, 8), as the third case expects.
  const D3DXVECTOR3 at3(20, 10, 0), unit(1, 1, 1), centre(2, 2, 0);
  D3DXQUATERNION none;
  D3DXQuaternionIdentity(&none);
  struct Case {
    const char* name;
    std::function<bool()> draw;
    int left, top, side;
  };
  const Case cases[] = {
      {"draw2D, texture and part",
       [&] { return sprite().draw2D(texture, &part, nullptr, nullptr, 0.0f, &at2, 0xFFFFFFFF); },
       20, 10, 4},
      {"draw2D, Direct3D texture",
       [&] {
         return sprite().draw2D(texture->getD3DTexture(), &part, nullptr, nullptr, 0.0f, &at2,
                                0xFFFFFFFF);
       },
       20, 10, 4},
      {"draw3D about its centre",
       [&] { return sprite().draw3D(texture, &part, &unit, &none, &at3, &centre, 0xFFFFFFFF); }, 18,
       8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    ASSERT_TRUE(sprite().Begin(0, nullptr));
    EXPECT_TRUE(c.draw());
    ASSERT_TRUE(sprite().End());
    const testing_support::Picture p = backBuffer();
    // Two opposite corners and the pixels just outside fix position and size. For a left edge of
    // 20 and a side of 4, column 23 is green while 19 and 24 show the background. The mask drops
    // the top byte, which is not part of the colour.
    EXPECT_EQ(p.at(c.left, c.top) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(p.at(c.left + c.side - 1, c.top + c.side - 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(p.at(c.left + c.side, c.top) & 0xFFFFFF, kBackground & 0xFFFFFF);
    EXPECT_EQ(p.at(c.left - 1, c.top) & 0xFFFFFF, kBackground & 0xFFFFFF);
  }

  // A missing source is the whole texture; a missing texture draws nothing.
  clear();
  ASSERT_TRUE(sprite().Begin(0, nullptr));
  EXPECT_TRUE(sprite().draw2D(texture, nullptr, nullptr, nullptr, 0.0f, &at2, 0xFFFFFFFF));
  // The cast selects the Texture2D overload, since draw2D also accepts a Direct3D texture. The
  // refused draw must not spoil the batch, so End still succeeds.
  EXPECT_FALSE(sprite().draw2D(static_cast<Zelvo::Texture2D*>(nullptr), nullptr, nullptr, nullptr,
                               0.0f, &at2, 0xFFFFFFFF));
  ASSERT_TRUE(sprite().End());
  const testing_support::Picture p = backBuffer();
  // The whole 8 x 8 texture placed at (20, 10) ends at (27, 17), which is red; column 28 is
  // already background.
  EXPECT_EQ(p.at(27, 17) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(p.at(28, 17) & 0xFFFFFF, kBackground & 0xFFFFFF);
}

// The sprite holds nothing the device must give up for a reset, and a
// batch running across one goes on.
TEST_F(D3DXSpriteTest, ABatchRunningAcrossADeviceResetGoesOn) {
  Zelvo::Texture2D* texture = makeTexture(4, 4, [](int, int) { return 0xFF0000FFu; });
  ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
  const D3DXVECTOR2 at(4, 4);
  // Drawn before the loss, so the batch is not empty when the device is reset.
  sprite().draw2D(texture, nullptr, nullptr, nullptr, 0.0f, &at, 0xFFFFFFFF);
  ASSERT_TRUE(loseAndResetDevice()) << "the reset succeeded";
  EXPECT_TRUE(sprite().isDrawing());
  // The reset leaves the device outside a scene, and drawing needs one, so the test opens a new
  // scene before it goes on.
  device()->BeginScene();
  clear();
  EXPECT_TRUE(sprite().draw2D(texture, nullptr, nullptr, nullptr, 0.0f, &at, 0xFFFFFFFF));
  EXPECT_TRUE(sprite().End());
  // The 4 x 4 square covers pixels 4 to 7 both ways. The clear came after the reset, so blue at
  // (5, 5) shows that the batch still reached the new back buffer.
  EXPECT_EQ(backBuffer().at(5, 5) & 0xFFFFFF, 0x0000FFu);
}

}  // namespace
