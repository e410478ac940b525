// The batching sprite renderer: what a batch queues, how End splits it into
// draw calls over the ring of quads, the 3D depth order, and the device's
// loss. Draw calls are counted with the device's draw statistics; where
// quads land in the ring is read back from the vertex buffer, each quad
// told apart by its colour.

#include <string>
#include <vector>

#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <graphics/Sprite.h>
#include <graphics/SpritePair.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3dx9/D3DXSprite.h>
#include <tests/graphics/SpriteEffect.h>
#include <tests/graphics/SpriteTestSupport.h>
#include <tests/support/ResetRounds.h>

namespace {

using sprite_test::SpriteDeviceTest;
using Zelvo::Sprite;
using Zelvo::SpriteVertex;

class SpriteTest : public SpriteDeviceTest {
 protected:
  void SetUp() override {
    SpriteDeviceTest::SetUp();
    ASSERT_TRUE(sprite_test::buildSpriteEffect(effect));
  }

  static Sprite& batch() { return d3d().getSpritePair()->sprite; }
  static platform::d3d9::DrawStats stats() { return platform::d3d9::drawStats(device()); }

  Zelvo::Texture2D* solid(D3DCOLOR colour, unsigned size = 4) {
    return makeTexture(size, size, [colour](int, int) { return colour; });
  }

  static bool queue2D(Zelvo::Texture2D* texture, float x, float y, D3DCOLOR colour = 0xFFFFFFFF) {
    const D3DXVECTOR2 at(x, y);
    return batch().draw2D(texture, nullptr, nullptr, nullptr, 0.0f, &at, colour);
  }

  static bool queue3D(Zelvo::Texture2D* texture, const D3DXVECTOR3& at, D3DCOLOR colour,
                      const D3DXVECTOR3& size = D3DXVECTOR3(1, 1, 1)) {
    return batch().draw3D(texture, nullptr, &size, nullptr, &at, nullptr, colour);
  }

  // The first vertex's colour of `count` quads of the ring from `first`.
  static std::vector<D3DCOLOR> ringColours(UINT first, UINT count) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    std::vector<D3DCOLOR> colours;
    void* data = nullptr;
    if (FAILED(device()->GetStreamSource(0, &buffer, &offset, &stride)) || !buffer ||
        FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
      ADD_FAILURE() << "the vertex buffer cannot be read";
    } else {
      const auto* vertices = static_cast<const SpriteVertex*>(data);
      for (UINT q = first; q < first + count; ++q) {
        colours.push_back(vertices[4 * q].colour);
      }
      buffer->Unlock();
    }
    if (buffer) {
      buffer->Release();
    }
    return colours;
  }

  Zelvo::Effect effect{Zelvo::EffectManager::getInstance()->getContext(), false};
};

TEST_F(SpriteTest, BeginNeedsAnEffectAndDoesNotNest) {
  Sprite& s = batch();
  EXPECT_FALSE(s.Begin(0, nullptr)) << "no effect";
  EXPECT_TRUE(s.Begin(0, &effect));
  EXPECT_FALSE(s.Begin(0, &effect)) << "already begun";
  EXPECT_FALSE(s.End()) << "End answers false, drawn or not";
  EXPECT_TRUE(s.Begin(D3DXSPRITE_ALPHABLEND, &effect));
  EXPECT_FALSE(s.End());
}

// Up to four textures share a draw call; a fifth starts the next one.
TEST_F(SpriteTest, RunsHoldUpToFourTextures) {
  Zelvo::Texture2D* t[5] = {solid(0xFF0000FF), solid(0xFF00FF00), solid(0xFFFF0000),
                            solid(0xFFFFFF00), solid(0xFF00FFFF)};
  struct Case {
    std::vector<int> textures;
    std::uint64_t draws;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4}, 2}, {{0, 1, 0, 2, 3, 1}, 1},          {{0, 1, 2, 3, 4, 0}, 2},
      {{0, 0, 0}, 1},       {{0, 1, 2, 3, 4, 0, 1, 2, 3}, 3},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(batch().Begin(0, &effect));
    for (std::size_t i = 0; i < c.textures.size(); ++i) {
      ASSERT_TRUE(queue2D(t[c.textures[i]], static_cast<float>(4 * i), 0));
    }
    const platform::d3d9::DrawStats before = stats();
    batch().End();
    EXPECT_EQ(stats().draws - before.draws, c.draws) << c.textures.size() << " quads";
    EXPECT_EQ(stats().primitives - before.primitives, 2 * c.textures.size());
  }
}

// 16000 quads fill the ring to quad 16003 and skip four; of the next 500,
// 380 fit before its end and are drawn first, the rest start again at
// quad 4.
TEST_F(SpriteTest, ARunThatWouldPassTheRingsEndIsFlushedBeforeIt) {
  Zelvo::Texture2D* texture = solid(0xFFFFFFFF, 1);
  const auto fill = [&](int count, D3DCOLOR base) {
    ASSERT_TRUE(batch().Begin(0, &effect));
    for (int i = 0; i < count; ++i) {
      queue2D(texture, static_cast<float>(i % 90), 0, base + static_cast<D3DCOLOR>(i));
    }
    batch().End();
  };
  fill(16000, 0xFF000000);
  EXPECT_EQ(ringColours(15999, 1), std::vector<D3DCOLOR>{0xFF000000 + 15999});

  const platform::d3d9::DrawStats before = stats();
  fill(500, 0xFF100000);
  EXPECT_EQ(stats().draws - before.draws, 2u);
  EXPECT_EQ(ringColours(16004, 1), std::vector<D3DCOLOR>{0xFF100000});
  EXPECT_EQ(ringColours(16383, 1), std::vector<D3DCOLOR>{0xFF100000 + 379});
  EXPECT_EQ(ringColours(4, 1), std::vector<D3DCOLOR>{0xFF100000 + 380});
  EXPECT_EQ(ringColours(123, 1), std::vector<D3DCOLOR>{0xFF100000 + 499});

  fill(1, 0xFF200000);
  EXPECT_EQ(ringColours(128, 1), std::vector<D3DCOLOR>{0xFF200000});
}

// A 16 x 16 quad on the 96 x 64 screen: bounds that touch the screen's
// edge still count.
TEST_F(SpriteTest, QuadsWhollyOffTheScreenAreDropped) {
  Zelvo::Texture2D* texture = solid(0xFFFFFFFF, 16);
  struct Case {
    float x, y;
    bool queued;
  };
  const Case cases[] = {
      {-16, 10, true},    {-16.5f, 10, false}, {96, 10, true},
      {96.5f, 10, false}, {10, -16, true},     {10, -16.25f, false},
      {10, 64, true},     {10, 64.25f, false}, {40, 20, true},
  };
  ASSERT_TRUE(batch().Begin(0, &effect));
  std::uint64_t queued = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(queue2D(texture, c.x, c.y), c.queued) << c.x << ", " << c.y;
    queued += c.queued;
  }
  const platform::d3d9::DrawStats before = stats();
  batch().End();
  EXPECT_EQ(stats().primitives - before.primitives, 2 * queued);
}

TEST_F(SpriteTest, ADrawWithoutTextureOrSourceQueuesNothing) {
  Zelvo::Texture2D* texture = solid(0xFFFFFFFF);
  IDirect3DTexture9* direct = texture->getD3DTexture();
  const RECT whole = texture->getRect();
  const D3DXVECTOR2 at(4, 4);
  const D3DXVECTOR3 place(0, 0, 0);
  ASSERT_TRUE(batch().Begin(0, &effect));
  EXPECT_FALSE(batch().draw2D(static_cast<Zelvo::Texture2D*>(nullptr), nullptr, nullptr, nullptr,
                              0.0f, &at, 0xFFFFFFFF));
  EXPECT_FALSE(batch().draw2D(static_cast<IDirect3DTexture9*>(nullptr), &whole, nullptr, nullptr,
                              0.0f, &at, 0xFFFFFFFF));
  EXPECT_FALSE(batch().draw2D(direct, nullptr, nullptr, nullptr, 0.0f, &at, 0xFFFFFFFF));
  EXPECT_FALSE(batch().draw3D(static_cast<Zelvo::Texture2D*>(nullptr), nullptr, nullptr, nullptr,
                              &place, nullptr, 0xFFFFFFFF));
  EXPECT_FALSE(batch().draw3D(direct, nullptr, nullptr, nullptr, &place, nullptr, 0xFFFFFFFF));
  const platform::d3d9::DrawStats before = stats();
  batch().End();
  EXPECT_EQ(stats().draws, before.draws);
}

// Quads queued A, B, C, D with centres at (0, 0, 2), (0, 0, 5), (0, 0, 1)
// and (2, 0, 0): A and D lie equally far from the origin.
TEST_F(SpriteTest, DepthSortingOrdersTheQuadsByDistanceFromTheCamera) {
  Zelvo::Texture2D* texture = solid(0xFFFFFFFF);
  const D3DXVECTOR3 centres[4] = {{0, 0, 2}, {0, 0, 5}, {0, 0, 1}, {2, 0, 0}};
  const D3DCOLOR A = 0xFF00000A, B = 0xFF00000B, C = 0xFF00000C, D = 0xFF00000D;
  const D3DCOLOR names[4] = {A, B, C, D};
  D3DXMATRIX cameraAtZ6;  // the view of a camera at (0, 0, 6)
  D3DXMatrixTranslation(&cameraAtZ6, 0, 0, -6);
  D3DXMATRIX atOrigin;
  D3DXMatrixIdentity(&atOrigin);
  struct Case {
    const char* name;
    DWORD flags;
    const D3DXMATRIX* view;
    std::vector<D3DCOLOR> order;
  };
  const Case cases[] = {
      {"unsorted", 0, &atOrigin, {A, B, C, D}},
      {"front to back", D3DXSPRITE_SORT_DEPTH_FRONTTOBACK, &atOrigin, {C, A, D, B}},
      {"back to front", D3DXSPRITE_SORT_DEPTH_BACKTOFRONT, &atOrigin, {B, A, D, C}},
      {"back to front, alpha-tested",
       D3DXSPRITE_SORT_DEPTH_BACKTOFRONT | Zelvo::SPRITE_ALPHATEST,
       &atOrigin,
       {A, B, C, D}},
      {"front to back, alpha-tested",
       D3DXSPRITE_SORT_DEPTH_FRONTTOBACK | Zelvo::SPRITE_ALPHATEST,
       &atOrigin,
       {C, A, D, B}},
      {"front to back from elsewhere",
       D3DXSPRITE_SORT_DEPTH_FRONTTOBACK,
       &cameraAtZ6,
       {B, A, C, D}},
  };
  UINT ring = 0;  // each batch of four moves on by eight quads
  for (const Case& c : cases) {
    device()->SetTransform(D3DTS_VIEW, c.view);
    ASSERT_TRUE(batch().Begin(c.flags, &effect));
    for (int i = 0; i < 4; ++i) {
      const D3DXVECTOR3 corner = centres[i] - D3DXVECTOR3(0.5f, 0.5f, 0);
      queue3D(texture, corner, names[i]);
    }
    batch().End();
    EXPECT_EQ(ringColours(ring, 4), c.order) << c.name;
    ring += 8;
  }
}

// A camera looking along x sees a quad of the x-y plane edge-on, unless
// the quad is a billboard turned to face it.
TEST_F(SpriteTest, BillboardsTurnToFaceTheCamera) {
  Zelvo::Texture2D* green = solid(0xFF00FF00);
  D3DXMATRIX view;
  D3DXMatrixRotationY(&view, 1.5707964f);
  device()->SetTransform(D3DTS_VIEW, &view);
  for (const DWORD flags : {DWORD{0}, D3DXSPRITE_BILLBOARD}) {
    clear();
    device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_TRUE(batch().Begin(flags, &effect));
    // Centred on (-0.5, 0, 0), half-way into the view's depth.
    ASSERT_TRUE(queue3D(green, D3DXVECTOR3(-1, -0.5f, 0), 0xFFFFFFFF));
    batch().End();
    const testing_support::Picture p = backBuffer();
    const bool facing = flags == D3DXSPRITE_BILLBOARD;
    EXPECT_EQ(p.at(48, 32) & 0xFFFFFF, facing ? 0x00FF00u : (kBackground & 0xFFFFFF)) << flags;
    EXPECT_EQ(p.at(20, 32) & 0xFFFFFF, kBackground & 0xFFFFFF) << flags;
  }
}

TEST_F(SpriteTest, ThreeDimensionalQuadsAreDrawnBeforeFlatOnes) {
  Zelvo::Texture2D* red = solid(0xFFFF0000);
  Zelvo::Texture2D* blue = solid(0xFF0000FF);
  device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  DWORD cullMode = 0;
  device()->GetRenderState(D3DRS_CULLMODE, &cullMode);
  ASSERT_TRUE(batch().Begin(0, &effect));
  ASSERT_TRUE(queue2D(red, 10, 10));
  // With the identity view and projection this covers the whole screen.
  ASSERT_TRUE(queue3D(blue, D3DXVECTOR3(-1, -1, 0.5f), 0xFFFFFFFF, D3DXVECTOR3(2, 2, 1)));
  batch().End();
  const testing_support::Picture p = backBuffer();
  EXPECT_EQ(p.at(11, 11) & 0xFFFFFF, 0xFF0000u) << "the flat quad is on top";
  EXPECT_EQ(p.at(40, 40) & 0xFFFFFF, 0x0000FFu);
  // The effect gave the device back as it found it.
  IDirect3DPixelShader9* shader = nullptr;
  device()->GetPixelShader(&shader);
  EXPECT_EQ(shader, nullptr);
  DWORD after = 0;
  device()->GetRenderState(D3DRS_CULLMODE, &after);
  EXPECT_EQ(after, cullMode);
}

// Four textures in one draw call, each quad sampling its own, blended by
// their alpha. Tolerance 2 per channel: some quads are scaled or turned.
TEST_F(SpriteTest, ABatchOfFourTexturesMatchesItsPicture) {
  Zelvo::Texture2D* checker = makeTexture(
      16, 16, [](int x, int y) { return ((x / 4 + y / 4) % 2) ? 0xFFE03030u : 0xFFF0F0F0u; });
  Zelvo::Texture2D* fade = makeTexture(16, 16, [](int x, int y) {
    return static_cast<std::uint32_t>(x * 16 + 15) << 24 | 0x0020C040u |
           static_cast<std::uint32_t>(y * 8) << 16;
  });
  Zelvo::Texture2D* disc = makeTexture(16, 16, [](int x, int y) {
    const int dx = 2 * x - 15, dy = 2 * y - 15;
    return dx * dx + dy * dy <= 225 ? 0xFF3050F0u : 0x00000000u;
  });
  Zelvo::Texture2D* stripes =
      makeTexture(8, 8, [](int x, int) { return (x % 4 < 2) ? 0xFFFFD020u : 0xFF202020u; });
  const D3DXVECTOR2 twice(2, 2), mirrored(-1, 1), centre(4, 4);
  const D3DXVECTOR2 at[] = {{4, 4}, {14, 10}, {40, 8}, {70, 30}, {20, 40}, {24, 36}};
  ASSERT_TRUE(batch().Begin(D3DXSPRITE_ALPHABLEND, &effect));
  EXPECT_TRUE(batch().draw2D(checker, nullptr, nullptr, nullptr, 0.0f, &at[0], 0xFFFFFFFF));
  EXPECT_TRUE(batch().draw2D(fade, nullptr, nullptr, nullptr, 0.0f, &at[1], 0xFFFFFFFF));
  EXPECT_TRUE(batch().draw2D(disc, nullptr, &twice, nullptr, 0.0f, &at[2], 0xFFFFC0C0));
  EXPECT_TRUE(batch().draw2D(stripes, nullptr, nullptr, &centre, 0.5f, &at[3], 0xC0FFFFFF));
  EXPECT_TRUE(batch().draw2D(checker, nullptr, nullptr, nullptr, 0.0f, &at[4], 0x80FFFFFF));
  EXPECT_TRUE(batch().draw2D(disc, nullptr, &mirrored, nullptr, 0.0f, &at[5], 0xFFFFFFFF));
  const platform::d3d9::DrawStats before = stats();
  batch().End();
  EXPECT_EQ(stats().draws - before.draws, 1u);
  EXPECT_TRUE(testing_support::matchesGolden(
      backBuffer(), std::string(ZELVO_TEST_DATA) + "/sprite_batch.png", 2, false));
}

// The buffers live in the default pool: a reset succeeds only when they
// were given up, and afterwards the sprite draws again. A buffer that
// cannot be made keeps Begin refusing until a later reset makes it.
TEST_F(SpriteTest, BuffersGoWithTheDeviceAndComeBackWithItsReset) {
  Zelvo::Texture2D* texture = solid(0xFF0000FF);
  ASSERT_TRUE(loseAndResetDevice()) << "the reset failed";
  device()->BeginScene();
  clear();
  ASSERT_TRUE(batch().Begin(0, &effect));
  ASSERT_TRUE(queue2D(texture, 4, 4));
  batch().End();
  EXPECT_EQ(backBuffer().at(5, 5) & 0xFFFFFF, 0x0000FFu);

  platform::d3d9::failNextCreation(device());
  batch().onResetDevice();
  EXPECT_FALSE(batch().Begin(0, &effect));
  batch().onResetDevice();
  EXPECT_TRUE(batch().Begin(0, &effect));
  batch().End();
}

// A hundred losses and resets with textures and the sprite's buffers alive:
// every reset succeeds (nothing keeps a default-pool object of an earlier
// device), and the same frame draws afterwards.
TEST_F(SpriteTest, AHundredResetsLeaveTheSameFrame) {
  Zelvo::Texture2D* red = solid(0xFFFF0000);
  Zelvo::Texture2D* blue = solid(0xFF0000FF, 8);
  const auto drawFrame = [&] {
    clear();
    EXPECT_TRUE(batch().Begin(D3DXSPRITE_ALPHABLEND, &effect));
    EXPECT_TRUE(queue2D(red, 4, 4));
    EXPECT_TRUE(queue2D(blue, 10, 6, 0x80FFFFFF));
    EXPECT_TRUE(queue2D(red, 30, 20, 0xFF00FF00));
    batch().End();
    return backBuffer().pixels;
  };
  const std::vector<std::uint32_t> before = drawFrame();
  device()->EndScene();
  for (int i = 0; i < testing_support::kDeviceResetRounds; ++i) {
    ASSERT_TRUE(loseAndResetDevice()) << "reset " << i << " failed";
  }
  ASSERT_EQ(device()->BeginScene(), D3D_OK);
  EXPECT_EQ(drawFrame(), before);
}

}  // namespace
