// Sprites of many textures handed to the device in one call
// (TextureRun.h): what setting each run's texture and drawing its
// triangles does, in pixels, records, counts and states; refused whole
// where one of those calls would fail.

#include <cmath>
#include <vector>

#include <platform/d3d9/TextureRun.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

using platform::d3d9::DrawRecord;
using platform::d3d9::drawStats;
using platform::d3d9::recordDraws;
using platform::d3d9::recordedDraws;
using platform::d3d9::TextureRun;

// Draws the same sprites twice, once with a device call per texture and once with a single
// drawTextureRuns call, and requires equal pixels, records and counts. The fixture builds all the
// quads into one vertex array and one index array, and runsOf splits them into runs that use up
// the indices from the front. Because the quads overlap and are partly transparent, a changed
// drawing order can show in the picture. Further tests check that bound buffers survive the call
// and that one bad run keeps the others from being drawn.
constexpr int kQuads = 24;

class TextureRuns : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    makeTarget(64, 48);
    spriteStates(true, D3DTEXF_LINEAR);
    textures = {makeTexture(8, 8, [](int x, int y) { return texel(x, y); }),
                makeTexture(6, 6, [](int x, int y) { return texel(y, x) | 0xFF000000u; }),
                makeTexture(8, 4, [](int x, int y) { return texel(x, y) ^ 0x00FF00FFu; })};
    // Enough further textures to give every quad its own.
    for (std::uint32_t k = 1; textures.size() < kQuads; ++k) {
      // k goes from 1 to 21 and changes the colour alone: the largest product is 21 x 0x0B0503,
      // whose top byte stays 0, so alpha is the same for each of these textures.
      textures.push_back(
          makeTexture(4, 4, [k](int x, int y) { return texel(x, y) ^ k * 0x0B0503u; }));
    }
    // Overlapping quads of 10 x 8 pixels, every fifth turned about its
    // centre, each with its own tint.
    for (int q = 0; q < kQuads; ++q) {
      const float angle = q % 5 == 0 ? 0.3f * static_cast<float>(q + 1) : 0.0f;
      // Centres fall within 4 to 59 across and 4 to 43 down, so the quads cover the 64 x 48 target
      // and some hang over its edges. Quad 1 is centred at 27, 21.
      const float cx = static_cast<float>(q * 23 % 56 + 4);
      const float cy = static_cast<float>(q * 17 % 40 + 4);
      // Alpha stays between 0x80 and 0xFF, so no quad is invisible through its tint. Quad 1 gets
      // 0x8D454341.
      const auto colour = static_cast<D3DCOLOR>((0x80 + q * 13 % 0x80) << 24 | 0x404040 |
                                                (q * 0x050301 & 0xFFFFFF));
      // Corners run top left, top right, bottom left, bottom right. The texture coordinates below
      // rely on this order: odd corners have u = 1, the last two have v = 1.
      const float dx[4] = {-5, 5, -5, 5};
      const float dy[4] = {-4, -4, 4, 4};
      for (int k = 0; k < 4; ++k) {
        // Turned about the centre, then moved by half a pixel, because Direct3D 9 puts pixel
        // centres at whole coordinates. The left edge of quad 1 lies at 27 - 5 - 0.5 = 21.5.
        const float x = cx + dx[k] * std::cos(angle) - dy[k] * std::sin(angle) - 0.5f;
        const float y = cy + dx[k] * std::sin(angle) + dy[k] * std::cos(angle) - 0.5f;
        corners.push_back({x, y, 0, 1, colour, k % 2 ? 1.0f : 0.0f, k < 2 ? 0.0f : 1.0f});
      }
      // Two triangles per quad sharing the diagonal from corner 1 to corner 2. Quad 1 gives 4, 5,
      // 6, 5, 7, 6.
      for (const int k : {0, 1, 2, 1, 3, 2}) {
        indices.push_back(static_cast<std::uint32_t>(4 * q + k));
      }
    }
  }

  // Alpha rising across, some texels fully transparent.
  static std::uint32_t texel(int x, int y) {
    return static_cast<std::uint32_t>(x * 36) << 24 | static_cast<std::uint32_t>(x * 40) << 16 |
           static_cast<std::uint32_t>(y * 50) << 8 | 0x60u;
  }

  // Runs of the given numbers of quads, the first `kinds` textures taken in
  // turn; with `untextured`, every fourth run from the first has none.
  std::vector<TextureRun> runsOf(const std::vector<int>& quads, bool untextured = false,
                                 std::size_t kinds = 3) const {
    std::vector<TextureRun> runs;
    for (std::size_t r = 0; r < quads.size(); ++r) {
      IDirect3DTexture9* texture = untextured && r % 4 == 0 ? nullptr : textures[r % kinds];
      // Two triangles to a quad: 5 quads become 10 primitives, and 0 quads make a run that draws
      // nothing but stays in the list.
      runs.push_back({texture, static_cast<UINT>(2 * quads[r])});
    }
    return runs;
  }

  // The whole index and vertex arrays are passed whatever the runs are, so their primitive counts
  // must not add up to more than 48 triangles.
  HRESULT drawRuns(const std::vector<TextureRun>& runs) {
    return platform::d3d9::drawTextureRuns(device, indices.data(), corners.data(),
                                           static_cast<UINT>(corners.size()), sizeof(ScreenVertex),
                                           runs);
  }

  // The same runs drawn with the device's own calls.
  void drawOneByOne(const std::vector<TextureRun>& runs) {
    // Counted in triangles, so the index offset is three times as much. After a run of 5 quads it
    // is 10, and the next run starts at index 30.
    UINT first = 0;
    for (const TextureRun& run : runs) {
      ASSERT_EQ(device->SetTexture(0, run.texture), D3D_OK);
      ASSERT_EQ(
          device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(corners.size()),
                                         run.primitiveCount, indices.data() + 3 * first,
                                         D3DFMT_INDEX32, corners.data(), sizeof(ScreenVertex)),
          D3D_OK);
      first += run.primitiveCount;
    }
  }

  // GetTexture adds a reference, which is given back at once. The result is meant for comparing
  // pointers; the test keeps no claim on the texture.
  IDirect3DBaseTexture9* boundTexture() {
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    if (bound) {
      bound->Release();
    }
    return bound;
  }

  std::vector<IDirect3DTexture9*> textures;
  std::vector<ScreenVertex> corners;
  std::vector<std::uint32_t> indices;
};

TEST_F(TextureRuns, RunsDrawWhatTheirOwnDrawsDraw) {
  struct Case {
    const char* name;
    std::vector<int> quads;  // of each run
    bool untextured;
    std::size_t kinds = 3;  // textures taken in turn
  };
  // The quads of each case add up to 24, for example 5 + 1 + 7 + 3 + 8, so each one draws the
  // complete index array and differs only in where the texture changes.
  const Case cases[] = {
      {"a texture a quad", std::vector<int>(kQuads, 1), false},
      {"runs of several quads", {5, 1, 7, 3, 8}, false},
      {"a run without quads among them", {6, 0, 6, 12}, false},
      {"one run", {kQuads}, false},
      // A stage without a texture reads white: its varyings are laid out
      // without texture coordinates.
      {"runs without a texture among them", {2, 1, 3, 2, 4, 1, 5, 6}, true},
      // More textures than the device keeps pipelines for while it holds
      // runs: it draws what it holds part of the way through.
      {"a texture of its own for every quad", std::vector<int>(kQuads, 1), false, kQuads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TextureRun> runs = runsOf(c.quads, c.untextured, c.kinds);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
    ASSERT_TRUE(recordDraws(device, true));
    const platform::d3d9::DrawStats before = drawStats(device);
    drawOneByOne(runs);
    const platform::d3d9::DrawStats byHand = drawStats(device);
    const std::vector<DrawRecord> expected = recordedDraws(device).draws;
    const testing_support::Picture picture1 = picture();

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
    // Recording is switched on again without being switched off; the size comparison below relies
    // on this starting an empty list.
    ASSERT_TRUE(recordDraws(device, true));
    // The first pass left the last run's texture bound. Clearing it means that the check at the
    // end of the loop can pass only if drawTextureRuns binds that texture itself.
    device->SetTexture(0, nullptr);
    device->SetFVF(kScreenFvf);
    ASSERT_EQ(drawRuns(runs), D3D_OK);
    const platform::d3d9::DrawStats together = drawStats(device);
    const std::vector<DrawRecord> actual = recordedDraws(device).draws;
    EXPECT_EQ(picture().pixels, picture1.pixels);
    // The counters run on through the whole test, so the increase of each pass is compared and not
    // the totals.
    EXPECT_EQ(together.draws - byHand.draws, byHand.draws - before.draws);
    EXPECT_EQ(together.primitives - byHand.primitives, byHand.primitives - before.primitives);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t d = 0; d < actual.size(); ++d) {
      EXPECT_EQ(actual[d].call, expected[d].call);
      EXPECT_EQ(actual[d].type, expected[d].type);
      EXPECT_EQ(actual[d].primitiveCount, expected[d].primitiveCount);
      EXPECT_EQ(actual[d].numVertices, expected[d].numVertices);
      EXPECT_EQ(actual[d].fvf, expected[d].fvf);
    }
    EXPECT_EQ(boundTexture(), runs.back().texture);
  }
  recordDraws(device, false);
}

// The device's own draws from program memory empty stream 0, and the indexed one the index buffer
// too. drawTextureRuns also takes its data from program memory, but has to leave both bindings
// alone.
TEST_F(TextureRuns, StreamZeroAndTheIndexBufferStayBound) {
  IDirect3DVertexBuffer9* stream = nullptr;
  ASSERT_EQ(
      device->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, 0, D3DPOOL_MANAGED, &stream, nullptr),
      D3D_OK);
  own(stream);
  IDirect3DIndexBuffer9* bound = nullptr;
  ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &bound, nullptr),
            D3D_OK);
  own(bound);
  device->SetStreamSource(0, stream, 0, sizeof(ScreenVertex));
  device->SetIndices(bound);
  ASSERT_EQ(drawRuns(runsOf({10, 14})), D3D_OK);
  IDirect3DVertexBuffer9* streamAfter = nullptr;
  UINT offset = 0;
  UINT stride = 0;
  ASSERT_EQ(device->GetStreamSource(0, &streamAfter, &offset, &stride), D3D_OK);
  EXPECT_EQ(streamAfter, stream);
  EXPECT_EQ(stride, sizeof(ScreenVertex));
  IDirect3DIndexBuffer9* boundAfter = nullptr;
  ASSERT_EQ(device->GetIndices(&boundAfter), D3D_OK);
  EXPECT_EQ(boundAfter, bound);
  // GetStreamSource and GetIndices each added a reference, separate from the ones handed to own.
  streamAfter->Release();
  boundAfter->Release();
}

TEST_F(TextureRuns, RefusedWholeWhereADrawWouldFail) {
  IDirect3DTexture9* inSystemMemory = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &inSystemMemory,
                                  nullptr),
            D3D_OK);
  own(inSystemMemory);
  // There are 24 x 4 = 96 vertices, numbered 0 to 95, so 96 is the first index out of range.
  const std::vector<std::uint32_t> pastTheVertices = {0, 1, static_cast<std::uint32_t>(4 * kQuads)};
  const std::uint32_t* quads = indices.data();
  const ScreenVertex* vertices = corners.data();
  constexpr UINT kStride = sizeof(ScreenVertex);
  struct Case {
    const char* name;
    bool inScene;
    const std::uint32_t* indices;
    const ScreenVertex* vertices;
    UINT stride;
    std::vector<TextureRun> runs;
  };
  // Each case spoils one thing. In the last two with two runs the first run is valid, so the
  // checks must cover the whole list before anything is drawn. The count of 0x100000 also has to
  // be refused before indices are read, as the array holds only 144.
  const Case cases[] = {
      {"outside a scene", false, quads, vertices, kStride, runsOf({4, 4})},
      {"without indices", true, nullptr, vertices, kStride, runsOf({4, 4})},
      {"without vertices", true, quads, nullptr, kStride, runsOf({4, 4})},
      {"with a stride of 0", true, quads, vertices, 0, runsOf({4, 4})},
      {"a texture in system memory",
       true,
       quads,
       vertices,
       kStride,
       {{textures[0], 2}, {inSystemMemory, 2}}},
      {"an index past the vertices",
       true,
       pastTheVertices.data(),
       vertices,
       kStride,
       {{textures[0], 1}}},
      {"a run past the primitive limit",
       true,
       quads,
       vertices,
       kStride,
       {{textures[0], 2}, {textures[1], 0x100000}}},
  };
  ASSERT_TRUE(recordDraws(device, true));
  const testing_support::Picture cleared = picture();
  const platform::d3d9::DrawStats before = drawStats(device);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene is closed just for this case and opened again afterwards, since the remaining
    // cases must fail for their own reasons and not for want of a scene.
    if (!c.inScene) {
      device->EndScene();
    }
    EXPECT_EQ(platform::d3d9::drawTextureRuns(device, c.indices, c.vertices,
                                              static_cast<UINT>(corners.size()), c.stride, c.runs),
              D3DERR_INVALIDCALL);
    if (!c.inScene) {
      device->BeginScene();
    }
  }
  EXPECT_EQ(picture().pixels, cleared.pixels);
  EXPECT_EQ(drawStats(device).draws, before.draws);
  EXPECT_TRUE(recordedDraws(device).draws.empty());
  // Still null, so a refused call did not even bind the texture of a valid first run.
  EXPECT_EQ(boundTexture(), nullptr);
  recordDraws(device, false);
}

}  // namespace
}  // namespace d3d9_test
