// The test world drawn through the scene routines, compared with golden
// PNGs in data/: lit, with a shadow map, into a float target resolved to
// the screen, into four targets at once; terrain blocks drawn by
// instancing; a skinned mesh in two poses. Tolerance 2 per channel: the
// lighting's square roots and powers may round differently elsewhere.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <graphics/AniMesh.h>
#include <platform/d3d9/formats/HalfFloat.h>
#include <platform/d3d9/sampling/Sampler.h>
#include <tests/graphics/DeviceFixture.h>
#include <tests/graphics/GltfTestFiles.h>
#include <tests/graphics/TestWorldScene.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/SurfacePicture.h>
#include <tests/support/ThreadCounts.h>

namespace {

using graphics_test::SceneDrawer;
using testing_support::Picture;
using testing_support::surfacePicture;
using Zelvo::shading::Vec4;

// 320 x 240 is 4:3, and the camera aspect ratios below are worked out from these two numbers, so a
// change here alters each golden picture.
constexpr UINT kWorldWidth = 320;
constexpr UINT kWorldHeight = 240;
constexpr int kWorldTolerance = 2;
constexpr D3DCOLOR kWorldSky = 0xFF8CB4DC;

// Wrapping ZELVO_TEST_DATA in std::string lets + join the parts: "world_lit" becomes <data
// directory>/world_lit.png.
std::string worldGolden(const std::string& name) {
  return std::string(ZELVO_TEST_DATA) + "/" + name + ".png";
}

// A texture that is a render target, its surface, and a depth buffer of
// its size.
struct WorldTarget {
  // Each of the three pointers holds one reference, released by the destructor.
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;
  IDirect3DSurface9* depth = nullptr;

  // The checks are EXPECT, not ASSERT, because ASSERT returns from the function and a constructor
  // does not allow that.
  WorldTarget(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format) {
    EXPECT_EQ(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format,
                                    D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    texture->GetSurfaceLevel(0, &surface);
    // Colour and depth must agree in size and multisampling to be bound together, so the depth
    // buffer takes the same width and height and no multisampling.
    EXPECT_EQ(device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                FALSE, &depth, nullptr),
              D3D_OK);
  }
  // A copy would release the same three references a second time.
  WorldTarget(const WorldTarget&) = delete;
  WorldTarget& operator=(const WorldTarget&) = delete;
  ~WorldTarget() {
    depth->Release();
    surface->Release();
    texture->Release();
  }
};

// Pictures of one height side by side.
Picture sideBySide(const std::vector<Picture>& parts) {
  Picture p;
  // The first part sets the height, so the list must not be empty and each part needs at least
  // that many rows.
  p.height = parts.front().height;
  for (const Picture& part : parts) {
    p.width += part.width;
  }
  // The total width has to be known before the pixels are allocated. Two 160 x 120 parts give 320
  // x 120, or 38400 pixels.
  p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  int left = 0;
  for (const Picture& part : parts) {
    for (int y = 0; y < p.height; ++y) {
      // Rows lie one after another without padding, so row y starts at y * width in both pictures.
      // The second of two 160-wide parts lands at column 160 of each row.
      std::copy_n(&part.pixels[static_cast<std::size_t>(y * part.width)], part.width,
                  &p.pixels[static_cast<std::size_t>(y * p.width + left)]);
    }
    left += part.width;
  }
  return p;
}

// Loads the world, aims the camera and opens a scene before each test, so a test body only binds a
// target and draws. Google Test skips the body when an ASSERT in SetUp fails but still runs
// TearDown.
class TestWorldGolden : public graphics_test::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(start());
    device = d3d->getDevice();
    world = graphics_test::loadTestWorld(*d3d->getMeshManager(), device);
    ASSERT_NE(world, nullptr) << meshLog();
    // The drawer works on the device, so it is made after the device has started and the world has
    // loaded.
    scene = std::make_unique<SceneDrawer>(device);
    scene->look({-21.0f, 15.0f, -25.0f}, {1.0f, 0.0f, 0.0f},
                static_cast<float>(kWorldWidth) / kWorldHeight);
    D3DXMatrixIdentity(&identity);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
  }

  void TearDown() override {
    // The device stays null when start() failed, and then there is no scene to end.
    if (device) {
      device->EndScene();
    }
    // The drawer was built on the device, so it goes before the base class tears its part down.
    scene.reset();
    DeviceTest::TearDown();
  }

  // Setting target 0 also resets the viewport to the whole of that target, so the Clear that
  // follows reaches every pixel. Clearing depth to 1.0, the far end, lets the first surface drawn
  // at a pixel pass the depth test.
  void bind(const WorldTarget& target, D3DCOLOR clear) {
    device->SetRenderTarget(0, target.surface);
    device->SetDepthStencilSurface(target.depth);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
  }

  // The world lit by `routine` into `target`.
  void drawWorld(const WorldTarget& target, const std::string& routine) {
    bind(target, kWorldSky);
    scene->use(routine);
    scene->draw(*world, identity);
  }

  // The shadow map of the world (R32F) seen from the sun, then the world
  // drawn with it.
  void drawShadowedWorld(const WorldTarget& target) {
    using Zelvo::shading::scene_samplers::kShadow;
    // The map lives only for this call, so it must be unbound from its sampler before the function
    // returns.
    WorldTarget shadowMap(device, 512, 512, D3DFMT_R32F);
    D3DXMATRIX lightView, lightProjection;
    // Fills both matrices. They serve twice: as the camera for the depth pass, and in shadowFrom
    // for looking the map up, so both passes must use the same pair.
    scene->lightCamera(24.0f, lightView, lightProjection);
    // The view is saved before the light's camera replaces it. Without the restore below, the
    // final picture would be drawn from the sun.
    const SceneDrawer::Camera eye = scene->currentCamera();
    scene->camera(lightView, lightProjection, {0, 0, 0});
    // White clears the single float channel to 1, so texels that no mesh covers read as the
    // farthest depth.
    bind(shadowMap, 0xFFFFFFFF);
    scene->use("MeshDepth");
    scene->draw(*world, identity);
    scene->camera(eye);
    scene->shadowFrom(lightView, lightProjection);
    // The map is still target 0 at this point. drawWorld binds its own target before it draws, so
    // the map is not read and written in the same draw.
    device->SetTexture(kShadow, shadowMap.texture);
    // With clamping, a lookup outside the map takes the edge texel instead of wrapping round to
    // the opposite side.
    device->SetSamplerState(kShadow, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(kShadow, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    drawWorld(target, "MeshShadowHigh");
    device->SetTexture(kShadow, nullptr);
  }

  // Borrowed from d3d, as world is borrowed from its loader; the fixture releases neither.
  IDirect3DDevice9* device = nullptr;
  Zelvo::Mesh* world = nullptr;
  std::unique_ptr<SceneDrawer> scene;
  // SetUp fills it, since a default-built D3DXMATRIX holds no defined values.
  D3DXMATRIX identity;
};

// Uses the camera from SetUp and the drawer's light as it stands after construction.
TEST_F(TestWorldGolden, LitByTheSun) {
  WorldTarget target(device, kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8);
  drawWorld(target, "Mesh");
  EXPECT_TRUE(testing_support::matchesGolden(surfacePicture(device, target.surface),
                                             worldGolden("world_lit"), kWorldTolerance));
}

TEST_F(TestWorldGolden, WithAShadowMap) {
  WorldTarget lit(device, kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8);
  // The unshadowed picture is the reference for the comparison below, so both are drawn with the
  // same camera and light.
  drawWorld(lit, "Mesh");
  WorldTarget shadowed(device, kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8);
  drawShadowedWorld(shadowed);
  const Picture withShadows = surfacePicture(device, shadowed.surface);
  EXPECT_TRUE(
      testing_support::matchesGolden(withShadows, worldGolden("world_shadow"), kWorldTolerance));
  // Shadows only darken, and only some of the picture.
  const Picture without = surfacePicture(device, lit.surface);
  // Counts pixels that differ at all between the two pictures.
  int darker = 0;
  for (std::size_t i = 0; i < without.pixels.size(); ++i) {
    const std::uint32_t a = without.pixels[i];
    const std::uint32_t b = withShadows.pixels[i];
    // Shifts 0, 8 and 16 check blue, green and red and leave alpha out. The + 1 allows for
    // rounding: where the lit picture has 128, the shadowed one may have up to 129.
    for (int shift = 0; shift < 24; shift += 8) {
      ASSERT_LE((b >> shift) & 0xFF, ((a >> shift) & 0xFF) + 1) << "pixel " << i;
    }
    darker += a != b ? 1 : 0;
  }
  // Of 76800 pixels, more than 1536 and fewer than 38400 must differ. This catches a shadow pass
  // that does nothing as well as one that darkens the whole scene.
  EXPECT_GT(darker, static_cast<int>(without.pixels.size() / 50));
  EXPECT_LT(darker, static_cast<int>(without.pixels.size() / 2));
}

TEST_F(TestWorldGolden, InAFloatTargetResolvedToTheScreen) {
  // A sun brighter than 1: the float target keeps what a 32-bit one clips.
  scene->sun({0.8f, 1.0f, -0.35f}, {2.5f, 2.4f, 2.2f, 1.0f}, {0.2f, 0.2f, 0.25f, 1.0f});
  WorldTarget hdr(device, kWorldWidth, kWorldHeight, D3DFMT_A16B16G16R16F);
  drawWorld(hdr, "Mesh");
  D3DLOCKED_RECT locked{};
  // A render target texture in the default pool cannot be locked, so its pixels go through a
  // system memory surface. GetRenderTargetData requires that surface to have the same size and
  // format.
  IDirect3DSurface9* copy = nullptr;
  device->CreateOffscreenPlainSurface(kWorldWidth, kWorldHeight, D3DFMT_A16B16G16R16F,
                                      D3DPOOL_SYSTEMMEM, &copy, nullptr);
  ASSERT_EQ(device->GetRenderTargetData(hdr.surface, copy), D3D_OK);
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  float brightest = 0.0f;
  for (UINT y = 0; y < kWorldHeight; ++y) {
    // Pitch counts bytes, so the row address is worked out on a byte pointer before the cast to
    // 16-bit halves.
    const auto* row =
        reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                               static_cast<std::size_t>(y) * locked.Pitch);
    // Each pixel holds four halves, which makes 1280 values per row, alpha included.
    for (UINT x = 0; x < kWorldWidth * 4; ++x) {
      brightest = std::max(brightest, platform::d3d9::halfToFloat(row[x]));
    }
  }
  copy->UnlockRect();
  copy->Release();
  // An 8-bit target could hold at most 1, so a value above 1.5 shows that the float target was
  // really written in floating point.
  EXPECT_GT(brightest, 1.5f) << "kept beyond 1";

  // StretchRect converts the floats to 8 bits per channel, where values above 1 end at full
  // brightness. Both surfaces have the same size, so no filter is needed.
  WorldTarget screen(device, kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8);
  ASSERT_EQ(device->StretchRect(hdr.surface, nullptr, screen.surface, nullptr, D3DTEXF_NONE),
            D3D_OK);
  EXPECT_TRUE(testing_support::matchesGolden(surfacePicture(device, screen.surface),
                                             worldGolden("world_float_resolved"), kWorldTolerance));
}

// Colour, normal, depth and world place of each pixel, to targets 0-3.
void fourTargetsPixels(const platform::d3d9::RoutinePixels& pixels,
                       const platform::d3d9::RoutineOutputs& out, std::uint8_t*) {
  using namespace Zelvo::shading;
  const SceneLight light = SceneLight::read(pixels.constants());
  RunDirections normals;
  // Four floats for each of kSpanChunk pixels, so a run must not be longer than kSpanChunk.
  float base[4 * kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  baseColours(pixels, lit_varyings::kUv, light, base);
  // Needs the normals and base colours from the two calls above, and writes target 0. The loop
  // below fills the other three.
  lightRun(pixels, light, normals, lit_varyings::kWorld, base, nullptr, false, out[0]);
  for (int i = 0; i < pixels.count(); ++i) {
    const Float3 n = normals.at(i);
    for (int c = 0; c < 3; ++c) {
      // Moves a component from -1..1 into 0..1, so 0 is stored as 0.5. Outputs interleave four
      // channels per pixel, while each varying is an array of its own indexed by pixel.
      out[1][4 * i + c] = 0.5f + 0.5f * n[static_cast<std::size_t>(c)];
      // World coordinates from -20 to 20 map to 0..1: -20 gives 0 and 10 gives 0.75.
      out[3][4 * i + c] = pixels.varying(lit_varyings::kWorld + c)[i] / 40.0f + 0.5f;
    }
    // This is the third world coordinate, not the depth buffer's value: -25 gives 0 and 25 gives
    // 1.
    const float depth = pixels.varying(lit_varyings::kWorld + 2)[i] / 50.0f + 0.5f;
    std::fill(out[2] + 4 * i, out[2] + 4 * i + 3, depth);
    out[1][4 * i + 3] = out[2][4 * i + 3] = out[3][4 * i + 3] = 1.0f;
  }
}

// Draws the world once with a routine registered here that writes four targets, then lays the four
// results out as one 2 x 2 picture.
TEST_F(TestWorldGolden, FourTargetsWrittenAtOnce) {
  platform::d3d9::ShadingRoutine routine;
  routine.name = "TestWorldFourTargets";
  routine.positions = platform::d3d9::RoutinePositions::Clip;
  // Has to cover the normal, texture coordinate and world varyings that fourTargetsPixels reads
  // from litVertex.
  routine.varyings = Zelvo::shading::lit_varyings::kCount;
  routine.samplers = 1;
  routine.vertex = Zelvo::shading::litVertex;
  routine.outputs = 4;
  routine.shade = fourTargetsPixels;
  // Passes if the routine is registered now or is already known by name, as when the test is
  // repeated in one process.
  ASSERT_TRUE(platform::d3d9::registerShadingRoutine(routine) ||
              platform::d3d9::findShadingRoutine(routine.name));
  // WorldTarget can be neither copied nor moved, so the vector holds pointers to them.
  std::vector<std::unique_ptr<WorldTarget>> targets;
  for (DWORD t = 0; t < 4; ++t) {
    targets.push_back(
        std::make_unique<WorldTarget>(device, kWorldWidth / 2, kWorldHeight / 2, D3DFMT_A8R8G8B8));
  }
  scene->look({-21.0f, 15.0f, -25.0f}, {1.0f, 0.0f, 0.0f},
              static_cast<float>(kWorldWidth) / kWorldHeight);
  // Only the depth buffer of target 0 is used; the other three targets share it during the draw.
  bind(*targets[0], kWorldSky);
  for (DWORD t = 1; t < 4; ++t) {
    device->SetRenderTarget(t, targets[t]->surface);
  }
  // Runs once all four targets are bound, because Clear acts on each bound colour target, target 0
  // included. The depth keeps the 1.0 that bind gave it.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  scene->use(routine.name);
  scene->draw(*world, identity);
  // Starts at 1 because Direct3D 9 does not accept a null target 0. Left bound, these would also
  // receive output from later draws.
  for (DWORD t = 1; t < 4; ++t) {
    device->SetRenderTarget(t, nullptr);
  }
  std::vector<Picture> top, bottom;
  for (std::size_t t = 0; t < 4; ++t) {
    (t < 2 ? top : bottom).push_back(surfacePicture(device, targets[t]->surface));
  }
  Picture all = sideBySide(top);
  const Picture lower = sideBySide(bottom);
  // Appending rows stacks the pictures only because both halves are 320 wide; two heights of 120
  // then make 240.
  all.pixels.insert(all.pixels.end(), lower.pixels.begin(), lower.pixels.end());
  all.height *= 2;
  EXPECT_TRUE(
      testing_support::matchesGolden(all, worldGolden("world_four_targets"), kWorldTolerance));
}

// A 1 x 1 (or larger) 32-bit texture of one colour, or of two in a checker
// of 1-texel squares.
IDirect3DTexture9* checkerTexture(IDirect3DDevice9* device, UINT side, D3DCOLOR a, D3DCOLOR b) {
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  D3DLOCKED_RECT locked{};
  texture->LockRect(0, &locked, nullptr, 0);
  for (UINT y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<std::uint8_t*>(locked.pBits) +
                                            static_cast<std::size_t>(y) * locked.Pitch);
    for (UINT x = 0; x < side; ++x) {
      // Texel (0, 0) is a, (1, 0) is b and (1, 1) is a again. With side 1 there is only (0, 0), so
      // b is not used.
      row[x] = ((x + y) & 1) ? b : a;
    }
  }
  texture->UnlockRect(0);
  // The caller owns this reference and must release it.
  return texture;
}

// Sixteen blocks of one 9 x 9 grid mesh, placed by the instance stream and
// raised by the height map in the vertex part: clipmap terrain.
TEST_F(TestWorldGolden, TerrainBlocksDrawnByInstancing) {
  // Four blocks of 8 cells share their edge vertices, so a side needs 4 * 8 + 1 = 33 heights.
  // Change one of these three constants and the others must follow.
  constexpr int kSide = 33;  // height texels
  constexpr int kGrid = 9;   // block vertices along a side
  constexpr int kBlocks = 4;
  IDirect3DTexture9* heights = nullptr;
  // D3DUSAGE_DYNAMIC is what allows a default pool texture to be locked and filled directly.
  ASSERT_EQ(device->CreateTexture(kSide, kSide, 1, D3DUSAGE_DYNAMIC, D3DFMT_A32B32G32R32F,
                                  D3DPOOL_DEFAULT, &heights, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  heights->LockRect(0, &locked, nullptr, 0);
  for (int z = 0; z < kSide; ++z) {
    auto* row = reinterpret_cast<float*>(static_cast<std::uint8_t*>(locked.pBits) +
                                         static_cast<std::size_t>(z) * locked.Pitch);
    for (int x = 0; x < kSide; ++x) {
      const float h =
          2.5f * std::sin(0.4f * static_cast<float>(x)) * std::cos(0.3f * static_cast<float>(z));
      // All four channels get the same height, between -2.5 and 2.5.
      std::fill(row + 4 * x, row + 4 * x + 4, h);
    }
  }
  heights->UnlockRect(0);

  std::vector<short> grid;
  for (short q = 0; q < kGrid; ++q) {
    for (short p = 0; p < kGrid; ++p) {
      // p runs fastest, so vertex (p, q) has index q * 9 + p, which the index list below relies
      // on.
      grid.insert(grid.end(), {p, q});
    }
  }
  std::vector<WORD> indices;
  for (WORD q = 0; q + 1 < kGrid; ++q) {
    for (WORD p = 0; p + 1 < kGrid; ++p) {
      const WORD a = static_cast<WORD>(q * kGrid + p);
      const WORD c = static_cast<WORD>(a + kGrid);
      // Two triangles per cell with the same winding. The first cell has a = 0 and c = 9, giving
      // 0, 9, 1 and 1, 9, 10. The 8 x 8 cells make 128 triangles.
      indices.insert(indices.end(), {a, c, static_cast<WORD>(a + 1), static_cast<WORD>(a + 1), c,
                                     static_cast<WORD>(c + 1)});
    }
  }
  std::vector<float> records;
  for (int bz = 0; bz < kBlocks; ++bz) {
    for (int bx = 0; bx < kBlocks; ++bx) {
      const float x = static_cast<float>(bx * (kGrid - 1));
      const float z = static_cast<float>(bz * (kGrid - 1));
      const float texel = 1.0f / (kSide - 1);
      // Eight floats per block. For bx = 3, x is 24, so the block starts at 8 and, with 8 unit
      // cells, ends at 16; the four blocks together span -16 to 16. Its height map coordinate
      // starts at 24 / 32 = 0.75.
      records.insert(records.end(), {1, 1, x - 16, z - 16, texel, texel, x * texel, z * texel});
    }
  }
  // Makes a vertex buffer holding a copy of the data. The format code is 0 because the vertex
  // declaration describes the layout, and the returned reference is released at the end of the
  // test.
  const auto buffer = [&](const void* data, UINT bytes) {
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr);
    void* to = nullptr;
    vb->Lock(0, 0, &to, 0);
    std::memcpy(to, data, bytes);
    vb->Unlock();
    return vb;
  };
  IDirect3DVertexBuffer9* gridBuffer =
      buffer(grid.data(), static_cast<UINT>(grid.size() * sizeof(short)));
  IDirect3DVertexBuffer9* recordBuffer =
      buffer(records.data(), static_cast<UINT>(records.size() * sizeof(float)));
  IDirect3DIndexBuffer9* indexBuffer = nullptr;
  device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), D3DUSAGE_WRITEONLY,
                            D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer, nullptr);
  void* to = nullptr;
  indexBuffer->Lock(0, 0, &to, 0);
  std::memcpy(to, indices.data(), indices.size() * 2);
  indexBuffer->Unlock();
  // Offsets and types must match the data above: 4 bytes per grid vertex in stream 0, and two
  // groups of four floats, 32 bytes, per block in stream 1. The same sizes are the strides given
  // to SetStreamSource.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_SHORT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {1, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  IDirect3DTexture9* ground = checkerTexture(device, 8, 0xFF4F9A3A, 0xFF3B7A2C);
  // One texel with red full and the other channels, alpha included, at zero.
  IDirect3DTexture9* onlyLayer0 = checkerTexture(device, 1, 0x00FF0000, 0x00FF0000);

  WorldTarget target(device, kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8);
  bind(target, kWorldSky);
  scene->look({-20.0f, 18.0f, -24.0f}, {0.0f, 0.0f, 0.0f},
              static_cast<float>(kWorldWidth) / kWorldHeight);
  scene->use("TerrainClipmap");
  scene->placeAt(identity);
  using Zelvo::shading::scene_registers::kFamily;
  scene->set(kFamily, {4, 4, 4, 4});         // near tiling
  scene->set(kFamily + 1, {1, 1, 1, 1});     // far tiling
  scene->set(kFamily + 2, {20, 45, 0, 0});   // near to far
  scene->set(kFamily + 3, {0, 0, 100, 10});  // no blending to coarser heights
  scene->set(kFamily + 4, {32, 0, 0, 0});    // texture size
  device->SetTexture(D3DVERTEXTEXTURESAMPLER0, heights);
  device->SetTexture(0, ground);
  device->SetTexture(4, onlyLayer0);
  device->SetVertexDeclaration(declaration);
  device->SetStreamSource(0, gridBuffer, 0, 4);
  device->SetStreamSource(1, recordBuffer, 0, 32);
  // Stream 0 carries the instance count, 16, and stream 1 moves on by one record per instance. One
  // call therefore draws 16 * 128 = 2048 triangles.
  device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | (kBlocks * kBlocks));
  device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
  device->SetIndices(indexBuffer);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kGrid * kGrid, 0,
                                         static_cast<UINT>(indices.size() / 3)),
            D3D_OK);
  // A frequency of 1 turns instancing off again, so later draws on this device read the streams
  // vertex by vertex.
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
  for (DWORD s : {DWORD{D3DVERTEXTEXTURESAMPLER0}, DWORD{0}, DWORD{4}}) {
    device->SetTexture(s, nullptr);
  }
  EXPECT_TRUE(testing_support::matchesGolden(surfacePicture(device, target.surface),
                                             worldGolden("terrain_instanced"), kWorldTolerance));
  // The list type is spelled out because the pointers have different types and share only the
  // IUnknown base.
  for (IUnknown* object : std::initializer_list<IUnknown*>{
           heights, gridBuffer, recordBuffer, indexBuffer, declaration, ground, onlyLayer0}) {
    object->Release();
  }
}

// A bar of two bones, the upper one turning about z over two seconds.
std::string skinnedBarFile() {
  graphics_test::GltfFile file;
  std::vector<float> positions, normals, weights;
  std::vector<std::uint16_t> joints, indices;
  const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  // Three rings of four corners, at heights 0, 2 and 4, make 12 vertices.
  for (int ring = 0; ring < 3; ++ring) {
    for (const auto& c : corners) {
      positions.insert(positions.end(), {c[0], 2.0f * static_cast<float>(ring), c[1]});
      // Corner normals point outwards along the diagonal. 0.5 * 1.4142136 is 0.7071, so x and z
      // together give length 1.
      normals.insert(normals.end(), {c[0] * 1.4142136f, 0.0f, c[1] * 1.4142136f});
      // The upper bone's weight is 0, 0.5 and 1 from the bottom ring to the top. The two weights
      // add up to 1, and the middle ring bends halfway.
      const float upper = 0.5f * static_cast<float>(ring);
      joints.insert(joints.end(), {0, 1, 0, 0});
      weights.insert(weights.end(), {1.0f - upper, upper, 0.0f, 0.0f});
    }
  }
  for (std::uint16_t ring = 0; ring < 2; ++ring) {
    for (std::uint16_t k = 0; k < 4; ++k) {
      const auto a = static_cast<std::uint16_t>(ring * 4 + k);
      // The modulo closes the ring: for k = 3, a is corner 3 and b is corner 0. The quads cover
      // the four sides only, so the bar is open at both ends.
      const auto b = static_cast<std::uint16_t>(ring * 4 + (k + 1) % 4);
      indices.insert(indices.end(),
                     {a, static_cast<std::uint16_t>(b + 4), b, a, static_cast<std::uint16_t>(a + 4),
                      static_cast<std::uint16_t>(b + 4)});
    }
  }
  const auto n = [](int i) { return std::to_string(i); };
  const int p = file.floats(positions, "VEC3");
  const int nn = file.floats(normals, "VEC3");
  const int j = file.shorts(joints, "VEC4");
  const int w = file.floats(weights, "VEC4");
  const int i = file.shorts(indices, "SCALAR");
  // glTF stores matrices by column, so the translation is in the last four numbers. The -2 undoes
  // the "bend" node's offset of 2, which leaves the mesh unchanged while the bones are at rest.
  const int binds = file.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                                 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1},
                                "MAT4");
  const int times = file.floats({0, 2}, "SCALAR");
  // Quaternions in x, y, z, w order: no turn at 0 seconds, and 90 degrees about z at 2 seconds.
  const int turns = file.floats({0, 0, 0, 1, 0, 0, 0.7071068f, 0.7071068f}, "VEC4");
  // The numbers spliced in are those returned for the arrays above. Nodes are referred to by
  // position: 0 is root, 1 is bend and 2 is bar, so reordering them breaks the skin, the animation
  // and the scene list.
  return file.text(
      R"("materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.55, 0.2, 1]}}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": )" +
      n(p) + R"(, "NORMAL": )" + n(nn) + R"(, "JOINTS_0": )" + n(j) + R"(, "WEIGHTS_0": )" + n(w) +
      R"(}, "indices": )" + n(i) + R"(, "material": 0}]}],
      "skins": [{"joints": [0, 1], "inverseBindMatrices": )" +
      n(binds) + R"(}],
      "nodes": [{"name": "root", "children": [1]}, {"name": "bend", "translation": [0, 2, 0]},
                {"name": "bar", "mesh": 0, "skin": 0}],
      "animations": [{"name": "bow", "samplers": [{"input": )" +
      n(times) + R"(, "output": )" + n(turns) +
      R"(}], "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}]}],
      "scenes": [{"nodes": [0, 2]}])");
}

TEST_F(TestWorldGolden, SkinnedMeshInTwoPoses) {
  const std::string text = skinnedBarFile();
  Zelvo::MeshManager& meshes = *d3d->getMeshManager();
  ASSERT_TRUE(meshes.loadGltf(L"bar", reinterpret_cast<const std::uint8_t*>(text.data()),
                              text.size(), device))
      << meshLog();
  Zelvo::AniMesh* mesh = meshes.getAniMesh(L"bar");
  ASSERT_NE(mesh, nullptr);
  // The container hangs on the frame named after the glTF node "bar".
  auto* bar =
      static_cast<Zelvo::MeshContainer*>(D3DXFrameFind(mesh->m_rootFrame, "bar")->pMeshContainer);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->pSkinInfo, nullptr);
  // The bar's ends are open, so with culling off its inner faces are drawn where they show.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Each pose gets a target of half width, 160 x 240, so the aspect ratio is halved as well, to
  // about 0.667.
  scene->look({3.0f, 3.0f, -7.0f}, {-0.5f, 2.2f, 0.0f}, 0.5f * kWorldWidth / kWorldHeight);
  std::vector<Picture> poses;
  // AdvanceTime adds to the current time, so the poses are at 0 and at 1.5 seconds, three quarters
  // of the way through the turn.
  for (const double seconds : {0.0, 1.5}) {
    mesh->m_animcontroller->AdvanceTime(seconds, nullptr);
    mesh->updateFrameMatrices(nullptr, nullptr);
    for (std::size_t bone = 0; bone < bar->boneMatrixPointers.size(); ++bone) {
      // Offset first, then bone: with row vectors, a vertex goes from the rest pose into the
      // bone's space and from there to its posed place. The frame matrices must be updated before
      // this.
      D3DXMatrixMultiply(&mesh->m_boneMatrices[bone], &bar->boneOffsetMatrices[bone],
                         bar->boneMatrixPointers[bone]);
    }
    void* source = nullptr;
    void* drawn = nullptr;
    // Skinning reads the untouched source mesh and overwrites the drawn one, so the second pose
    // does not build on the first.
    bar->sourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source);
    bar->MeshData.pMesh->LockVertexBuffer(0, &drawn);
    ASSERT_EQ(
        bar->pSkinInfo->UpdateSkinnedMesh(mesh->m_boneMatrices.data(), nullptr, source, drawn),
        D3D_OK);
    bar->MeshData.pMesh->UnlockVertexBuffer();
    bar->sourceMesh->UnlockVertexBuffer();

    WorldTarget target(device, kWorldWidth / 2, kWorldHeight, D3DFMT_A8R8G8B8);
    bind(target, kWorldSky);
    scene->use("Mesh");
    // The bone matrices have already placed the vertices, so no further transform is applied.
    scene->placeAt(identity);
    scene->material(bar->pMaterials[0].MatD3D);
    ASSERT_EQ(bar->MeshData.pMesh->DrawSubset(0), D3D_OK);
    poses.push_back(surfacePicture(device, target.surface));
  }
  // Catches an animation that moves nothing, whatever the golden picture shows.
  EXPECT_NE(poses[0].pixels, poses[1].pixels);
  EXPECT_TRUE(testing_support::matchesGolden(sideBySide(poses), worldGolden("skinned_two_poses"),
                                             kWorldTolerance));
}

TEST_F(TestWorldGolden, PixelsDoNotDependOnTheNumberOfThreads) {
  WorldTarget target(device, kWorldWidth, kWorldHeight, D3DFMT_A8R8G8B8);
  // The same target serves both runs, because drawShadowedWorld clears it before drawing the
  // world.
  const auto [one, four] = testing_support::onOneAndFourThreads([&] {
    drawShadowedWorld(target);
    return surfacePicture(device, target.surface);
  });
  // Exact equality, with no tolerance. Comparing inside EXPECT_TRUE keeps a failure from printing
  // the pixel arrays.
  EXPECT_TRUE(one.pixels == four.pixels);
}

}  // namespace
