// Losing and resetting the device, and the hooks that make it happen.

#include <functional>
#include <string>
#include <vector>

#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

using platform::d3d9::endDeviceLoss;
using platform::d3d9::failNextCreation;
using platform::d3d9::failNextReset;
using platform::d3d9::liveResources;
using platform::d3d9::loseDevice;

// Takes a device through loss, refused resets and failed creations, and checks the result code at
// each step. The fixture makes a fresh device for each test; loseDevice puts it in the lost state,
// endDeviceLoss moves it to waiting for a reset, and a successful Reset makes it usable again. The
// order matters, since Reset is refused while the loss lasts and also while default-pool resources
// are held. Later tests lower the texture size, video memory and render target limits and look for
// the effect in both caps and creation calls.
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
  // A refused reset must not move the state on, so the check after it still expects
  // D3DERR_DEVICELOST and not D3DERR_DEVICENOTRESET.
  EXPECT_EQ(device->Reset(&pp), D3DERR_DEVICELOST) << "not while the loss lasts";
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);

  // Ending the loss does not bring the device back by itself. It only makes Reset possible, and
  // Present is not tried again until that has succeeded.
  ASSERT_TRUE(endDeviceLoss(device));
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// No loss is simulated here: Reset is called on a working device. The blocking resources are
// released one at a time with a Reset between, so each attempt shows whether what is left still
// blocks it.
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
  // GetBackBuffer hands out a reference, and it is kept across the reset on purpose, both to show
  // that it does not block and to read the new size through the old pointer.
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);

  D3DPRESENT_PARAMETERS pp = defaultParameters();
  pp.BackBufferWidth = 80;
  pp.BackBufferHeight = 60;
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
  // The device was never lost, yet the failed Reset leaves it needing one. A caller that changes
  // the window size has to keep retrying after a failure.
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << "a failed reset stays due";
  target->Release();
  // The render target is gone but the vertex buffer remains, so a single default-pool resource is
  // enough to refuse the reset.
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "the buffer is still held";
  buffer->Release();
  // Managed resources and the implicit back buffer never stand in the way.
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

  D3DSURFACE_DESC desc{};
  backBuffer->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 80u) << "the back buffer the program holds was resized";
  EXPECT_EQ(desc.Height, 60u);
  // The depth surface is fetched after the reset, so it has to be the one for the new size, 80
  // wide like the back buffer.
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
  depth->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 80u);
  EXPECT_EQ(desc.Format, D3DFMT_D24S8);
  // The viewport was not set by the test; it has to follow the new back buffer width as part of
  // the reset.
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 80u);
  depth->Release();
  backBuffer->Release();
  managed->Release();
}

TEST_F(DeviceLoss, ResetRestoresTheDefaultStates) {
  ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  // 0 is not a D3DCULL value (they run from 1 to 3), so the comparison cannot pass unless
  // GetRenderState writes the default, D3DCULL_CCW.
  DWORD cull = 0;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
}

TEST_F(DeviceLoss, HooksFailTheNextResetAndTheNextCreationOnce) {
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  // The hook returns the given code and is then used up. The failed call has the same effect as a
  // real failure, D3DERR_DEVICENOTRESET, and the next Reset succeeds with the same parameters.
  ASSERT_TRUE(failNextReset(device, D3DERR_DRIVERINTERNALERROR));
  EXPECT_EQ(device->Reset(&pp), D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&pp), D3D_OK);

  ASSERT_TRUE(failNextCreation(device, D3DERR_OUTOFVIDEOMEMORY));
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  // The pointer started as null and must stay so after a failed creation, since a caller may test
  // the pointer and not the result.
  EXPECT_EQ(texture, nullptr);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  texture->Release();
}

TEST_F(DeviceLoss, TheTextureSizeCapShowsInCapsAndCreation) {
  // The cap is set after the device was made and still has to show, so it is consulted at each
  // call and not fixed at creation.
  platform::d3d9::capTextureSize(256);
  D3DCAPS9 caps{};
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.MaxTextureWidth, 256u);
  IDirect3DTexture9* texture = nullptr;
  // Only the width breaks the limit, 512 against 256, while the height of 4 is well inside. The
  // next call uses exactly 256 on both sides, which shows that the limit itself is allowed.
  EXPECT_EQ(
      device->CreateTexture(512, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3DERR_INVALIDCALL);
  ASSERT_EQ(
      device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3D_OK);
  texture->Release();
}

// One kind of default-pool resource: how to make one.
struct ResourceKind {
  std::string name;
  // The resource comes back as IUnknown so that the test can release any kind without knowing its
  // type. The caller owns the one reference it gets.
  std::function<HRESULT(IDirect3DDevice9*, IUnknown**)> make;
};

// `made` is read after the call that fills it.
template <class T>
HRESULT madeAs(HRESULT hr, T*& made, IUnknown** out) {
  *out = made;
  // The result passes through unchanged. The out pointer is set on failure too, to whatever the
  // creating call left in the variable.
  return hr;
}

std::vector<ResourceKind> defaultPoolKinds() {
  const auto targetTexture = [](D3DFORMAT format, DWORD usage = D3DUSAGE_RENDERTARGET,
                                UINT levels = 1) {
    // Captured by value, because the returned function runs after the format, usage and level
    // count of this call have gone out of scope. References would dangle.
    return [=](IDirect3DDevice9* d, IUnknown** out) {
      IDirect3DTexture9* t = nullptr;
      // t is bound by reference. Passed by value, it could be copied while still null, because C++
      // does not fix the order in which arguments are evaluated.
      return madeAs(d->CreateTexture(32, 16, levels, usage, format, D3DPOOL_DEFAULT, &t, nullptr),
                    t, out);
    };
  };
  const auto indexBuffer = [](D3DFORMAT format) {
    return [=](IDirect3DDevice9* d, IUnknown** out) {
      IDirect3DIndexBuffer9* b = nullptr;
      return madeAs(
          d->CreateIndexBuffer(96, D3DUSAGE_WRITEONLY, format, D3DPOOL_DEFAULT, &b, nullptr), b,
          out);
    };
  };
  // The dynamic texture entry replaces the default usage and so is no render target, which shows
  // that the pool and not the usage holds off the reset. The name of each entry identifies it in a
  // failure message.
  return {
      {"A8R8G8B8 target", targetTexture(D3DFMT_A8R8G8B8)},
      {"L16 target", targetTexture(D3DFMT_L16)},
      {"R32F target", targetTexture(D3DFMT_R32F)},
      {"R32F target with automatic levels",
       targetTexture(D3DFMT_R32F, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, 0)},
      {"G16R16F target", targetTexture(D3DFMT_G16R16F)},
      {"A16B16G16R16F target", targetTexture(D3DFMT_A16B16G16R16F)},
      {"A32B32G32R32F target", targetTexture(D3DFMT_A32B32G32R32F)},
      {"dynamic A32B32G32R32F texture", targetTexture(D3DFMT_A32B32G32R32F, D3DUSAGE_DYNAMIC)},
      {"cube target",
       [](IDirect3DDevice9* d, IUnknown** out) {
         IDirect3DCubeTexture9* t = nullptr;
         return madeAs(d->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16F,
                                            D3DPOOL_DEFAULT, &t, nullptr),
                       t, out);
       }},
      {"render target surface",
       [](IDirect3DDevice9* d, IUnknown** out) {
         // CreateRenderTarget and CreateDepthStencilSurface take no pool argument; their surfaces
         // live in the default pool, which is why they belong in this list.
         IDirect3DSurface9* s = nullptr;
         return madeAs(
             d->CreateRenderTarget(32, 16, D3DFMT_R32F, D3DMULTISAMPLE_NONE, 0, FALSE, &s, nullptr),
             s, out);
       }},
      {"depth surface",
       [](IDirect3DDevice9* d, IUnknown** out) {
         IDirect3DSurface9* s = nullptr;
         return madeAs(d->CreateDepthStencilSurface(32, 16, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0,
                                                    FALSE, &s, nullptr),
                       s, out);
       }},
      {"vertex buffer",
       [](IDirect3DDevice9* d, IUnknown** out) {
         IDirect3DVertexBuffer9* b = nullptr;
         return madeAs(d->CreateVertexBuffer(128, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                             D3DPOOL_DEFAULT, &b, nullptr),
                       b, out);
       }},
      {"16-bit index buffer", indexBuffer(D3DFMT_INDEX16)},
      {"32-bit index buffer", indexBuffer(D3DFMT_INDEX32)},
  };
}

TEST_F(DeviceLoss, EveryDefaultPoolKindHoldsOffTheResetUntilReleased) {
  // Counts are compared with this starting value and not with zero, so resources already counted
  // before the loop do not matter.
  const std::size_t baseline = liveResources(device);
  for (const ResourceKind& kind : defaultPoolKinds()) {
    SCOPED_TRACE(kind.name);
    IUnknown* resource = nullptr;
    ASSERT_EQ(kind.make(device, &resource), D3D_OK);
    // Both hooks are needed: without endDeviceLoss the Reset below would answer D3DERR_DEVICELOST
    // and say nothing about the resource.
    ASSERT_TRUE(loseDevice(device));
    ASSERT_TRUE(endDeviceLoss(device));
    D3DPRESENT_PARAMETERS pp = defaultParameters();
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    // A count of 0 means that the test held the last reference, so the device keeps none that
    // would go on blocking the reset.
    EXPECT_EQ(resource->Release(), 0u);
    EXPECT_EQ(liveResources(device), baseline) << "released is gone";
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    ASSERT_EQ(kind.make(device, &resource), D3D_OK) << "made again after the reset";
    // Released at once, so that the next kind starts from the baseline again and its first Reset
    // is refused on its own account.
    resource->Release();
  }
}

TEST_F(DeviceLoss, StateBlocksAndDeclarationsLiveThroughAReset) {
  // The cull mode and plane are set before the block is created, because D3DSBT_ALL captures the
  // values current at that moment. The reset puts culling back to D3DCULL_CCW, so reading
  // D3DCULL_CW afterwards proves that Apply restored it.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  const float plane[4] = {0, 1, 0, -2};
  device->SetClipPlane(0, plane);
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
  IDirect3DVertexDeclaration9* declaration = nullptr;
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);

  D3DPRESENT_PARAMETERS pp = defaultParameters();
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  ASSERT_EQ(block->Apply(), D3D_OK);
  DWORD cull = 0;
  device->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
  float read[4] = {};
  device->GetClipPlane(0, read);
  EXPECT_EQ(read[3], -2.0f);
  EXPECT_EQ(device->SetVertexDeclaration(declaration), D3D_OK);
  block->Release();
  declaration->Release();
}

TEST_F(DeviceLoss, TheVideoMemoryCapLetsQualityStepDown) {
  // What a shadow map asks for, largest first, until one fits.
  platform::d3d9::capVideoMemory(8u << 20);
  // The sizes follow from side x side x bytes per texel, against a cap of 8 MiB. R32F takes 4
  // bytes: 2048 needs 16 MiB and fails, 1024 needs 4 MiB and fits. A16B16G16R16F takes 8: 1024
  // needs another 8 MiB and fails, 512 needs 2 MiB and brings the total to 6.
  const struct {
    UINT side;
    D3DFORMAT format;
    DWORD usage;
    HRESULT expected;
  } cases[] = {
      {4096, D3DFMT_R32F, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DERR_OUTOFVIDEOMEMORY},
      {2048, D3DFMT_R32F, D3DUSAGE_RENDERTARGET, D3DERR_OUTOFVIDEOMEMORY},
      {1024, D3DFMT_R32F, D3DUSAGE_RENDERTARGET, D3D_OK},
      {1024, D3DFMT_A16B16G16R16F, D3DUSAGE_RENDERTARGET, D3DERR_OUTOFVIDEOMEMORY},
      {512, D3DFMT_A16B16G16R16F, D3DUSAGE_RENDERTARGET, D3D_OK},
  };
  // Textures that were made are held until after the buffer check, because the later cases depend
  // on the memory they occupy.
  std::vector<IDirect3DTexture9*> made;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(c.side, c.side, c.usage & D3DUSAGE_AUTOGENMIPMAP ? 0 : 1,
                                    c.usage, c.format, D3DPOOL_DEFAULT, &texture, nullptr),
              c.expected);
    if (texture) {
      made.push_back(texture);
    }
  }
  IDirect3DVertexBuffer9* buffer = nullptr;
  // 4 MiB on top of the 6 MiB held would make 10, over the cap of 8. The same request succeeds
  // below once the textures are released.
  EXPECT_EQ(device->CreateVertexBuffer(4u << 20, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  IDirect3DTexture9* managed = nullptr;
  // This takes 16 MiB, twice the cap, and succeeds because only default-pool memory is counted.
  EXPECT_EQ(
      device->CreateTexture(2048, 2048, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr),
      D3D_OK)
      << "managed textures do not count";
  managed->Release();
  for (IDirect3DTexture9* texture : made) {
    texture->Release();
  }
  EXPECT_EQ(device->CreateVertexBuffer(4u << 20, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK)
      << "released memory is free again";
  buffer->Release();
}

TEST_F(DeviceLoss, TheRenderTargetCountShowsInCapsAndSetRenderTarget) {
  IDirect3DSurface9* extra = nullptr;
  ASSERT_EQ(device->CreateRenderTarget(64, 48, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                       &extra, nullptr),
            D3D_OK);
  D3DCAPS9 caps{};
  device->GetDeviceCaps(&caps);
  EXPECT_EQ(caps.NumSimultaneousRTs, 4u) << "four by default";
  EXPECT_EQ(device->SetRenderTarget(3, extra), D3D_OK);
  // The slot is emptied before the limit drops, so index 3 is not left bound when it stops being
  // valid.
  device->SetRenderTarget(3, nullptr);

  platform::d3d9::limitRenderTargets(3);
  device->GetDeviceCaps(&caps);
  EXPECT_EQ(caps.NumSimultaneousRTs, 3u);
  // With three targets the valid indices are 0 to 2, so 3 is now refused and 2 is the last one
  // accepted.
  EXPECT_EQ(device->SetRenderTarget(3, extra), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetRenderTarget(2, extra), D3D_OK);
  device->SetRenderTarget(2, nullptr);
  extra->Release();
}

}  // namespace
}  // namespace d3d9_test
