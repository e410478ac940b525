// Texture creation, mip chains, locking rules and the kinds of texture.

#include <vector>

#include <tests/platform/d3d9/D3D9Fixture.h>

namespace d3d9_test {
namespace {

class Textures : public D3D9Test {
 protected:
  // The base class is set up first and the device made after it, so every test body can use device
  // straight away and only has to release what it creates itself.
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
};

// Asking for 0 levels gives the full chain: each side is halved with the remainder dropped and
// held at 1 until both sides are 1. So 5x3 goes to 2x1 and then 1x1, and 8x2 keeps height 1 from
// its second level on while the width still shrinks.
TEST_F(Textures, MipChainsHalveEachSideDownToOne) {
  struct Case {
    UINT width, height, levels;
    DWORD usage;
    std::vector<std::pair<UINT, UINT>> sizes;
  };
  const Case cases[] = {
      {8, 2, 0, 0, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {5, 3, 0, 0, {{5, 3}, {2, 1}, {1, 1}}},
      {1024, 768, 1, 0, {{1024, 768}}},  // any size, no rounding
      {100, 60, 2, 0, {{100, 60}, {50, 30}}},
      {128, 64, 0, D3DUSAGE_AUTOGENMIPMAP, {{128, 64}}},  // the lower levels are not shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " levels " << c.levels);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(c.width, c.height, c.levels, c.usage, D3DFMT_A8R8G8B8,
                                    D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), c.sizes.size());
    for (UINT level = 0; level < c.sizes.size(); ++level) {
      D3DSURFACE_DESC desc{};
      ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
      EXPECT_EQ(std::make_pair(desc.Width, desc.Height), c.sizes[level]);
    }
    // Levels count from 0, so an index equal to the level count is the first one that must be
    // refused.
    D3DSURFACE_DESC beyond{};
    EXPECT_EQ(texture->GetLevelDesc(static_cast<UINT>(c.sizes.size()), &beyond),
              D3DERR_INVALIDCALL);
    texture->Release();
  }
}

TEST_F(Textures, CreationRefusesWhatDirect3DRefuses) {
  struct Case {
    const char* what;
    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
  };
  // A 4x4 chain has three levels (4, 2, 1), which makes a request for 4 one too many. The
  // automatic case is refused for asking for exactly 2; the test above shows 0 accepted with the
  // same usage.
  const Case cases[] = {
      {"zero width", 0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
      {"more levels than the chain", 4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
      {"render target outside the default pool", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
       D3DPOOL_MANAGED},
      {"dynamic and managed", 4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
      {"depth format without depth usage", 4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_DEFAULT},
      {"palette format", 4, 4, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED},
      {"compressed render target", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT},
      {"automatic levels with two asked for", 4, 4, 2, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8,
       D3DPOOL_MANAGED},
  };
  for (const Case& c : cases) {
    // The pointer starts as a non-null marker that is never dereferenced. Only a CreateTexture
    // that writes null on failure can pass the check below; with a null start, an untouched
    // pointer would pass as well.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool,
                                    &texture, nullptr),
              D3DERR_INVALIDCALL)
        << c.what;
    EXPECT_EQ(texture, nullptr) << c.what;
  }
}

TEST_F(Textures, LocksOutsideTheLevelOrTwiceAreRefused) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3D_OK);
  // Right and bottom are exclusive, so {0, 0, 16, 8} would be the whole of level 0 and 17 or 9 is
  // the first value past it.
  const RECT refused[] = {
      {0, 0, 17, 8},  // one column too wide
      {0, 0, 16, 9},  // one row too high
      {-1, 0, 4, 4},  // starts left of the level
      {4, 4, 4, 6},   // empty
      {6, 2, 4, 4},   // turned around
  };
  D3DLOCKED_RECT locked{};
  for (const RECT& rect : refused) {
    EXPECT_EQ(texture->LockRect(0, &locked, &rect, 0), D3DERR_INVALIDCALL)
        << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  }
  // Rectangles are checked against the level being locked, not the top one: level 1 of 16x8 is
  // 8x4, so a right edge of 9 is refused here although it would fit level 0.
  const RECT onLevel1{0, 0, 8, 4};
  const RECT pastLevel1{0, 0, 9, 4};
  EXPECT_EQ(texture->LockRect(1, &locked, &pastLevel1, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->LockRect(9, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "no such level";

  // Lock state is kept per level. While level 1 is held, a second lock on it fails even though the
  // first was read-only, yet level 0 can still be locked. Each level then needs its own unlock,
  // and unlocking one that is not held is an error.
  ASSERT_EQ(texture->LockRect(1, &locked, &onLevel1, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(texture->LockRect(1, &locked, &onLevel1, 0), D3DERR_INVALIDCALL) << "locked twice";
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK) << "other level";
  EXPECT_EQ(texture->UnlockRect(1), D3D_OK);
  EXPECT_EQ(texture->UnlockRect(1), D3DERR_INVALIDCALL) << "not locked";
  texture->UnlockRect(0);
  texture->Release();
}

TEST_F(Textures, WrittenTexelsReadBackThroughTheLevelSurface) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr),
      D3D_OK);
  D3DLOCKED_RECT locked{};
  // Exclusive edges make this the single texel at column 3, row 2. pBits points at the first texel
  // of the locked rectangle, so the write below needs no offset.
  const RECT texel{3, 2, 4, 3};
  ASSERT_EQ(texture->LockRect(0, &locked, &texel, 0), D3D_OK);
  *static_cast<std::uint32_t*>(locked.pBits) = 0x11223344;
  texture->UnlockRect(0);

  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
  ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // This lock covers the whole level, so the texel has to be found by hand: two rows down, then
  // index 3. Pitch counts bytes, which is why the sum is done on a byte pointer before the cast to
  // 32-bit texels.
  const auto* row = reinterpret_cast<const std::uint32_t*>(
      static_cast<std::uint8_t*>(locked.pBits) + 2 * locked.Pitch);
  EXPECT_EQ(row[3], 0x11223344u);
  surface->UnlockRect();
  surface->Release();
  texture->Release();
}

TEST_F(Textures, EachKindReportsItsTypeAndItsParts) {
  IDirect3DTexture9* flat = nullptr;
  IDirect3DCubeTexture9* cube = nullptr;
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &flat, nullptr),
            D3D_OK);
  ASSERT_EQ(device->CreateCubeTexture(8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr),
            D3D_OK);
  ASSERT_EQ(
      device->CreateVolumeTexture(8, 4, 2, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &volume, nullptr),
      D3D_OK);
  EXPECT_EQ(flat->GetType(), D3DRTYPE_TEXTURE);
  EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(volume->GetType(), D3DRTYPE_VOLUMETEXTURE);

  IDirect3DSurface9* face = nullptr;
  // Level 1 of a cube with edge 8 has edge 4, which the width check below expects.
  ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 1, &face), D3D_OK);
  D3DSURFACE_DESC desc{};
  face->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 4u);
  // GetContainer hands out a reference of its own, so container is released separately from cube
  // although both are the same pointer.
  IDirect3DCubeTexture9* container = nullptr;
  ASSERT_EQ(face->GetContainer(IID_IDirect3DCubeTexture9, reinterpret_cast<void**>(&container)),
            D3D_OK);
  EXPECT_EQ(container, cube);
  container->Release();
  face->Release();

  D3DLOCKED_BOX box{};
  // D3DBOX lists left, top, right, bottom, front, back: this is a 4x2 patch of the second slice
  // only. The pitches still describe the whole level: 8 texels of one byte make a row of 8, and 4
  // rows make a slice of 32.
  const D3DBOX inside{0, 0, 4, 2, 1, 2};
  ASSERT_EQ(volume->LockBox(0, &box, &inside, 0), D3D_OK);
  EXPECT_EQ(box.RowPitch, 8);
  EXPECT_EQ(box.SlicePitch, 32);
  volume->UnlockBox(0);
  // The volume is 2 deep, so a back edge of 3 lies one slice past it.
  const D3DBOX tooDeep{0, 0, 4, 2, 0, 3};
  EXPECT_EQ(volume->LockBox(0, &box, &tooDeep, 0), D3DERR_INVALIDCALL);
  // Depth halves along with the other sides: 8x4x2, 4x2x1, 2x1x1, 1x1x1.
  EXPECT_EQ(volume->GetLevelCount(), 4u);

  flat->Release();
  cube->Release();
  volume->Release();
}

TEST_F(Textures, BuffersLockByteRangesInsideThemselves) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(0x300000, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                       D3DPOOL_DEFAULT, &buffer, nullptr),
            D3D_OK);
  void* whole = nullptr;
  void* part = nullptr;
  // A size of 0 locks the whole buffer.
  ASSERT_EQ(buffer->Lock(0, 0, &whole, D3DLOCK_DISCARD), D3D_OK);
  ASSERT_EQ(buffer->Lock(48 * 4, 48 * 4, &part, D3DLOCK_NOOVERWRITE), D3D_OK) << "locks nest";
  EXPECT_EQ(static_cast<std::uint8_t*>(part) - static_cast<std::uint8_t*>(whole), 48 * 4);
  // Two locks are open, so two unlocks succeed and the third finds nothing left to close.
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
  // The range starts 4 bytes before the end and asks for 8, so only its second half is outside;
  // that is enough for a refusal.
  EXPECT_EQ(buffer->Lock(0x300000 - 4, 8, &part, 0), D3DERR_INVALIDCALL) << "past the end";
  buffer->Release();

  IDirect3DIndexBuffer9* indices = nullptr;
  EXPECT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &indices, nullptr),
            D3DERR_INVALIDCALL);
  ASSERT_EQ(device->CreateIndexBuffer(0x30000, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                      &indices, nullptr),
            D3D_OK);
  D3DINDEXBUFFER_DESC desc{};
  indices->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
  EXPECT_EQ(desc.Size, 0x30000u);
  indices->Release();
}

}  // namespace
}  // namespace d3d9_test
