// ID3DXSprite: where sprites land, what they look like against the same
// quad drawn by hand, the Begin/End rules, the states it saves and the
// references it holds.

#include <omp.h>
#include <optional>
#include <vector>

#include <tests/platform/d3dx9/SpriteTestSupport.h>

namespace {

// Opaque texels that all differ.
std::uint32_t pattern(int x, int y) {
  // The low byte x * 16 + y is unique while x and y stay below 16; larger values would spill into
  // green. Texel (1, 2) gives red 37, green 106 and blue 18, so 0xFF256A12.
  return 0xFF000000u | static_cast<std::uint32_t>((x * 37) & 0xFF) << 16 |
         static_cast<std::uint32_t>((y * 53) & 0xFF) << 8 | static_cast<std::uint32_t>(x * 16 + y);
}

// Alpha rising across, some texels fully transparent.
std::uint32_t translucent(int x, int y) {
  // Alpha is 17 * x: 0 in column 0, 187 in column 11 and 255 in column 15. A column beyond 15
  // would overflow the alpha byte.
  return static_cast<std::uint32_t>(x * 17) << 24 | (pattern(x, y) & 0x00FFFFFFu);
}

constexpr D3DCOLOR kSpriteBackground = 0xFF202020;

::testing::AssertionResult samePicture(const testing_support::Picture& actual,
                                       const testing_support::Picture& expected) {
  // The expected picture sets the bounds, so the actual one must be at least as large. The walk
  // stops at the first difference, which keeps a failure to a single readable message.
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      if (actual.at(x, y) != expected.at(x, y)) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is 0x" << std::hex
                                             << actual.at(x, y) << ", not 0x" << expected.at(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class SpriteTest : public sprite_test::SpriteRasterTest {
 protected:
  // A refcount without changing it.
  static ULONG refs(IUnknown* object) {
    // Release returns the count left after it, so the pair reports the current count and leaves it
    // as it was.
    object->AddRef();
    return object->Release();
  }

  DWORD renderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
  }
};

// The landing point is position minus centre plus translation. The case about a centre gives 10 -
// 2 = 8 across and 10 - 1 = 9 down; the source's own offset in the texture plays no part in it.
struct Placement {
  const char* name;
  std::optional<RECT> source;
  D3DXVECTOR3 position;
  D3DXVECTOR3 centre;
  D3DXVECTOR2 translation;  // of the sprite's transform
  int left, top;            // where the source's top-left texel lands
};

TEST_F(SpriteTest, SpritesAtIntegerPositionsShowTheirTexelsUnchanged) {
  const Placement cases[] = {
      {"whole texture", std::nullopt, {5, 3, 0}, {}, {}, 5, 3},
      {"part about a centre", RECT{4, 2, 12, 10}, {10, 10, 0}, {2, 1, 0}, {}, 8, 9},
      {"moved by the transform", RECT{0, 0, 16, 16}, {1, 1, 0}, {}, {3, 4}, 4, 5},
      {"partly off the target", std::nullopt, {-4, -2, 0}, {}, {}, -4, -2},
  };
  IDirect3DTexture9* texture = makeTexture(16, 16, pattern);
  // The pattern's texels are opaque and the colour is white, so blending must give the same
  // picture as replacing.
  for (const DWORD flags : {DWORD{0}, D3DXSPRITE_ALPHABLEND}) {
    for (const Placement& c : cases) {
      SCOPED_TRACE(c.name);
      // Each case needs a fresh target, or the sprites of earlier cases would show up where
      // background is expected.
      makeTarget(32, 32, D3DFMT_A8R8G8B8, kSpriteBackground);
      D3DXMATRIX transform;
      D3DXMatrixTranslation(&transform, c.translation.x, c.translation.y, 0);
      ASSERT_EQ(sprite->Begin(flags), D3D_OK);
      ASSERT_EQ(sprite->SetTransform(&transform), D3D_OK);
      ASSERT_EQ(sprite->Draw(texture, c.source ? &*c.source : nullptr, &c.centre, &c.position,
                             0xFFFFFFFF),
                D3D_OK);
      ASSERT_EQ(sprite->End(), D3D_OK);
      const RECT s = c.source.value_or(RECT{0, 0, 16, 16});
      const auto p = picture();
      // The loops reach one pixel beyond the sprite on every side, so a sprite that is too large
      // or shifted by a pixel fails on the background ring around it.
      for (int y = -1; y <= s.bottom - s.top; ++y) {
        for (int x = -1; x <= s.right - s.left; ++x) {
          const int px = c.left + x, py = c.top + y;
          // A sprite at -4, -2 has rows and columns outside the 32 x 32 target; there is no pixel
          // to read for them.
          if (px < 0 || py < 0 || px >= 32 || py >= 32) {
            continue;
          }
          const bool inside = x >= 0 && y >= 0 && x < s.right - s.left && y < s.bottom - s.top;
          // Inside the sprite the texel is offset by the source rectangle: for the source starting
          // at (4, 2), the pixel at (8, 9) must show pattern(4, 2).
          ASSERT_EQ(p.at(px, py), inside ? pattern(s.left + x, s.top + y) : kSpriteBackground)
              << "pixel " << px << ", " << py;
        }
      }
    }
  }
}

// The same picture as the device draws for the quad with the sprite's
// states set by hand: colour modulation, blending and the alpha test,
// scaled and unscaled.
TEST_F(SpriteTest, DrawsWhatTheDeviceDrawsForTheSameQuad) {
  // One way of drawing a sprite; the flags choose the states for both the hand-drawn quad and the
  // sprite, so the two paths always agree on blending.
  struct Case {
    const char* name;
    DWORD flags;
    D3DCOLOR colour;
    float scale;
  };
  const Case cases[] = {
      {"opaque, replaced", 0, 0xFFFFFFFF, 1},
      {"modulated, replaced", 0, 0x80FF8040, 1},
      {"blended", D3DXSPRITE_ALPHABLEND, 0xFFFFFFFF, 1},
      {"modulated and blended", D3DXSPRITE_ALPHABLEND, 0x8040A0FF, 1},
      {"scaled and blended", D3DXSPRITE_ALPHABLEND, 0xC0FFFFFF, 1.75f},
  };
  IDirect3DTexture9* texture = makeTexture(12, 12, translucent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeTarget(32, 32, D3DFMT_A8R8G8B8, kSpriteBackground);
    spriteStates(c.flags != 0, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, texture);
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad moves up and left by half a
    // pixel to line texels up with pixels. At scale 1.75 the left edge is 3 * 1.75 - 0.5 = 4.75
    // and the right one 21 further, at 25.75.
    const float x0 = 3 * c.scale - 0.5f, y0 = 5 * c.scale - 0.5f;
    drawQuad(x0, y0, x0 + 12 * c.scale, y0 + 12 * c.scale, c.colour);
    const auto expected = picture();

    // The reference picture has been copied out by now; the sprite starts again from the same
    // plain background.
    makeTarget(32, 32, D3DFMT_A8R8G8B8, kSpriteBackground);
    D3DXMATRIX scaling;
    // The transform scales the position together with the size, which is why the quad above starts
    // at 3 and 5 times the scale.
    D3DXMatrixScaling(&scaling, c.scale, c.scale, 1);
    const D3DXVECTOR3 at(3, 5, 0);
    ASSERT_EQ(sprite->Begin(c.flags), D3D_OK);
    sprite->SetTransform(&scaling);
    ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, &at, c.colour), D3D_OK);
    ASSERT_EQ(sprite->End(), D3D_OK);
    // The picture is read after End, since sprites are collected until a Flush or End draws them.
    EXPECT_TRUE(samePicture(picture(), expected));
  }
}

TEST_F(SpriteTest, LaterSpritesCoverEarlierOnesWhateverTheirTexture) {
  makeTarget(16, 16, D3DFMT_A8R8G8B8, kSpriteBackground);
  IDirect3DTexture9* red = makeTexture(4, 4, [](int, int) { return 0xFFFF0000u; });
  IDirect3DTexture9* blue = makeTexture(4, 4, [](int, int) { return 0xFF0000FFu; });
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
  // Each 4 pixel wide sprite covers the right half of the one before: red on 0 to 3, blue on 2 to
  // 5, red on 4 to 7. Grouping the two red sprites into one draw would put the wrong colour on one
  // of the overlaps, at pixel 3 or pixel 5.
  const D3DXVECTOR3 at[3] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
  sprite->Draw(red, nullptr, nullptr, &at[0], 0xFFFFFFFF);
  sprite->Draw(blue, nullptr, nullptr, &at[1], 0xFFFFFFFF);
  sprite->Draw(red, nullptr, nullptr, &at[2], 0xFFFFFFFF);
  ASSERT_EQ(sprite->End(), D3D_OK);
  const auto p = picture();
  EXPECT_EQ(p.at(1, 1), 0xFFFF0000u);
  EXPECT_EQ(p.at(3, 1), 0xFF0000FFu);
  EXPECT_EQ(p.at(5, 1), 0xFFFF0000u);
  EXPECT_EQ(p.at(8, 1), kSpriteBackground);
}

// A batch's sprites are drawn together, band by band and on every thread;
// runs of one texture longer than a draw of their own, single sprites
// between other textures, turned ones among them: the picture is that of
// each sprite drawn and flushed by itself on one thread.
TEST_F(SpriteTest, ABatchLooksAsItsSpritesFlushedOneByOne) {
  // Different sizes, opaque and translucent texels, and alpha that rises across in one texture and
  // down in another, so a mix-up of textures or coordinates shows.
  const std::vector<IDirect3DTexture9*> textures = {
      makeTexture(16, 16, translucent), makeTexture(12, 12, pattern),
      makeTexture(16, 8, [](int x, int y) { return translucent(y, x) ^ 0x00FF00FFu; })};
  // The run length decides how often the texture changes, and the thread count applies to the
  // batched drawing only.
  struct Case {
    const char* name;
    int run;  // consecutive sprites of one texture
    int threads;
  };
  const Case cases[] = {
      {"runs of 60 sprites, 1 thread", 60, 1},
      {"runs of 60 sprites, 4 threads", 60, 4},
      {"a texture a sprite, 4 threads", 1, 4},
  };
  // Draws the same 300 sprites on a fresh target each time. Everything about a sprite is computed
  // from its number, so two calls with the same run differ only in when the sprites are flushed.
  const auto draw = [&](int run, bool flushEach) {
    makeTarget(256, 192, D3DFMT_A8R8G8B8, kSpriteBackground);
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    for (int i = 0; i < 300; ++i) {
      D3DXMATRIX transform;
      // Every seventh sprite is turned, from number 7 on. The turn goes about the target's origin
      // and carries the position along, so some sprites leave the target: number 14, at (10, 164),
      // swings to about x = -160.
      D3DXMatrixRotationZ(&transform, i % 7 == 0 ? 0.1f * static_cast<float>(i) : 0.0f);
      sprite->SetTransform(&transform);
      // Positions start at -8, so sprites also get cut at the left and top edges.
      const D3DXVECTOR3 at(static_cast<float>(i * 37 % 250 - 8),
                           static_cast<float>(i * 53 % 190 - 8), 0);
      // Alpha stays between 0x80 and 0xFF, and the last OR keeps each colour channel at 0x40 or
      // more. No sprite is tinted to nothing, and the translucent overlaps depend on the drawing
      // order.
      const auto colour = static_cast<D3DCOLOR>((0x80 + i * 13 % 0x80) << 24 |
                                                (i * 0x010307 & 0xFFFFFF) | 0x404040);
      // With runs of 60, sprites 0 to 59 use texture 0, 60 to 119 texture 1, 120 to 179 texture 2,
      // and 180 starts again at 0. With a run of 1 the texture changes at every sprite.
      sprite->Draw(textures[static_cast<std::size_t>(i / run % 3)], nullptr, nullptr, &at, colour);
      if (flushEach) {
        EXPECT_EQ(sprite->Flush(), D3D_OK);
      }
    }
    EXPECT_EQ(sprite->End(), D3D_OK);
    return picture();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference is always drawn on one thread. The first case keeps one thread for the batch
    // too, so it tests batching apart from threading.
    omp_set_num_threads(1);
    const auto expected = draw(c.run, true);
    omp_set_num_threads(c.threads);
    EXPECT_TRUE(samePicture(draw(c.run, false), expected));
  }
  // The thread count outlives the test, so tests that run afterwards would otherwise keep the 4
  // threads of the last case.
  omp_set_num_threads(omp_get_num_procs());
}

TEST_F(SpriteTest, BeginAndEndPairUpWithoutNesting) {
  // A valid texture is at hand, so the Draw below can be refused only for the missing Begin.
  IDirect3DTexture9* texture = makeTexture(4, 4, pattern);
  EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL) << "End without Begin";
  EXPECT_EQ(sprite->Flush(), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
  for (const DWORD refused : {D3DXSPRITE_OBJECTSPACE, D3DXSPRITE_BILLBOARD,
                              D3DXSPRITE_SORT_DEPTH_BACKTOFRONT, DWORD{0x1000}}) {
    EXPECT_EQ(sprite->Begin(refused), D3DERR_INVALIDCALL) << refused;
  }
  EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL) << "a refused Begin begins nothing";

  // Sorting by texture is accepted, unlike the sort by depth above.
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
  EXPECT_EQ(sprite->Begin(0), D3DERR_INVALIDCALL) << "Begin inside Begin";
  // Neither the nested Begin nor the missing texture ends the batch: Flush, with nothing
  // collected, and End still succeed.
  EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite->Flush(), D3D_OK);
  EXPECT_EQ(sprite->End(), D3D_OK);
  EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
}

TEST_F(SpriteTest, EndPutsBackTheStatesBeginFound) {
  makeTarget(8, 8);
  // These values differ from what Begin sets, so a state that End fails to put back is noticed.
  // The alpha test is left at the device's default, which is off.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetFVF(D3DFVF_XYZ);
  IDirect3DTexture9* texture = makeTexture(4, 4, pattern);

  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), TRUE);
  EXPECT_EQ(renderState(D3DRS_ALPHATESTENABLE), TRUE);
  EXPECT_EQ(renderState(D3DRS_ZENABLE), DWORD{D3DZB_FALSE});
  EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD{D3DCULL_NONE});
  // What a caller sets inside the batch holds for it and goes with it.
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
  ASSERT_EQ(sprite->End(), D3D_OK);

  // The stencil state was changed by the caller after Begin, yet it is back as well: End restores
  // what Begin found, not only what the sprite itself set.
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), FALSE);
  EXPECT_EQ(renderState(D3DRS_ALPHATESTENABLE), FALSE);
  EXPECT_EQ(renderState(D3DRS_ZENABLE), DWORD{D3DZB_TRUE});
  EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD{D3DCULL_CW});
  EXPECT_EQ(renderState(D3DRS_STENCILENABLE), FALSE);
  // The sampler state and the vertex format are part of what is restored, not just render states.
  DWORD address = 0, fvf = 0;
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
  device->GetFVF(&fvf);
  EXPECT_EQ(address, DWORD{D3DTADDRESS_WRAP});
  EXPECT_EQ(fvf, D3DFVF_XYZ);

  ASSERT_EQ(sprite->Begin(0), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), FALSE) << "no blending without the flag";
  EXPECT_EQ(renderState(D3DRS_ALPHATESTENABLE), FALSE);
  ASSERT_EQ(sprite->End(), D3D_OK);

  // This case comes last because it leaves the device changed: blending stays on after End.
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE), D3D_OK);
  ASSERT_EQ(sprite->End(), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), TRUE) << "nothing saved, nothing restored";
}

// Sprites reach the device as indexed quads; the index buffer the caller
// bound is still bound afterwards, even with nothing saved and restored.
TEST_F(SpriteTest, DrawingLeavesTheCallersIndexBufferBound) {
  makeTarget(8, 8);
  IDirect3DTexture9* first = makeTexture(4, 4, pattern);
  IDirect3DTexture9* second = makeTexture(4, 4, pattern);
  IDirect3DIndexBuffer9* indices = nullptr;
  // Twelve bytes hold six 16-bit indices, enough for one quad of two triangles.
  ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
            D3D_OK);
  own(indices);
  device->SetIndices(indices);
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_DONOTSAVESTATE), D3D_OK);
  sprite->Draw(first, nullptr, nullptr, nullptr, 0xFFFFFFFF);
  // A second texture in the same batch makes the sprite change textures between its draws.
  sprite->Draw(second, nullptr, nullptr, nullptr, 0xFFFFFFFF);
  ASSERT_EQ(sprite->End(), D3D_OK);
  IDirect3DIndexBuffer9* bound = nullptr;
  ASSERT_EQ(device->GetIndices(&bound), D3D_OK);
  EXPECT_EQ(bound, indices);
  // GetIndices adds a reference to the buffer it returns, which has to be given back.
  if (bound) {
    bound->Release();
  }
}

TEST_F(SpriteTest, CollectedTexturesAreHeldOnlyWhenAsked) {
  makeTarget(8, 8);
  IDirect3DTexture9* texture = makeTexture(4, 4, pattern);
  const ULONG before = refs(texture);
  for (const DWORD flags : {DWORD{0}, D3DXSPRITE_DO_NOT_ADDREF_TEXTURE}) {
    // The number of references the sprite takes for each Draw: one normally, none with the flag.
    const ULONG held = flags ? 0 : 1;
    ASSERT_EQ(sprite->Begin(flags), D3D_OK);
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    // The same texture is counted once per Draw, not once per batch, so two sprites hold two
    // references.
    EXPECT_EQ(refs(texture), before + 2 * held);
    // Flush draws the collected sprites and lets go of their textures while the batch stays open
    // for more.
    sprite->Flush();
    EXPECT_EQ(refs(texture), before);
    sprite->Draw(texture, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    EXPECT_EQ(refs(texture), before + held);
    // OnLostDevice gives up the collected sprite with its reference, but the batch is still open
    // and End succeeds.
    sprite->OnLostDevice();
    EXPECT_EQ(refs(texture), before);
    EXPECT_EQ(sprite->End(), D3D_OK);
  }
}

// The sprite keeps nothing in the default pool: a device it draws on can
// be reset in the middle of a batch, which goes on afterwards.
TEST_F(SpriteTest, ABatchLivesThroughADeviceReset) {
  IDirect3DTexture9* texture = makeTexture(4, 4, [](int, int) { return 0xFF00FF00u; });
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
  const D3DXVECTOR3 first(0, 0, 0), second(8, 0, 0);
  sprite->Draw(texture, nullptr, nullptr, &first, 0xFFFFFFFF);
  // The order matters: OnLostDevice comes while the device is lost, then the loss ends, Reset
  // follows, and only after it OnResetDevice.
  platform::d3d9::loseDevice(device);
  EXPECT_EQ(sprite->OnLostDevice(), D3D_OK);
  platform::d3d9::endDeviceLoss(device);
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(sprite->OnResetDevice(), D3D_OK);
  // Reset puts the render states back to their defaults, so OnResetDevice has to set those of the
  // open batch again.
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), TRUE) << "the batch's states are back";
  device->BeginScene();  // the next frame's
  // The back buffer gets a known colour first; pixel (1, 1) keeps it unless the sprite collected
  // before the loss is drawn after all.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, kSpriteBackground, 1.0f, 0);
  sprite->Draw(texture, nullptr, nullptr, &second, 0xFFFFFFFF);
  ASSERT_EQ(sprite->End(), D3D_OK);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  // No target was made in this test, so the sprite lands in the back buffer. It must be read
  // before its reference is released.
  const auto p = picture(back);
  back->Release();
  // Alpha is masked off on both sides, so only the colour in the back buffer counts.
  EXPECT_EQ(p.at(1, 1) & 0xFFFFFF, kSpriteBackground & 0xFFFFFF) << "dropped with the lost device";
  EXPECT_EQ(p.at(9, 1) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
