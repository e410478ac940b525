// Render-to-texture targets on the program's device: what they create,
// what their owner's drawing leaves in the texture (a golden picture of the
// texture drawn on the screen), and how they live through device resets
// and failures.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <graphics/RenderToTexture.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <tests/graphics/SpriteTestSupport.h>
#include <tests/support/ResetRounds.h>

namespace {

using Zelvo::RenderToTexture;
using Zelvo::Texture2D;

// Counts what a target tells its owner and draws in its render slot.
class Owner : public sigslot::has_slots<> {
 public:
  explicit Owner(RenderToTexture& target, std::function<void()> draw = {})
      : draw_(std::move(draw)) {
    target.renderSignal.connect(this, &Owner::onRender);
    target.createdSignal.connect(this, &Owner::onCreated);
  }

  int renders = 0;
  int creations = 0;
  RenderToTexture* rendered = nullptr;
  // A fresh picture after every creation, as an owner keeps its view up to
  // date across device resets.
  bool renderOnCreation = false;

 private:
  void onRender(RenderToTexture& target) {
    ++renders;
    rendered = &target;
    if (draw_) {
      draw_();
    }
  }
  void onCreated(RenderToTexture& target) {
    ++creations;
    if (renderOnCreation) {
      target.render();
    }
  }

  std::function<void()> draw_;
};

// 16 x 16 texels: an opaque frame around translucent gradients, so that
// blending into the target shows.
std::uint32_t renderTargetTile(int x, int y) {
  if (x == 0 || y == 0 || x == 15 || y == 15) {
    return 0xFFF0E020u;
  }
  const std::uint32_t r = 40u + static_cast<std::uint32_t>(x) * 12u;
  const std::uint32_t b = 40u + static_cast<std::uint32_t>(y) * 12u;
  return 0xC0000000u | r << 16 | 0x4000u | b;
}

class RenderToTextureTest : public sprite_test::SpriteDeviceTest {
 protected:
  static D3DSURFACE_DESC levelDesc(Texture2D& texture) {
    D3DSURFACE_DESC desc{};
    IDirect3DTexture9* object = texture.getD3DTexture();
    EXPECT_NE(object, nullptr);
    if (object) {
      EXPECT_EQ(object->GetLevelDesc(0, &desc), D3D_OK);
    }
    return desc;
  }

  // Whether a render reaches the owner's slot.
  static bool renders(RenderToTexture& target, Owner& owner) {
    const int before = owner.renders;
    target.render();
    return owner.renders == before + 1;
  }
};

TEST_F(RenderToTextureTest, DefaultTargetIsAScreenSizedRenderTargetNamedRtRender) {
  RenderToTexture target(textureContext());
  Owner owner(target);
  EXPECT_FALSE(renders(target, owner)) << "nothing is created before create";
  EXPECT_EQ(owner.creations, 0);

  target.recreate();
  EXPECT_EQ(owner.creations, 1);
  Texture2D& texture = target.getTexture();
  EXPECT_EQ(texture.getName(), L"RT_RENDER");
  EXPECT_EQ(texture.getWidth(), 1024u);
  EXPECT_EQ(texture.getHeight(), 768u);
  const D3DSURFACE_DESC desc = levelDesc(texture);
  EXPECT_EQ(desc.Width, 1024u);
  EXPECT_EQ(desc.Height, 768u);
  EXPECT_EQ(desc.Usage, DWORD{D3DUSAGE_RENDERTARGET});
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  const RECT rect = target.getRect();
  EXPECT_EQ(rect.right - rect.left, 1024);
  EXPECT_EQ(rect.bottom - rect.top, 768);
  EXPECT_TRUE(renders(target, owner));
  EXPECT_EQ(owner.rendered, &target);
}

TEST_F(RenderToTextureTest, ColourFormatZeroTakesTheDisplayModesFormat) {
  const struct {
    D3DFORMAT asked;
    D3DFORMAT made;
  } cases[] = {{D3DFMT_UNKNOWN, d3d().getInitParams()->displayMode.Format},
               {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8}};
  ASSERT_EQ(cases[0].made, D3DFMT_X8R8G8B8) << "the fixture's display mode";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    RenderToTexture target(textureContext(), RECT{0, 0, 32, 16}, c.asked, D3DFMT_UNKNOWN);
    target.recreate();
    EXPECT_EQ(levelDesc(target.getTexture()).Format, c.made);
  }
}

// The scene's viewport starts at the rectangle's corner; the screen's
// target and viewport come back after the scene.
TEST_F(RenderToTextureTest, OffsetRectangleGivesItsSizeAndAViewportAtItsCorner) {
  RenderToTexture target(textureContext(), RECT{16, 8, 80, 56}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN);
  D3DVIEWPORT9 inScene{};
  IDirect3DSurface9* targetInScene = nullptr;
  Owner owner(target, [&] {
    device()->GetViewport(&inScene);
    device()->GetRenderTarget(0, &targetInScene);
  });
  target.recreate();
  EXPECT_EQ(target.getTexture().getWidth(), 64u);
  EXPECT_EQ(target.getTexture().getHeight(), 48u);
  EXPECT_EQ(levelDesc(target.getTexture()).Width, 64u);
  ASSERT_TRUE(renders(target, owner));
  EXPECT_EQ(inScene.X, 16u);
  EXPECT_EQ(inScene.Y, 8u);

  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(target.getTexture().getD3DTexture()->GetSurfaceLevel(0, &level), D3D_OK);
  EXPECT_EQ(targetInScene, level);
  level->Release();
  if (targetInScene) {
    targetInScene->Release();
  }
  D3DVIEWPORT9 after{};
  device()->GetViewport(&after);
  EXPECT_EQ(after.Width, DWORD{kWidth});
  EXPECT_EQ(after.Height, DWORD{kHeight});
}

// Sprites drawn into the target in its render slot, the texture drawn on
// the screen as it is and half transparent. After a device reset the
// owner draws again from createdSignal, and the screen shows the same.
TEST_F(RenderToTextureTest, DrawnPictureShowsOnTheScreenAndIsRedrawnAfterADeviceReset) {
  Texture2D* sprites = makeTexture(16, 16, renderTargetTile);
  RenderToTexture target(textureContext(), RECT{0, 0, 48, 32}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN);
  Owner owner(target, [&] {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    const D3DXVECTOR2 first(4, 4), turned(24, 6), cut(38, 22), centre(8, 8);
    sprite().draw2D(sprites, nullptr, nullptr, nullptr, 0.0f, &first, 0xFFFFFFFF);
    sprite().draw2D(sprites, nullptr, nullptr, &centre, 0.5f, &turned, 0xA0FFC080);
    sprite().draw2D(sprites, nullptr, nullptr, nullptr, 0.0f, &cut, 0xFFFFFFFF);
    ASSERT_TRUE(sprite().End());
  });
  owner.renderOnCreation = true;
  const auto showTarget = [&] {
    clear();
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    const D3DXVECTOR2 opaque(4, 4), translucent(44, 28);
    EXPECT_TRUE(sprite().draw2D(&target.getTexture(), nullptr, nullptr, nullptr, 0.0f, &opaque,
                                0xFFFFFFFF));
    EXPECT_TRUE(sprite().draw2D(&target.getTexture(), nullptr, nullptr, nullptr, 0.0f, &translucent,
                                0x80FFFFFF));
    ASSERT_TRUE(sprite().End());
  };
  const std::string golden = std::string(ZELVO_TEST_DATA) + "/render_to_texture.png";

  target.recreate();
  ASSERT_EQ(owner.renders, 1);
  showTarget();
  EXPECT_TRUE(testing_support::matchesGolden(backBuffer(), golden, 2, false));

  // Between the loss and the reset the target has given everything up.
  struct RenderOnLoss : sigslot::has_slots<> {
    RenderToTexture* target = nullptr;
    void onLost() { target->render(); }
  } renderOnLoss;
  renderOnLoss.target = &target;
  d3d().deviceLost.connect(&renderOnLoss, &RenderOnLoss::onLost);

  ASSERT_TRUE(loseAndResetDevice()) << "the target held on to a default-pool object";
  EXPECT_EQ(owner.creations, 2);
  EXPECT_EQ(owner.renders, 2) << "one render after the creation, none during the loss";
  device()->BeginScene();
  showTarget();
  EXPECT_TRUE(testing_support::matchesGolden(backBuffer(), golden, 2, false));
}

// Every failure leaves the target uncreated and silent; one whose cause
// has passed is made good by the next creation.
TEST_F(RenderToTextureTest, FailedCreationLeavesTheTargetUncreated) {
  const struct {
    const char* name;
    RECT rect;
    D3DFORMAT depth;
    bool failTexture;
    bool textureMade;
    bool createdLater;
  } cases[] = {
      {"texture refused", {0, 0, 32, 16}, D3DFMT_UNKNOWN, true, false, true},
      {"no such depth format", {0, 0, 32, 16}, D3DFMT_X8R8G8B8, false, true, false},
      {"empty rectangle", {10, 10, 10, 20}, D3DFMT_UNKNOWN, false, false, false},
      {"inverted rectangle", {0, 16, 32, 0}, D3DFMT_UNKNOWN, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderToTexture target(textureContext(), c.rect, D3DFMT_UNKNOWN, c.depth);
    Owner owner(target);
    if (c.failTexture) {
      platform::d3d9::failNextCreation(device());
    }
    target.recreate();
    EXPECT_EQ(owner.creations, 0);
    EXPECT_FALSE(renders(target, owner));
    EXPECT_EQ(target.getTexture().isCreated(), c.textureMade);

    target.create();
    EXPECT_EQ(owner.creations, c.createdLater ? 1 : 0);
    EXPECT_EQ(renders(target, owner), c.createdLater);
  }

  RenderToTexture target(textureContext(), RECT{0, 0, 32, 16}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN);
  Owner owner(target);
  target.create();
  platform::d3d9::failNextCreation(device());
  target.create();
  EXPECT_FALSE(renders(target, owner)) << "a created target whose creation fails again";
  EXPECT_TRUE(loseAndResetDevice()) << "an object of an earlier creation was kept";
}

// Assignment takes settings only: it releases, and recreates when the
// other target is created. Targets give their objects back when they go.
TEST_F(RenderToTextureTest, AssignmentTakesTheOtherTargetsSettings) {
  {
    RenderToTexture receiver(textureContext(), RECT{0, 0, 32, 16}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN);
    Owner owner(receiver);
    receiver.recreate();

    const RenderToTexture uncreated(textureContext(), RECT{0, 0, 64, 48}, D3DFMT_A8R8G8B8,
                                    D3DFMT_UNKNOWN);
    receiver = uncreated;
    EXPECT_FALSE(renders(receiver, owner)) << "uncreated like the other target";
    EXPECT_EQ(receiver.getRect().right, 64);
    receiver.recreate();
    EXPECT_EQ(levelDesc(receiver.getTexture()).Width, 64u);
    EXPECT_EQ(levelDesc(receiver.getTexture()).Format, D3DFMT_A8R8G8B8);

    RenderToTexture created(textureContext(), RECT{0, 0, 48, 24}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN);
    Owner otherOwner(created);
    created.recreate();
    receiver = created;
    EXPECT_EQ(owner.creations, 3) << "the receiver's own signal, not the other's";
    EXPECT_EQ(otherOwner.creations, 1);
    EXPECT_EQ(levelDesc(receiver.getTexture()).Width, 48u);
    EXPECT_NE(receiver.getTexture().getD3DTexture(), created.getTexture().getD3DTexture());
    EXPECT_TRUE(renders(receiver, owner));
    EXPECT_EQ(otherOwner.renders, 0);

    RenderToTexture& self = receiver;
    receiver = self;
    EXPECT_TRUE(renders(receiver, owner)) << "assigning a target to itself keeps it";
  }
  EXPECT_TRUE(loseAndResetDevice()) << "a destroyed target held on to a default-pool object";
}

// Should the texture give up its object by itself, the target stops
// drawing into the surface it took from it until it is made again.
TEST_F(RenderToTextureTest, TextureLosingItsObjectStopsRenderingUntilRecreated) {
  RenderToTexture target(textureContext(), RECT{0, 0, 32, 16}, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN);
  Owner owner(target);
  target.recreate();
  target.getTexture().onLostDevice();
  EXPECT_FALSE(renders(target, owner));
  target.recreate();
  EXPECT_TRUE(renders(target, owner));
}

// Targets drawn into and shown after every reset, as the level views are:
// over many resets the device holds what it held after the first, and its
// sampler keeps nothing of the targets and textures gone.
TEST_F(RenderToTextureTest, ManyResetsLeaveNothingBehind) {
  Texture2D* sprites = makeTexture(16, 16, renderTargetTile);
  std::vector<std::unique_ptr<RenderToTexture>> targets;
  std::vector<std::unique_ptr<Owner>> owners;
  for (int i = 0; i < 3; ++i) {
    targets.push_back(std::make_unique<RenderToTexture>(textureContext(), RECT{0, 0, 64, 48},
                                                        D3DFMT_UNKNOWN, D3DFMT_UNKNOWN));
    owners.push_back(std::make_unique<Owner>(*targets.back(), [&] {
      device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
      ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
      const D3DXVECTOR2 at(4, 4), centre(8, 8);
      sprite().draw2D(sprites, nullptr, nullptr, &centre, 0.3f, &at, 0xFFFFFFFF);
      ASSERT_TRUE(sprite().End());
    }));
    owners.back()->renderOnCreation = true;
    targets.back()->recreate();
  }
  const auto resetAndShow = [&] {
    ASSERT_TRUE(loseAndResetDevice());
    device()->BeginScene();
    clear();
    ASSERT_TRUE(sprite().Begin(D3DXSPRITE_ALPHABLEND, nullptr));
    for (const auto& target : targets) {
      const D3DXVECTOR2 at(10, 10), centre(32, 24);
      sprite().draw2D(&target->getTexture(), nullptr, nullptr, &centre, 0.2f, &at, 0xC0FFFFFF);
    }
    ASSERT_TRUE(sprite().End());
    device()->EndScene();
  };
  for (int i = 0; i < 3; ++i) {
    resetAndShow();
  }
  const std::size_t resources = platform::d3d9::liveResources(device());
  const std::size_t cached = platform::d3d9::cachedTexelWords(device());
  for (int i = 0; i < testing_support::kDeviceResetRounds; ++i) {
    resetAndShow();
  }
  EXPECT_EQ(platform::d3d9::liveResources(device()), resources);
  EXPECT_EQ(platform::d3d9::cachedTexelWords(device()), cached);
  EXPECT_EQ(owners.front()->creations, 4 + testing_support::kDeviceResetRounds);
}

}  // namespace
