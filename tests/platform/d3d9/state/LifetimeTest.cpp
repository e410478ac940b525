// Reference counting: who keeps what alive.

#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

// Checks the counts that AddRef and Release return, and that objects still work while something
// else holds them. The tests follow references between device, texture and level surface, and the
// device's own hold on a bound texture, which the returned count leaves out.
class Lifetime : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
  // Reads the count without changing it: Release returns what is left once the extra reference is
  // gone.
  ULONG deviceRefs() {
    device->AddRef();
    return device->Release();
  }
};

TEST_F(Lifetime, ResourcesHoldTheDeviceUntilTheyGo) {
  const ULONG alone = deviceRefs();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  EXPECT_EQ(deviceRefs(), alone + 1);
  EXPECT_EQ(texture->AddRef(), 2u);
  EXPECT_EQ(texture->Release(), 1u);
  EXPECT_EQ(texture->Release(), 0u);
  EXPECT_EQ(deviceRefs(), alone);
}

TEST_F(Lifetime, LevelSurfacesShareTheirTexturesReferences) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  IDirect3DSurface9* first = nullptr;
  IDirect3DSurface9* again = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(1, &first), D3D_OK);
  ASSERT_EQ(texture->GetSurfaceLevel(1, &again), D3D_OK);
  EXPECT_EQ(first, again) << "one surface object per level";
  // One reference from creation and two from GetSurfaceLevel make three, so 2 remain. After
  // again->Release() the surface is the last thing keeping the texture, and GetDesc must still
  // work.
  EXPECT_EQ(texture->Release(), 2u) << "the two surface references keep the texture";
  again->Release();
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(first->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Width, 2u);
  EXPECT_EQ(first->Release(), 0u);
}

TEST_F(Lifetime, ABoundTextureOutlivesTheProgramsLastReference) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
  // Zero here does not mean destroyed, since the binding still holds the texture. GetTexture
  // raises the count to 1 again, and its Release brings it back to 0.
  EXPECT_EQ(texture->Release(), 0u);
  IDirect3DBaseTexture9* bound = nullptr;
  ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
  EXPECT_EQ(bound, texture);
  EXPECT_EQ(bound->GetLevelCount(), 1u) << "still a live texture";
  EXPECT_EQ(bound->Release(), 0u);
  EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);  // now it goes
}

TEST_F(Lifetime, SystemMemoryTexturesCannotBeSampled) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr),
      D3D_OK);
  EXPECT_EQ(device->SetTexture(0, texture), D3DERR_INVALIDCALL);
  // Pixel samplers are 0 to 15; vertex samplers have a separate range of numbers.
  EXPECT_EQ(device->SetTexture(16, nullptr), D3DERR_INVALIDCALL) << "no sampler 16";
  EXPECT_EQ(device->SetTexture(D3DVERTEXTEXTURESAMPLER0, nullptr), D3D_OK);
  texture->Release();
}

}  // namespace
}  // namespace d3d9_test
