// Losing and resetting the device, and the hooks that make it happen.

#include "D3D9Fixture.h"

namespace d3d9_test {
namespace {

using platform::d3d9::endDeviceLoss;
using platform::d3d9::failNextCreation;
using platform::d3d9::failNextReset;
using platform::d3d9::loseDevice;

// Walks a device through loss and reset, following TestCooperativeLevel from D3D_OK to
// D3DERR_DEVICELOST and D3DERR_DEVICENOTRESET and back. The device is made in SetUp once the base
// fixture is ready, so the tests begin with a working one. A loss lasts until endDeviceLoss, while
// a failure asked for by a hook is used up by one call. In both cases a successful Reset is what
// brings the device back to D3D_OK.
class DeviceLoss : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
};

TEST_F(DeviceLoss, ALostDeviceWaitsThenAsksForAReset) {
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  ASSERT_TRUE(loseDevice(device));
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  EXPECT_EQ(device->Reset(&pp), D3DERR_DEVICELOST) << "not while the loss lasts";
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);

  // The end of the loss alone does not revive the device: it moves from lost to not reset, and
  // only then can Reset succeed.
  ASSERT_TRUE(endDeviceLoss(device));
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(DeviceLoss, ResetWaitsUntilEveryDefaultPoolResourceIsReleased) {
  IDirect3DTexture9* target = nullptr;
  IDirect3DVertexBuffer9* buffer = nullptr;
  IDirect3DTexture9* managed = nullptr;
  ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                  D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateVertexBuffer(96, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                       D3DPOOL_DEFAULT, &buffer, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr),
            D3D_OK);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);

  D3DPRESENT_PARAMETERS pp = defaultParameters();
  // 80x60 differs from the 64x48 the device starts with, so the size checks after the reset cannot
  // pass on surfaces left as they were.
  pp.BackBufferWidth = 80;
  pp.BackBufferHeight = 60;
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << "a failed reset stays due";
  // The two default pool resources go one at a time, so the second refusal shows that a single one
  // left is enough to block the reset.
  target->Release();
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "the buffer is still held";
  buffer->Release();
  // Managed resources and the implicit back buffer never stand in the way.
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

  D3DSURFACE_DESC desc{};
  backBuffer->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 80u) << "the back buffer the program holds was resized";
  EXPECT_EQ(desc.Height, 60u);
  // The implicit depth buffer and the viewport must follow the new size as well.
  // GetDepthStencilSurface adds a reference, which is released below.
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
  depth->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 80u);
  EXPECT_EQ(desc.Format, D3DFMT_D24S8);
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 80u);
  depth->Release();
  backBuffer->Release();
  managed->Release();
}

TEST_F(DeviceLoss, ResetRestoresTheDefaultStates) {
  // D3DCULL_NONE is not the default, so reading D3DCULL_CCW after the reset shows that the state
  // was put back.
  ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  DWORD cull = 0;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
}

TEST_F(DeviceLoss, HooksFailTheNextResetAndTheNextCreationOnce) {
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  ASSERT_TRUE(failNextReset(device, D3DERR_DRIVERINTERNALERROR));
  EXPECT_EQ(device->Reset(&pp), D3DERR_DRIVERINTERNALERROR);
  // No loss was begun here; the failed reset alone makes the device ask for another one.
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&pp), D3D_OK);

  ASSERT_TRUE(failNextCreation(device, D3DERR_OUTOFVIDEOMEMORY));
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(texture, nullptr);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  texture->Release();
}

TEST_F(DeviceLoss, TheTextureSizeCapShowsInCapsAndCreation) {
  // The cap is set after the device was made, so both the caps query and CreateTexture have to
  // heed it on an existing device.
  platform::d3d9::capTextureSize(256);
  D3DCAPS9 caps{};
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.MaxTextureWidth, 256u);
  IDirect3DTexture9* texture = nullptr;
  // One side over the cap is enough for a refusal: 512 fails although the height is 4. The cap
  // itself is allowed, so 256x256 succeeds.
  EXPECT_EQ(
      device->CreateTexture(512, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3DERR_INVALIDCALL);
  ASSERT_EQ(
      device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3D_OK);
  texture->Release();
}

}  // namespace
}  // namespace d3d9_test
