// Which pixels a primitive covers: the top-left rule on shared edges,
// clipping (near plane, user planes, viewport, scissor), perspective,
// lines and points, targets of other formats, and vertices no sane
// program sends.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <platform/d3d9/rasterizer/TriangleSetup.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

class RasterGeometry : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }

  // Each draw adds 1 to every channel it covers.
  void additive() {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  }

  // Transformed drawing with every matrix the identity: positions are
  // clip space.
  struct ClipVertex {
    float x, y, z, w;
    D3DCOLOR color;
  };
  void drawClipSpace(const std::vector<ClipVertex>& vertices) {
    device->SetFVF(D3DFVF_XYZW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                      vertices.data(), sizeof(ClipVertex)),
              D3D_OK);
  }

  static int count(const testing_support::Picture& p, std::uint32_t value) {
    int n = 0;
    for (const std::uint32_t v : p.pixels) {
      n += v == value;
    }
    return n;
  }
};

TEST_F(RasterGeometry, TrianglesSharingEdgesCoverEveryPixelOnce) {
  makeTarget(32, 32, D3DFMT_A8R8G8B8, 0);
  additive();
  // A grid of quads with corners at fractions of pixels, and a fan.
  const float edges[] = {1.3f, 8.7f, 15.5f, 21.0f, 30.6f};
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      drawQuad(edges[i], edges[j], edges[i + 1], edges[j + 1], 0x01010101);
    }
  }
  auto p = picture();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Centres inside [1.3, 30.6) on both axes, and nothing else.
      const bool inside = x >= 2 && x <= 30 && y >= 2 && y <= 30;
      ASSERT_EQ(p.at(x, y), inside ? 0x01010101u : 0u) << x << ", " << y;
    }
  }
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  const float cx = 16.37f, cy = 15.81f;
  std::vector<ScreenVertex> fan = {{cx, cy, 0, 1, 0x01010101, 0, 0}};
  for (int k = 0; k <= 7; ++k) {
    const float a = static_cast<float>(k) * 0.8975979f;
    fan.push_back({cx + 13.3f * std::cos(a), cy + 12.7f * std::sin(a), 0, 1, 0x01010101, 0, 0});
  }
  drawTriangles(D3DPT_TRIANGLEFAN, fan);
  p = picture();
  EXPECT_EQ(count(p, 0x02020202), 0) << "no pixel twice";
  EXPECT_GT(count(p, 0x01010101), 400);
  EXPECT_EQ(p.at(16, 16), 0x01010101u) << "no hole at the centre";
}

TEST_F(RasterGeometry, TheNearPlaneCutsWhatLiesBehindTheEye) {
  makeTarget(32, 32, D3DFMT_A8R8G8B8, 0);
  D3DMATRIX projection{};  // 90 degrees, near 1, far 100, z' = z in 0..1
  projection._11 = projection._22 = 1;
  projection._33 = 100.0f / 99.0f;
  projection._34 = 1;
  projection._43 = -100.0f / 99.0f;
  device->SetTransform(D3DTS_PROJECTION, &projection);
  // A floor one unit below the eye from 10 behind to 10 in front: only
  // its front part shows, below the horizon in the middle.
  struct Vertex {
    float x, y, z;
    D3DCOLOR color;
  };
  const Vertex floor[6] = {{-10, -1, -10, 0xFF00FF00}, {-10, -1, 10, 0xFF00FF00},
                           {10, -1, -10, 0xFF00FF00},  {10, -1, -10, 0xFF00FF00},
                           {-10, -1, 10, 0xFF00FF00},  {10, -1, 10, 0xFF00FF00}};
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, floor, sizeof(Vertex)), D3D_OK);
  const auto p = picture();
  for (int x = 0; x < 32; ++x) {
    EXPECT_EQ(p.at(x, 10), 0u) << "above the horizon, column " << x;
    EXPECT_EQ(p.at(x, 31), 0xFF00FF00u) << "at the bottom, column " << x;
  }
}

TEST_F(RasterGeometry, UserClipPlanesViewportAndScissorLimitDrawing) {
  makeTarget(32, 32, D3DFMT_A8R8G8B8, 0);
  const std::vector<ClipVertex> screen = {
      {-1, 1, 0.5f, 1, 0xFFFFFFFF}, {1, 1, 0.5f, 1, 0xFFFFFFFF},  {-1, -1, 0.5f, 1, 0xFFFFFFFF},
      {1, 1, 0.5f, 1, 0xFFFFFFFF},  {1, -1, 0.5f, 1, 0xFFFFFFFF}, {-1, -1, 0.5f, 1, 0xFFFFFFFF}};
  struct Case {
    const char* what;
    std::function<void(IDirect3DDevice9*)> set;
    RECT drawn;
  };
  const Case cases[] = {
      {"plane x >= 0 (the centre column's centre lies on it)",
       [](IDirect3DDevice9* d) {
         const float plane[4] = {1, 0, 0, 0};
         d->SetClipPlane(0, plane);
         d->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
       },
       {16, 0, 32, 32}},
      {"planes off while clipping is off",
       [](IDirect3DDevice9* d) {
         const float plane[4] = {1, 0, 0, 0};
         d->SetClipPlane(0, plane);
         d->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
         d->SetRenderState(D3DRS_CLIPPING, FALSE);
       },
       {0, 0, 32, 32}},
      {"viewport",
       [](IDirect3DDevice9* d) {
         const D3DVIEWPORT9 vp{8, 4, 12, 20, 0, 1};
         d->SetViewport(&vp);
       },
       {8, 4, 20, 24}},
      {"scissor rect",
       [](IDirect3DDevice9* d) {
         const RECT r{3, 5, 30, 9};
         d->SetScissorRect(&r);
         d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
       },
       {3, 5, 30, 9}},
  };
  for (const Case& c : cases) {
    device->SetRenderTarget(0, target);  // resets viewport and scissor rect
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    c.set(device);
    drawClipSpace(screen);
    const auto p = picture();
    int wrong = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool inside =
            x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        wrong += (p.at(x, y) == 0xFFFFFFFFu) != inside;
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

// A pass drawing objects already drawn, with clip planes of its own and
// the depth test EQUAL, must find every pixel it covers: the part a plane
// leaves of a triangle has the whole triangle's depth at each pixel.
TEST_F(RasterGeometry, AClippedTriangleHasTheDepthsOfTheWholeOne) {
  makeTarget(64, 64, D3DFMT_A8R8G8B8, 0);
  D3DMATRIX projection{};  // 90 degrees, near 1, far 100
  projection._11 = projection._22 = 1;
  projection._33 = 100.0f / 99.0f;
  projection._34 = 1;
  projection._43 = -100.0f / 99.0f;
  device->SetTransform(D3DTS_PROJECTION, &projection);
  struct Vertex {
    float x, y, z;
    D3DCOLOR color;
  };
  // A bumpy grid of 8 x 8 quads from corner to corner, as triangles.
  const auto grid = [](const std::function<std::array<float, 3>(float, float)>& at) {
    std::vector<Vertex> mesh;
    constexpr int kCells = 8;
    for (int j = 0; j < kCells; ++j) {
      for (int i = 0; i < kCells; ++i) {
        const auto corner = [&](int di, int dj) {
          const auto p =
              at(static_cast<float>(i + di) / kCells, static_cast<float>(j + dj) / kCells);
          mesh.push_back({p[0], p[1], p[2], 0});
        };
        for (const auto& [di, dj] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}}) {
          corner(di, dj);
        }
      }
    }
    return mesh;
  };
  struct Case {
    const char* what;
    std::vector<Vertex> mesh;
  };
  const Case cases[] = {
      {"a wall in front of the eye", grid([](float u, float v) {
         return std::array<float, 3>{-5 + 10 * u, -5 + 10 * v,
                                     7 + 2 * u + std::sin(9 * u) * std::cos(7 * v)};
       })},
      {"a floor from behind the eye far into the distance", grid([](float u, float v) {
         return std::array<float, 3>{-30 + 60 * u, -1.5f + 0.3f * std::sin(11 * u + 5 * v),
                                     -10 + 60 * v};
       })},
  };
  const auto draw = [&](const std::vector<Vertex>& mesh, D3DCOLOR color) {
    std::vector<Vertex> coloured = mesh;
    for (Vertex& v : coloured) {
      v.color = color;
    }
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(mesh.size() / 3),
                                      coloured.data(), sizeof(Vertex)),
              D3D_OK);
  };
  // The second pass keeps what lies on one side of a slanted plane.
  const float plane[4] = {1.0f, 0.37f, 0.21f, -0.3f};
  device->SetClipPlane(0, plane);
  for (const Case& c : cases) {
    // The pixels the clipped mesh covers.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    draw(c.mesh, 0xFFFF0000);
    const auto covered = picture();
    // The whole mesh with its depths, then the clipped one over it.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    draw(c.mesh, 0xFF00FF00);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    draw(c.mesh, 0xFFFF0000);
    const auto p = picture();
    int clipped = 0;
    int lost = 0;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
      clipped += covered.pixels[i] == 0xFFFF0000u;
      lost += covered.pixels[i] == 0xFFFF0000u && p.pixels[i] != 0xFFFF0000u;
    }
    EXPECT_GT(clipped, 600) << c.what;
    EXPECT_EQ(lost, 0) << c.what << ": pixels the EQUAL pass missed";
  }
}

TEST_F(RasterGeometry, TextureCoordinatesArePerspectiveCorrect) {
  makeTarget(32, 32);
  // Sixteen rows of texels, row r coloured r.
  IDirect3DTexture9* rows =
      makeTexture(1, 16, [](int, int y) { return 0xFF000000u | static_cast<std::uint32_t>(y); });
  device->SetTexture(0, rows);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // Near at the top (1/w = 1), four times as far at the bottom.
  drawTriangles(D3DPT_TRIANGLESTRIP, {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                      {31.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                      {-0.5f, 31.5f, 0, 0.25f, 0xFFFFFFFF, 0, 1},
                                      {31.5f, 31.5f, 0, 0.25f, 0xFFFFFFFF, 1, 1}});
  // Halfway down the screen v is 0.19 (texel row 3), not 0.48 (row 7).
  EXPECT_EQ(picture().at(16, 15) & 0xFF, 3u);
}

TEST_F(RasterGeometry, LinesAndPointsCoverTheirPixels) {
  makeTarget(16, 16, D3DFMT_A8R8G8B8, 0);
  struct Case {
    const char* what;
    D3DPRIMITIVETYPE type;
    std::vector<ScreenVertex> vertices;
    BOOL lastPixel;
    float pointSize;
    RECT drawn;
  };
  const D3DCOLOR w = 0xFFFFFFFF;
  const Case cases[] = {
      {"horizontal line with its last pixel",
       D3DPT_LINELIST,
       {{2, 5, 0, 1, w, 0, 0}, {10, 5, 0, 1, w, 0, 0}},
       TRUE,
       1,
       {2, 5, 11, 6}},
      {"horizontal line without",
       D3DPT_LINELIST,
       {{2, 5, 0, 1, w, 0, 0}, {10, 5, 0, 1, w, 0, 0}},
       FALSE,
       1,
       {2, 5, 10, 6}},
      {"vertical line strip",
       D3DPT_LINESTRIP,
       {{7, 3, 0, 1, w, 0, 0}, {7, 9, 0, 1, w, 0, 0}},
       TRUE,
       1,
       {7, 3, 8, 10}},
      {"point", D3DPT_POINTLIST, {{7, 7, 0, 1, w, 0, 0}}, TRUE, 1, {7, 7, 8, 8}},
      {"point of size 3", D3DPT_POINTLIST, {{7, 7, 0, 1, w, 0, 0}}, TRUE, 3, {6, 6, 9, 9}},
  };
  for (const Case& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_LASTPIXEL, c.lastPixel);
    device->SetRenderState(D3DRS_POINTSIZE, std::bit_cast<DWORD>(c.pointSize));
    drawTriangles(c.type, c.vertices);
    const auto p = picture();
    int wrong = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside =
            x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        wrong += (p.at(x, y) == w) != inside;
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

TEST_F(RasterGeometry, TargetsOfOtherFormatsAreBlendedInTheirOwnLayout) {
  makeTarget(4, 4, D3DFMT_R5G6B5, 0xFFFFFFFF);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80000000);  // half-transparent black over white
  const std::vector<std::uint8_t> bytes = readTarget(target);
  std::uint16_t texel = 0;
  std::memcpy(&texel, bytes.data(), 2);
  EXPECT_EQ(texel, 0x7BEF) << "0.498 of white: 15, 31, 15";

  // X8R8G8B8 has no alpha: the destination's alpha reads as 1.
  makeTarget(4, 4, D3DFMT_X8R8G8B8, 0x00206080);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA);
  drawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0x80C04020);
  EXPECT_EQ(picture().at(1, 1) & 0xFFFFFF, 0xC04020u);
}

TEST_F(RasterGeometry, HostileVerticesDrawNothingOrTheirVisiblePart) {
  makeTarget(16, 16, D3DFMT_A8R8G8B8, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    ScreenVertex a, b, c;
    int covered;  // pixels drawn
  };
  const D3DCOLOR w = 0xFFFFFFFF;
  const Case cases[] = {
      {"a corner far outside",
       {-1e9f, -1e9f, 0, 1, w, 0, 0},
       {1e9f, -1e9f, 0, 1, w, 0, 0},
       {0, 1e9f, 0, 1, w, 0, 0},
       256},
      {"not a number", {nan, 0, 0, 1, w, 0, 0}, {16, 0, 0, 1, w, 0, 0}, {0, 16, 0, 1, w, 0, 0}, 0},
      {"infinite", {-inf, 0, 0, 1, w, 0, 0}, {16, 0, 0, 1, w, 0, 0}, {0, 16, 0, 1, w, 0, 0}, 0},
      {"zero 1/w", {0, 0, 0, 0, w, 0, 0}, {16, 0, 0, 1, w, 0, 0}, {0, 16, 0, 1, w, 0, 0}, 0},
      {"negative 1/w", {0, 0, 0, -1, w, 0, 0}, {16, 0, 0, 1, w, 0, 0}, {0, 16, 0, 1, w, 0, 0}, 0},
      {"all in one point", {5, 5, 0, 1, w, 0, 0}, {5, 5, 0, 1, w, 0, 0}, {5, 5, 0, 1, w, 0, 0}, 0},
      {"huge depth and colour range",
       {0, 0, 1e30f, 1, w, 0, 0},
       {16, 0, -1e30f, 1, w, 0, 0},
       {0, 16, 0, 1, w, 0, 0},
       136},
  };
  for (const Case& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    drawTriangles(D3DPT_TRIANGLELIST, {c.a, c.b, c.c});
    EXPECT_EQ(count(picture(), w), c.covered) << c.what;
  }
  // Transformed: a vertex at w = 0 is clipped, not divided by.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  drawClipSpace({{-1, -1, 0.5f, 1, w}, {1, -1, 0.5f, 1, w}, {0, 1, 0.5f, 0, w}});
  EXPECT_GT(count(picture(), w), 0);
}

// Where a row crosses an edge is found from a product with the edge's
// reciprocal step, put right by the remainder: it must be the exact floor
// quotient everywhere, at multiples of the step and just beside them, for
// either sign, up to the largest values a guard-band triangle reaches.
TEST(EdgeCrossing, IsTheExactFloorQuotient) {
  const auto floorDivide = [](std::int64_t k, std::int64_t d) {
    const std::int64_t q = k / d;
    return (k % d != 0 && k < 0) ? q - 1 : q;
  };
  const std::int64_t steps[] = {256, 256 * 3, 256 * 255, 256 * 65537, std::int64_t{256} << 24};
  const std::int64_t values[] = {
      0, 1, 255, 1000003, std::int64_t{1} << 40, (std::int64_t{1} << 49) - 7};
  for (const std::int64_t step : steps) {
    platform::d3d9::Edge edge;
    edge.step = step;
    edge.inverseStep = 1.0 / static_cast<double>(step);
    for (const std::int64_t value : values) {
      for (const std::int64_t base : {value, value / step * step}) {
        for (const std::int64_t k : {base - 1, base, base + 1, -base - 1, -base, -base + 1}) {
          EXPECT_EQ(platform::d3d9::floorQuotient(k, edge), floorDivide(k, step))
              << k << " / " << step;
        }
      }
    }
  }
}

}  // namespace
}  // namespace d3d9_test
