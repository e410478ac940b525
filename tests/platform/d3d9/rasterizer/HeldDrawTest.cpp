// Routine draws are held from call to call and drawn together later. Each
// case draws, then does something that reads or changes what the held
// draws write or read, then reads the target: the pixels are those of
// drawing every draw before it returned.

#include <array>
#include <cstring>
#include <functional>
#include <omp.h>
#include <string>
#include <vector>

#include <platform/d3d9/rasterizer/Rasterizer.h>
#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <platform/d3d9/sampling/Sampler.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

using namespace platform::d3d9;

constexpr std::uint32_t kBackground = 0xFF202020;

// Green and alpha from sampler 0 at the vertex's texture coordinates, red
// and blue from pixel constant c0's x and z: what it reads while it
// shades, the texture and the constants, shows in every pixel.
void registerHeldRoutine() {
  ShadingRoutine routine;
  routine.name = "TestHeldTexelAndConstant";
  routine.varyings = 2;
  routine.texcoord = 0;
  routine.samplers = 1;
  routine.vertex = [](const RoutineVertex& in, const std::array<float, 4>*, float*, float* out) {
    out[0] = in.texcoord[0][0];
    out[1] = in.texcoord[0][1];
  };
  routine.pixel = [](const RoutinePixels& pixels, std::uint32_t* colors, std::uint8_t*) {
    std::array<std::uint32_t, kSpanChunk> texels;
    pixels.sample(0, 0, pixels.count(), texels.data());
    const std::array<float, 4>& c = pixels.constants()[0];
    const auto own = (static_cast<std::uint32_t>(c[0] * 255.0f + 0.5f) << 16) |
                     static_cast<std::uint32_t>(c[2] * 255.0f + 0.5f);
    for (int i = 0; i < pixels.count(); ++i) {
      colors[i] = (texels[static_cast<std::size_t>(i)] & 0xFF00FF00u) | own;
    }
  };
  ASSERT_TRUE(registerShadingRoutine(routine) || findShadingRoutine(routine.name));
}

class HeldDraws : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    registerHeldRoutine();
    makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
    useRoutine();
  }

  void useRoutine() {
    const std::vector<DWORD> tokens =
        routineShaderTokens(kPixelShaderKind, "TestHeldTexelAndConstant");
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(device->CreatePixelShader(tokens.data(), &shader), D3D_OK);
    device->SetPixelShader(own(shader));
  }

  // c0 = (red, 0, blue, 0), in whole 255ths.
  void constant(std::uint32_t red, std::uint32_t blue) {
    const float c[4] = {static_cast<float>(red) / 255.0f, 0.0f, static_cast<float>(blue) / 255.0f,
                        0.0f};
    device->SetPixelShaderConstantF(0, c, 1);
  }

  IDirect3DTexture9* solid(std::uint32_t argb, D3DPOOL pool = D3DPOOL_MANAGED) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, pool, &texture, nullptr), D3D_OK);
    if (texture && pool != D3DPOOL_DEFAULT) {
      fill(texture, argb);
    }
    return texture;
  }

  static void fill(IDirect3DTexture9* texture, std::uint32_t argb) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   y * locked.Pitch);
      row[0] = row[1] = argb;
    }
    texture->UnlockRect(0);
  }

  void TearDown() override {
    omp_set_num_threads(omp_get_num_procs());
    RasterTest::TearDown();
  }

  // The left half of the target, `copies` times over in one draw, and the
  // right half.
  void drawLeft(UINT copies = 1) {
    const ScreenVertex c[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                               {32, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                               {0, 48, 0, 1, 0xFFFFFFFF, 0, 1},
                               {32, 48, 0, 1, 0xFFFFFFFF, 1, 1}};
    std::vector<ScreenVertex> quads;
    for (UINT i = 0; i < copies; ++i) {
      quads.insert(quads.end(), {c[0], c[1], c[2], c[1], c[3], c[2]});
    }
    drawTriangles(D3DPT_TRIANGLELIST, quads);
  }
  void drawRight() { drawQuad(32, 0, 64, 48, 0xFFFFFFFF); }

  // Draws the left half `copies` times over, takes each step in turn, and
  // reads the target.
  void checkWhatFollows(UINT copies);
  // Draws the left half `copies` times over and clears the target, takes
  // each step in turn, and reads the target.
  void checkWhatFollowsAClear(UINT copies);
};

struct AfterDraw {
  std::string what;
  // Runs between the draws and reading the target; answers the colours
  // expected at the left and right halves.
  std::function<void(std::uint32_t& left, std::uint32_t& right)> step;
};

void HeldDraws::checkWhatFollows(UINT copies) {
  IDirect3DTexture9* green = own(solid(0xFF00C000));
  const std::vector<AfterDraw> cases = {
      {"Clear",
       [this](std::uint32_t& left, std::uint32_t& right) {
         device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
         left = right = 0xFF123456;
       }},
      {"ColorFill of the target",
       [this](std::uint32_t& left, std::uint32_t& right) {
         device->ColorFill(target, nullptr, 0xFF654321);
         left = right = 0xFF654321;
       }},
      {"a lock of the target",
       [this](std::uint32_t& left, std::uint32_t& right) {
         D3DLOCKED_RECT locked{};
         ASSERT_EQ(target->LockRect(&locked, nullptr, 0), D3D_OK);
         left = *static_cast<std::uint32_t*>(locked.pBits);
         right = kBackground;
         *static_cast<std::uint32_t*>(locked.pBits) = 0xFF0000FF;  // pixel (0, 0) only
         target->UnlockRect();
         EXPECT_EQ(left, 0xFF00C080u) << "the lock reads the drawn pixel";
       }},
      {"StretchRect from the target",
       [this](std::uint32_t& left, std::uint32_t& right) {
         IDirect3DSurface9* copy = nullptr;
         ASSERT_EQ(device->CreateRenderTarget(64, 48, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                              FALSE, &copy, nullptr),
                   D3D_OK);
         own(copy);
         ASSERT_EQ(device->StretchRect(target, nullptr, copy, nullptr, D3DTEXF_NONE), D3D_OK);
         target = copy;
         left = 0xFF00C080;
         right = kBackground;
       }},
      {"another target and a draw there",
       [this, green](std::uint32_t& left, std::uint32_t& right) {
         IDirect3DSurface9* first = target;
         makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
         device->SetTexture(0, green);
         constant(0, 0);
         drawRight();
         target = first;
         left = 0xFF00C080;
         right = kBackground;
       }},
      {"the texture locked and changed between two draws that sample it",
       [this, green](std::uint32_t& left, std::uint32_t& right) {
         HeldDraws::fill(green, 0xFF00FF00);
         drawRight();
         left = 0xFF00C080;
         right = 0xFF00FF80;
       }},
      {"the constants changed between two draws",
       [this](std::uint32_t& left, std::uint32_t& right) {
         constant(0x40, 0x20);
         drawRight();
         left = 0xFF00C080;
         right = 0xFF40C020;
       }},
      {"the constants set again to what they were",
       [this](std::uint32_t& left, std::uint32_t& right) {
         constant(0x40, 0x20);
         constant(0, 0x80);
         drawRight();
         left = right = 0xFF00C080;
       }},
      {"the constants set while a state block records",
       [this](std::uint32_t& left, std::uint32_t& right) {
         ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
         constant(0x40, 0x20);
         IDirect3DStateBlock9* block = nullptr;
         ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
         own(block);
         drawRight();
         left = right = 0xFF00C080;
       }},
      {"the constants changed by a state block",
       [this](std::uint32_t& left, std::uint32_t& right) {
         ASSERT_EQ(device->BeginStateBlock(), D3D_OK);
         constant(0x40, 0x20);
         IDirect3DStateBlock9* block = nullptr;
         ASSERT_EQ(device->EndStateBlock(&block), D3D_OK);
         ASSERT_EQ(own(block)->Apply(), D3D_OK);
         drawRight();
         left = 0xFF00C080;
         right = 0xFF40C020;
       }},
      {"the texture released",
       [this, green](std::uint32_t& left, std::uint32_t& right) {
         IDirect3DTexture9* gone = solid(0xFF00A000);
         device->SetTexture(0, gone);
         drawRight();
         device->SetTexture(0, green);
         gone->Release();
         left = 0xFF00C080;
         right = 0xFF00A080;
       }},
      // Last: a lost device draws nothing more.
      {"the device lost",
       [this](std::uint32_t& left, std::uint32_t& right) {
         loseDevice(device);
         left = 0xFF00C080;
         right = kBackground;
       }},
  };
  for (const AfterDraw& c : cases) {
    SCOPED_TRACE(c.what);
    makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
    useRoutine();
    fill(green, 0xFF00C000);
    device->SetTexture(0, green);
    constant(0, 0x80);
    drawLeft(copies);
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    c.step(left, right);
    const testing_support::Picture p = picture();
    EXPECT_EQ(p.at(16, 24), left);
    EXPECT_EQ(p.at(48, 24), right);
  }
}

constexpr std::uint32_t kCleared = 0xFF123456;
constexpr std::uint32_t kDrawn = 0xFF00C080;

// A clear is held with the draws after it, and filled band by band as
// they are drawn: what follows sees the pixels of clearing at once.
void HeldDraws::checkWhatFollowsAClear(UINT copies) {
  IDirect3DTexture9* green = own(solid(0xFF00C000));
  const std::vector<AfterDraw> cases = {
      {"nothing", [](std::uint32_t& left, std::uint32_t& right) { left = right = kCleared; }},
      {"a draw into the cleared target",
       [this](std::uint32_t& left, std::uint32_t& right) {
         drawRight();
         left = kCleared;
         right = kDrawn;
       }},
      {"a lock of the cleared target",
       [this](std::uint32_t& left, std::uint32_t& right) {
         D3DLOCKED_RECT locked{};
         ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
         EXPECT_EQ(*static_cast<std::uint32_t*>(locked.pBits), kCleared);
         target->UnlockRect();
         left = right = kCleared;
       }},
      {"a second clear of the left half, then a draw of the right",
       [this](std::uint32_t& left, std::uint32_t& right) {
         const D3DRECT half{0, 0, 32, 48};
         device->Clear(1, &half, D3DCLEAR_TARGET, 0xFF654321, 1.0f, 0);
         drawRight();
         left = 0xFF654321;
         right = kDrawn;
       }},
      {"another target and a draw there",
       [this, green](std::uint32_t& left, std::uint32_t& right) {
         IDirect3DSurface9* first = target;
         makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
         device->SetTexture(0, green);
         drawRight();
         target = first;
         left = right = kCleared;
       }},
      {"a copy of the cleared target",
       [this](std::uint32_t& left, std::uint32_t& right) {
         IDirect3DSurface9* copy = nullptr;
         ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 48, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                       &copy, nullptr),
                   D3D_OK);
         ASSERT_EQ(device->GetRenderTargetData(target, own(copy)), D3D_OK);
         D3DLOCKED_RECT locked{};
         ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
         const auto* row = reinterpret_cast<const std::uint32_t*>(
             static_cast<const std::uint8_t*>(locked.pBits) + 24 * locked.Pitch);
         EXPECT_EQ(row[16], kCleared);
         EXPECT_EQ(row[48], kCleared);
         copy->UnlockRect();
         left = right = kCleared;
       }},
  };
  for (const AfterDraw& c : cases) {
    SCOPED_TRACE(c.what);
    makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
    useRoutine();
    device->SetTexture(0, green);
    constant(0, 0x80);
    drawLeft(copies);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kCleared, 1.0f, 0);
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    c.step(left, right);
    const testing_support::Picture p = picture();
    EXPECT_EQ(p.at(16, 24), left);
    EXPECT_EQ(p.at(48, 24), right);
  }
}

TEST_F(HeldDraws, WhatFollowsAClearSeesItDone) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    omp_set_num_threads(threads);
    checkWhatFollowsAClear(1);
    // The draws before the clear sent to the batch thread, which may still
    // be drawing them when the clear comes.
    checkWhatFollowsAClear(static_cast<UINT>(Rasterizer::kSentPrimitives));
  }
}

TEST_F(HeldDraws, WhatReadsOrChangesTheirTargetsOrTexturesSeesThemDrawn) {
  checkWhatFollows(1);
}

// The same, the held draw large enough to be sent to the batch thread,
// which may still be drawing it when the step comes.
TEST_F(HeldDraws, WhatReadsOrChangesTheTargetsOrTexturesOfABatchSentSeesItDrawn) {
  omp_set_num_threads(4);
  checkWhatFollows(static_cast<UINT>(Rasterizer::kSentPrimitives));
}

// A texture drawn into and then sampled: the draws into it are drawn first.
TEST_F(HeldDraws, ATargetSampledAfterwardsShowsWhatWasDrawnIntoIt) {
  IDirect3DTexture9* canvas = nullptr;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  &canvas, nullptr),
            D3D_OK);
  own(canvas);
  IDirect3DTexture9* green = own(solid(0xFF00C000));
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(canvas->GetSurfaceLevel(0, &surface), D3D_OK);
  own(surface);
  IDirect3DSurface9* screen = target;
  device->SetRenderTarget(0, surface);
  device->SetDepthStencilSurface(nullptr);
  device->SetTexture(0, green);
  constant(0, 0);
  drawQuad(0, 0, 2, 2, 0xFFFFFFFF);
  device->SetRenderTarget(0, screen);
  device->SetTexture(0, canvas);
  drawLeft();
  EXPECT_EQ(picture(screen).at(16, 24), 0xFF00C000u) << "the canvas as drawn, not as made";
}

// Many draws held together each keep their own constants, and where they
// overlap the last one drawn shows.
TEST_F(HeldDraws, ManyDrawsKeepTheirConstantsAndTheirOrder) {
  device->SetTexture(0, own(solid(0xFF000000)));
  for (int i = 0; i < 200; ++i) {
    constant(static_cast<std::uint32_t>(i), 0);
    const auto x = static_cast<float>(i % 32);
    drawQuad(x, 0, x + 8, 48, 0xFFFFFFFF);
  }
  const testing_support::Picture p = picture();
  for (int x = 0; x < 39; ++x) {
    // The last i with i % 32 <= x < i % 32 + 8.
    int last = -1;
    for (int i = 0; i < 200; ++i) {
      if (i % 32 <= x && x < i % 32 + 8) {
        last = i;
      }
    }
    EXPECT_EQ(p.at(x, 10), 0xFF000000u | static_cast<std::uint32_t>(last) << 16) << x;
  }
}

// The vertex part passes vertex shader constant c1 on as the colour: what
// the vertex stage reads of the state shows in every pixel.
void registerVertexConstantRoutine() {
  ShadingRoutine routine;
  routine.name = "TestHeldVertexConstant";
  routine.varyings = 4;
  routine.vertex = [](const RoutineVertex&, const std::array<float, 4>* c, float*, float* out) {
    std::copy_n(c[1].begin(), 4, out);
  };
  routine.pixel = [](const RoutinePixels& pixels, std::uint32_t* colors, std::uint8_t*) {
    for (int i = 0; i < pixels.count(); ++i) {
      std::uint32_t argb = 0;
      for (int k : {3, 0, 1, 2}) {
        argb = argb << 8 | static_cast<std::uint32_t>(pixels.varying(k)[i] * 255.0f + 0.5f);
      }
      colors[i] = argb;
    }
  };
  ASSERT_TRUE(registerShadingRoutine(routine) || findShadingRoutine(routine.name));
}

class HeldVertexStage : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    registerVertexConstantRoutine();
    makeTarget(64, 48, D3DFMT_A8R8G8B8, kBackground);
    const std::vector<DWORD> tokens =
        routineShaderTokens(kPixelShaderKind, "TestHeldVertexConstant");
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(device->CreatePixelShader(tokens.data(), &shader), D3D_OK);
    device->SetPixelShader(own(shader));
  }

  void TearDown() override {
    omp_set_num_threads(omp_get_num_procs());
    RasterTest::TearDown();
  }

  // c1 = the colour's red, green, blue, alpha in 0..1.
  void colour(std::uint32_t argb) {
    const float c[4] = {static_cast<float>(argb >> 16 & 0xFF) / 255.0f,
                        static_cast<float>(argb >> 8 & 0xFF) / 255.0f,
                        static_cast<float>(argb & 0xFF) / 255.0f,
                        static_cast<float>(argb >> 24) / 255.0f};
    device->SetVertexShaderConstantF(1, c, 1);
  }

  // The quad from x0 to x1, all rows, as a list of two triangles.
  static std::array<ScreenVertex, 6> quad(float x0, float x1) {
    return {{{x0, 0, 0, 1, 0, 0, 0},
             {x1, 0, 0, 1, 0, 0, 0},
             {x0, 48, 0, 1, 0, 0, 0},
             {x1, 0, 0, 1, 0, 0, 0},
             {x1, 48, 0, 1, 0, 0, 0},
             {x0, 48, 0, 1, 0, 0, 0}}};
  }

  // The pixels where the picture `scene` draws on four threads differs
  // from the one it draws on one, which goes to `one`.
  static int differingOnFourThreads(const std::function<testing_support::Picture()>& scene,
                                    testing_support::Picture& one) {
    omp_set_num_threads(1);
    one = scene();
    omp_set_num_threads(4);
    const testing_support::Picture four = scene();
    return testing_support::differingPixels(one, four);
  }

  // Bytes [offset, offset + size) of a vertex or index buffer.
  template <class Buffer>
  static void write(Buffer* buffer, UINT offset, const void* data, UINT size) {
    void* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(offset, size, &bytes, 0), D3D_OK);
    std::memcpy(bytes, data, size);
    buffer->Unlock();
  }

  static void fill(IDirect3DVertexBuffer9* buffer, const std::array<ScreenVertex, 6>& vertices) {
    write(buffer, 0, vertices.data(), sizeof(vertices));
  }

  // A managed buffer of `count` screen vertices, or of `count` 16-bit
  // indices, which the test owns; null where it cannot be made.
  IDirect3DVertexBuffer9* vertexBuffer(UINT count) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateVertexBuffer(sizeof(ScreenVertex) * count, D3DUSAGE_WRITEONLY,
                                         kScreenFvf, D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    return buffer ? own(buffer) : nullptr;
  }
  IDirect3DIndexBuffer9* indexBuffer(UINT count) {
    IDirect3DIndexBuffer9* buffer = nullptr;
    EXPECT_EQ(device->CreateIndexBuffer(count * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    return buffer ? own(buffer) : nullptr;
  }
};

// A held draw is drawn with the vertex constants and the vertices it was
// called with, whatever changes before it is drawn, on one thread (drawn
// as it comes) and on several (its vertices processed later).
TEST_F(HeldVertexStage, DrawsWithTheConstantsAndVerticesOfItsCall) {
  IDirect3DVertexBuffer9* buffer = vertexBuffer(6);
  ASSERT_NE(buffer, nullptr);
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    omp_set_num_threads(threads);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    fill(buffer, quad(0, 32));
    colour(0xFFC00000);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    fill(buffer, quad(32, 64));
    colour(0xFF0000C0);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    const testing_support::Picture p = picture();
    EXPECT_EQ(p.at(16, 24), 0xFFC00000u);
    EXPECT_EQ(p.at(48, 24), 0xFF0000C0u);
    // A register set to zero after a value reads zero.
    fill(buffer, quad(0, 32));
    colour(0);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_EQ(picture().at(16, 24), 0u);
  }
}

// Indexed draws of one mesh from unchanged buffers share the vertices held
// for the first of them. Each case draws the left quad of a mesh of two,
// changes something or nothing, and draws again: the second draw shows
// with its own constant where the change puts it, the first stays as it
// was called, and rewriting the buffers after both changes neither.
TEST_F(HeldVertexStage, DrawsOfOneMeshDrawTheirBuffersAsTheyWereAtTheirCall) {
  IDirect3DVertexBuffer9* vertices = vertexBuffer(12);
  IDirect3DIndexBuffer9* indices = indexBuffer(12);
  ASSERT_TRUE(vertices && indices);
  const std::array<ScreenVertex, 6> left = quad(0, 32);
  const std::array<ScreenVertex, 6> right = quad(32, 64);
  const std::array<WORD, 12> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::array<WORD, 6> rightOrder = {6, 7, 8, 9, 10, 11};
  INT base = 0;
  UINT start = 0;
  const auto drawMesh = [&](std::uint32_t argb) {
    colour(argb);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, base, 0, 12, start, 2), D3D_OK);
  };
  struct Change {
    std::string what;
    std::function<void()> make;
    bool movesRight;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}, false},
      {"another index range", [&] { start = 6; }, true},
      {"another base vertex", [&] { base = 6; }, true},
      {"another stream offset",
       [&] {
         device->SetStreamSource(0, vertices, 6 * sizeof(ScreenVertex), sizeof(ScreenVertex));
       },
       true},
      {"the vertex buffer rewritten", [&] { write(vertices, 0, right.data(), sizeof(right)); },
       true},
      {"the index buffer rewritten",
       [&] { write(indices, 0, rightOrder.data(), sizeof(rightOrder)); }, true},
  };
  for (const int threads : {1, 4}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what + " on " + std::to_string(threads));
      omp_set_num_threads(threads);
      device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
      write(vertices, 0, left.data(), sizeof(left));
      write(vertices, sizeof(left), right.data(), sizeof(right));
      write(indices, 0, order.data(), sizeof(order));
      device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
      device->SetIndices(indices);
      base = 0;
      start = 0;
      drawMesh(0xFFC00000);
      change.make();
      drawMesh(0xFF00C000);
      write(vertices, 0, order.data(), sizeof(order));  // after both: no vertex of theirs
      const testing_support::Picture p = picture();
      EXPECT_EQ(p.at(16, 24), change.movesRight ? 0xFFC00000u : 0xFF00C000u);
      EXPECT_EQ(p.at(48, 24), change.movesRight ? 0xFF00C000u : kBackground);
    }
  }
}

// A draw of a mesh whose vertices a held draw shares, which has the held
// draws drawn first (a fixed-function one, here), draws those vertices.
TEST_F(HeldVertexStage, ADrawThatGoesAfterTheHeldOnesDrawsTheVerticesItShares) {
  IDirect3DVertexBuffer9* vertices = vertexBuffer(6);
  IDirect3DIndexBuffer9* indices = indexBuffer(6);
  ASSERT_TRUE(vertices && indices);
  const WORD order[6] = {0, 1, 2, 3, 4, 5};
  write(indices, 0, order, sizeof(order));
  fill(vertices, quad(0, 64));
  omp_set_num_threads(4);
  device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
  device->SetIndices(indices);
  colour(0xFF0000C0);
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), D3D_OK);
  device->SetPixelShader(nullptr);
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), D3D_OK);
  const testing_support::Picture p = picture();
  // Black from the vertices, opaque from the stage that finds no texture.
  EXPECT_EQ(p.at(16, 24), 0xFF000000u);
  EXPECT_EQ(p.at(48, 24), 0xFF000000u);
}

// Held draws of one pipeline share a vertex pass only where it would be
// theirs: each case draws a red quad, changes what the pass reads beside
// the states a draw compiles (a transform, a clip plane, the vertex
// layout) and draws a green quad, which shows where the change puts it.
// Positions are in clip space: the transforms start as the identity.
TEST_F(HeldVertexStage, DrawsAlikeButInTheirVertexStateShowWhereTheirOwnPutsThem) {
  struct Position {
    float x, y, z;
  };
  struct TexturedPosition {
    float u, v;
    Position position;
  };
  // Two triangles covering x0..x1, every row.
  const auto quad = [](float x0, float x1) {
    return std::array<Position, 6>{{{x0, 1, 0.5f},
                                    {x1, 1, 0.5f},
                                    {x0, -1, 0.5f},
                                    {x1, 1, 0.5f},
                                    {x1, -1, 0.5f},
                                    {x0, -1, 0.5f}}};
  };
  const std::array<Position, 6> left = quad(-1, 0);
  const std::array<Position, 6> whole = quad(-1, 1);
  // The right half at its position, the left half where its first element
  // lies: a pass of the layout before would draw it on the left.
  std::array<TexturedPosition, 6> rightAfterCoordinates{};
  for (std::size_t v = 0; v < left.size(); ++v) {
    rightAfterCoordinates[v] = {left[v].x, left[v].y, {left[v].x + 1, left[v].y, 0.5f}};
  }
  const D3DVERTEXELEMENT9 coordinatesFirst[] = {
      {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 8, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device->CreateVertexDeclaration(coordinatesFirst, &declaration), D3D_OK);
  own(declaration);
  D3DMATRIX identity{};
  D3DMATRIX toTheRight{};
  for (int i = 0; i < 4; ++i) {
    identity.m[i][i] = toTheRight.m[i][i] = 1;
  }
  toTheRight.m[3][0] = 1;
  const float keepsRight[4] = {1, 0, 0, 0};
  const float keepsLeft[4] = {-1, 0, 0, 0};
  const auto draw = [this](std::uint32_t argb, const auto& vertices) {
    colour(argb);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices.data(), sizeof(vertices[0])),
              D3D_OK);
  };
  struct Case {
    std::string what;
    std::function<void()> drawRed;
    std::function<void()> changeAndDrawGreen;
    std::uint32_t left;
    std::uint32_t right;
  };
  const std::vector<Case> cases = {
      {"the world transform", [&] { draw(0xFFC00000, left); },
       [&] {
         device->SetTransform(D3DTS_WORLD, &toTheRight);
         draw(0xFF00C000, left);
       },
       0xFFC00000, 0xFF00C000},
      {"a user clip plane",
       [&] {
         device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
         device->SetClipPlane(0, keepsRight);
         draw(0xFFC00000, whole);
       },
       [&] {
         device->SetClipPlane(0, keepsLeft);
         draw(0xFF00C000, whole);
       },
       0xFF00C000, 0xFFC00000},
      {"the vertex layout", [&] { draw(0xFFC00000, left); },
       [&] {
         device->SetVertexDeclaration(declaration);
         draw(0xFF00C000, rightAfterCoordinates);
       },
       0xFFC00000, 0xFF00C000},
  };
  for (const int threads : {1, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what + " on " + std::to_string(threads));
      omp_set_num_threads(threads);
      device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
      device->SetFVF(D3DFVF_XYZ);
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
      for (const D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        device->SetTransform(t, &identity);
      }
      c.drawRed();
      c.changeAndDrawGreen();
      const testing_support::Picture p = picture();
      EXPECT_EQ(p.at(12, 24), c.left);
      EXPECT_EQ(p.at(52, 24), c.right);
    }
  }
}

// Small draws, which share runs of primitives, around a large one, whose
// vertices several threads process: the same pixels on one thread and on
// several.
TEST_F(HeldVertexStage, SmallAndLargeDrawsGiveThePixelsOfOneThread) {
  const auto scene = [this] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    for (std::uint32_t i = 0; i < 300; ++i) {
      colour(0xFF000000u | (i * 0x010307u & 0xFFFFFF));
      if (i == 150) {
        // 400 thin triangles in one list, across the target.
        std::vector<ScreenVertex> fan;
        for (int t = 0; t < 400; ++t) {
          const float x = static_cast<float>(t) * 0.16f;
          fan.push_back({x, 0, 0, 1, 0, 0, 0});
          fan.push_back({x + 3.0f, 10, 0, 1, 0, 0, 0});
          fan.push_back({x, 48, 0, 1, 0, 0, 0});
        }
        drawTriangles(D3DPT_TRIANGLELIST, fan);
      }
      const auto x = static_cast<float>(i % 61);
      const auto y = static_cast<float>(i % 45);
      drawTriangles(D3DPT_TRIANGLELIST, {{x, y, 0, 1, 0, 0, 0},
                                         {x + 5.5f, y + 1, 0, 1, 0, 0, 0},
                                         {x + 1, y + 4.5f, 0, 1, 0, 0, 0}});
    }
    return picture();
  };
  testing_support::Picture one;
  EXPECT_EQ(differingOnFourThreads(scene, one), 0);
  EXPECT_NE(one.at(1, 40), kBackground) << "the large draw shows";
}

// Draws of one triangle each, most of the target, each with its own
// colour, many times the primitives that send a batch to the batch thread:
// batch after batch goes while the next is held, and the pixels are those
// of one thread, the last draw showing where they overlap.
TEST_F(HeldVertexStage, BatchesSentWhileTheNextIsHeldGiveThePixelsOfOneThread) {
  const auto scene = [this] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    const auto draws = static_cast<std::uint32_t>(4 * Rasterizer::kSentPrimitives);
    for (std::uint32_t i = 0; i < draws; ++i) {
      colour(0xFF000000u | (i * 0x010307u & 0xFFFFFF));
      const auto x = static_cast<float>(i % 13);
      const auto y = static_cast<float>(i % 11);
      drawTriangles(D3DPT_TRIANGLELIST, {{x, y, 0, 1, 0, 0, 0},
                                         {x + 90.5f, y + 2, 0, 1, 0, 0, 0},
                                         {x + 2, y + 70.5f, 0, 1, 0, 0, 0}});
    }
    return picture();
  };
  testing_support::Picture one;
  EXPECT_EQ(differingOnFourThreads(scene, one), 0);
}

// A reset frees the back buffer the held draws write: they are drawn
// before it goes, and the new one does not show them.
class HeldDrawsAndReset : public D3D9Test {};

TEST_F(HeldDrawsAndReset, TheOldBackBufferIsDrawnBeforeItGoes) {
  makeDevice();
  registerHeldRoutine();
  const std::vector<DWORD> tokens =
      routineShaderTokens(kPixelShaderKind, "TestHeldTexelAndConstant");
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(device->CreatePixelShader(tokens.data(), &shader), D3D_OK);
  device->BeginScene();
  device->SetPixelShader(shader);
  device->SetFVF(kScreenFvf);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  const ScreenVertex v[3] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                             {64, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                             {0, 48, 0, 1, 0xFFFFFFFF, 0, 1}};
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ScreenVertex)), D3D_OK);
  D3DPRESENT_PARAMETERS pp = defaultParameters();
  EXPECT_EQ(device->Reset(&pp), D3D_OK);
  device->EndScene();
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  const std::vector<std::uint8_t> bytes = readTarget(back);
  back->Release();
  EXPECT_NE(bytes[4 * 4 + 1], 0xFF) << "the draw made before the reset shows";
  device->SetPixelShader(nullptr);
  shader->Release();
}

}  // namespace
}  // namespace d3d9_test
