// ID3DXRenderToSurface: a scene drawn into a texture's surface, and the
// device's target, depth buffer and viewport as they were afterwards.

#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace {

using d3d9_test::RasterTest;

// Gives each test a render-target texture and a helper of matching size, along with a snapshot of
// the device's bindings to compare before, during and after a scene.
class RenderToSurfaceTest : public RasterTest {
 protected:
  // A 16 x 16 render-target texture and its surface, and a helper of that
  // size with a depth buffer of its own.
  void SetUp() override {
    // Has to come first, because the calls below use the device.
    RasterTest::SetUp();
    IDirect3DTexture9* made = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &made, nullptr),
              D3D_OK);
    texture = own(made);
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    own(surface);
    ID3DXRenderToSurface* helper = nullptr;
    ASSERT_EQ(
        D3DXCreateRenderToSurface(device, 16, 16, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D24S8, &helper),
        D3D_OK);
    rts = own(helper);
  }

  struct Bindings {
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    D3DVIEWPORT9 viewport{};
  };
  // What is bound now; the references are given back at once, the
  // pointers only compared.
  Bindings bound() {
    Bindings b;
    // The getters add a reference on success, so it is released here. On failure the pointer stays
    // null, which is how a test sees that no depth buffer is bound.
    if (SUCCEEDED(device->GetRenderTarget(0, &b.target))) {
      b.target->Release();
    }
    if (SUCCEEDED(device->GetDepthStencilSurface(&b.depth))) {
      b.depth->Release();
    }
    device->GetViewport(&b.viewport);
    return b;
  }

  // Compares the depth range as well as the rectangle, since a scene may change either.
  static bool sameViewport(const D3DVIEWPORT9& a, const D3DVIEWPORT9& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height &&
           a.MinZ == b.MinZ && a.MaxZ == b.MaxZ;
  }

  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;
  ID3DXRenderToSurface* rts = nullptr;
};

TEST_F(RenderToSurfaceTest, ASceneGoesIntoTheSurfaceAndEverythingIsPutBack) {
  makeTarget(32, 32);
  // Deliberately not the whole 32 x 32 target. Setting a render target in Direct3D 9 resets the
  // viewport to the full surface, so the helper must restore the viewport after the target or
  // these values are lost.
  const D3DVIEWPORT9 screen{2, 3, 20, 24, 0.25f, 0.75f};
  ASSERT_EQ(device->SetViewport(&screen), D3D_OK);
  const Bindings before = bound();

  const D3DVIEWPORT9 inner{4, 4, 8, 8, 0.0f, 1.0f};
  ASSERT_EQ(rts->BeginScene(surface, &inner), D3D_OK);
  const Bindings during = bound();
  EXPECT_EQ(during.target, surface);
  EXPECT_NE(during.depth, nullptr);
  // The helper must bind the depth buffer it made, not keep the one of the screen target.
  EXPECT_NE(during.depth, before.depth);
  EXPECT_TRUE(sameViewport(during.viewport, inner));
  // Clear is limited to the viewport, so the colour fills x and y from 4 to 11 only. Pixel (4, 4)
  // is the first inside and (3, 4) lies just left of it.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0),
            D3D_OK);
  ASSERT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3D_OK);

  const Bindings after = bound();
  EXPECT_EQ(after.target, before.target);
  EXPECT_EQ(after.depth, before.depth);
  EXPECT_TRUE(sameViewport(after.viewport, before.viewport));
  const auto drawn = picture(surface);
  EXPECT_EQ(drawn.at(4, 4), 0xFF00FF00u) << "the viewport was cleared";
  EXPECT_EQ(drawn.at(3, 4), 0u) << "outside it nothing changed";
  EXPECT_EQ(picture().at(10, 10), 0xFF202020u) << "the screen target was not touched";
}

TEST_F(RenderToSurfaceTest, AViewportReachingPastTheSurfaceIsCutToIt) {
  struct Case {
    D3DVIEWPORT9 asked;
    HRESULT result;
    D3DVIEWPORT9 used;
  };
  // From x = 8 a 16-wide surface has 8 columns left, and from y = 4 it has 12 rows, so 32 x 32 is
  // cut to 8 x 12. Starting at x = 16 leaves no column at all, and a width of 0 is refused as
  // well.
  const Case cases[] = {
      {{8, 4, 32, 32, 0, 1}, D3D_OK, {8, 4, 8, 12, 0, 1}},
      {{0, 0, 16, 16, 0, 1}, D3D_OK, {0, 0, 16, 16, 0, 1}},
      {{16, 0, 4, 4, 0, 1}, D3DERR_INVALIDCALL, {}},
      {{0, 0, 0, 4, 0, 1}, D3DERR_INVALIDCALL, {}},
  };
  for (const Case& c : cases) {
    const Bindings before = bound();
    ASSERT_EQ(rts->BeginScene(surface, &c.asked), c.result) << c.asked.X << ", " << c.asked.Width;
    if (FAILED(c.result)) {
      EXPECT_EQ(bound().target, before.target) << "a refused scene changes nothing";
      // A refused BeginScene opens nothing, so there is no EndScene to call.
      continue;
    }
    EXPECT_TRUE(sameViewport(bound().viewport, c.used));
    EXPECT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3D_OK);
  }
}

// The fixture's device is inside a scene already: the helper draws in it
// and leaves it open. Outside a scene it opens and closes its own.
TEST_F(RenderToSurfaceTest, ItOpensASceneOnlyWhenNoneIsOpen) {
  // A null viewport is accepted here, so the tests that do not look at the viewport leave it out.
  ASSERT_EQ(rts->BeginScene(surface, nullptr), D3D_OK);
  EXPECT_EQ(rts->BeginScene(surface, nullptr), D3DERR_INVALIDCALL) << "one scene at a time";
  ASSERT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3D_OK);
  EXPECT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3DERR_INVALIDCALL);
  // Besides proving that the scene was left open, this closes it, so the second half starts with
  // no scene on the device.
  EXPECT_EQ(device->EndScene(), D3D_OK) << "the caller's scene is still open";

  ASSERT_EQ(rts->BeginScene(surface, nullptr), D3D_OK);
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL) << "the helper's scene is open";
  ASSERT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3D_OK);
  // Succeeds only if the helper closed its scene, and leaves the device inside a scene again, as
  // the fixture had it.
  EXPECT_EQ(device->BeginScene(), D3D_OK) << "and closed again";
}

TEST_F(RenderToSurfaceTest, WithoutADepthBufferNoneIsBound) {
  ID3DXRenderToSurface* plain = nullptr;
  ASSERT_EQ(
      D3DXCreateRenderToSurface(device, 16, 16, D3DFMT_A8R8G8B8, FALSE, D3DFMT_UNKNOWN, &plain),
      D3D_OK);
  own(plain);
  D3DXRTS_DESC desc{};
  ASSERT_EQ(plain->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Width, 16u);
  EXPECT_EQ(desc.DepthStencil, FALSE);
  ASSERT_EQ(plain->BeginScene(surface, nullptr), D3D_OK);
  // The device had a depth buffer before, so the helper must unbind it for the scene and put it
  // back at the end.
  EXPECT_EQ(bound().depth, nullptr);
  EXPECT_EQ(plain->EndScene(D3DX_FILTER_NONE), D3D_OK);
  EXPECT_NE(bound().depth, nullptr) << "the device's own is back";
}

TEST_F(RenderToSurfaceTest, SurfacesItCannotServeAreRefused) {
  IDirect3DTexture9* large = nullptr;
  ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                  D3DPOOL_DEFAULT, &large, nullptr),
            D3D_OK);
  own(large);
  IDirect3DSurface9* largeSurface = nullptr;
  large->GetSurfaceLevel(0, &largeSurface);
  own(largeSurface);
  // The surface is 32 x 32 while the helper and its depth buffer are 16 x 16.
  EXPECT_EQ(rts->BeginScene(largeSurface, nullptr), D3DERR_INVALIDCALL)
      << "larger than its depth buffer";
  IDirect3DTexture9* plain = makeTexture(16, 16, [](int, int) { return 0u; });
  IDirect3DSurface9* plainSurface = nullptr;
  plain->GetSurfaceLevel(0, &plainSurface);
  own(plainSurface);
  EXPECT_EQ(rts->BeginScene(plainSurface, nullptr), D3DERR_INVALIDCALL) << "not a render target";
  EXPECT_EQ(rts->BeginScene(nullptr, nullptr), D3DERR_INVALIDCALL);
  // The refused calls must not leave the helper believing that a scene is running.
  EXPECT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3DERR_INVALIDCALL) << "no scene was begun";
}

// Its depth buffer lives in the default pool: released on loss, so the
// device can be reset, and made again afterwards.
class RenderToSurfaceLoss : public d3d9_test::D3D9Test {
 protected:
  // Sets up a device alone. The texture in RenderToSurfaceTest is in the default pool and would
  // itself keep Reset from succeeding, which would hide what the helper does.
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
};

TEST_F(RenderToSurfaceLoss, ItsDepthBufferGoesWithTheDeviceAndComesBack) {
  ID3DXRenderToSurface* rts = nullptr;
  ASSERT_EQ(D3DXCreateRenderToSurface(device, 8, 8, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D24S8, &rts),
            D3D_OK);
  // The loss is started and ended at once, so the device is ready for a reset and a live
  // default-pool resource is what can still block it.
  platform::d3d9::loseDevice(device);
  platform::d3d9::endDeviceLoss(device);
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "its depth buffer is still alive";
  // OnLostDevice must come before Reset and OnResetDevice after it: the first gives up the depth
  // buffer, the second makes it again on the working device.
  EXPECT_EQ(rts->OnLostDevice(), D3D_OK);
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(rts->OnResetDevice(), D3D_OK);
  // Made after the reset, because a default-pool texture from before would have blocked it.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device, 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                              D3DPOOL_DEFAULT, &texture),
            D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  texture->GetSurfaceLevel(0, &surface);
  EXPECT_EQ(rts->BeginScene(surface, nullptr), D3D_OK);
  EXPECT_EQ(rts->EndScene(D3DX_FILTER_NONE), D3D_OK);
  // These objects are not passed to own, so the test releases each one itself.
  surface->Release();
  texture->Release();
  rts->Release();
}

}  // namespace
