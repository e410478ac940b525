// The rasterizer's fast paths (axis-aligned quads, fused loops for turned
// and scaled sprites, AVX2 and AVX-512 kernels, perspective interpolation
// among them, bands on several threads, depth and stencil tested before
// shading) only change the speed: a varied scene must come out the same,
// pixel for pixel, whichever paths draw it.

#include <cmath>
#include <iterator>
#include <omp.h>
#include <vector>

#include <platform/d3d9/rasterizer/Rasterizer.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

using platform::d3d9::useRasterizerFastPaths;
using platform::d3d9::useRasterKernels;

std::uint32_t noise(int x, int y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

class RasterPaths : public RasterTest {
 protected:
  void TearDown() override {
    useRasterizerFastPaths(true);
    useRasterKernels("");
    omp_set_num_threads(omp_get_num_procs());
    RasterTest::TearDown();
  }

  void sampling(DWORD filter, DWORD address) {
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
  }

  void quadWith(DWORD filter, DWORD address, float x0, float y0, float x1, float y1, D3DCOLOR color,
                float u0, float v0, float u1, float v1) {
    sampling(filter, address);
    drawQuad(x0, y0, x1, y1, color, u0, v0, u1, v1);
  }

  // Sprites of every kind the fast paths take, and some they do not.
  testing_support::Picture scene() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF204060, 1.0f, 0);
    spriteStates(true);
    device->SetTexture(0, big);
    quadWith(D3DTEXF_POINT, D3DTADDRESS_CLAMP, -0.5f, -0.5f, 255.5f, 191.5f, 0xC0FFE0A0, 0, 0, 1,
             1);
    device->SetTexture(0, small);
    const DWORD filters[] = {D3DTEXF_POINT, D3DTEXF_LINEAR};
    const DWORD addresses[] = {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR,
                               D3DTADDRESS_BORDER, D3DTADDRESS_MIRRORONCE};
    int n = 0;
    for (const DWORD filter : filters) {
      for (const DWORD address : addresses) {
        const float x = static_cast<float>(8 + (n % 5) * 48);
        const float y = static_cast<float>(4 + (n / 5) * 40);
        ++n;
        // At scale 1 on pixel edges, at a fraction of a pixel, magnified,
        // minified and mirrored.
        quadWith(filter, address, x - 0.5f, y - 0.5f, x + 15.5f, y + 15.5f, 0xFFFFFFFF, 0, 0, 1, 1);
        quadWith(filter, address, x + 17.3f, y + 0.3f, x + 33.3f, y + 16.3f, 0xFF80FF80, 0, 0, 1,
                 1);
        quadWith(filter, address, x - 3.2f, y + 18.1f, x + 37.9f, y + 35.7f, 0x90FFFFFF, -0.7f,
                 1.6f, 1.9f, -0.4f);
        quadWith(filter, address, x + 30, y + 20, x + 39.5f, y + 29.5f, 0xFFFFFFFF, 0, 0, 1, 1);
      }
    }
    // An opaque texture without alpha, replaced rather than blended.
    spriteStates(false);
    device->SetTexture(0, opaque);
    quadWith(D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 180.5f, 100.5f, 250.5f, 150.5f, 0xFFC0C0FF, 0, 0, 1,
             1);
    // Turned quads and a gradient take the general path.
    spriteStates(true);
    device->SetTexture(0, small);
    for (int k = 0; k < 3; ++k) {
      const float angle = 0.3f + 0.7f * static_cast<float>(k);
      const float c = std::cos(angle) * 30.0f;
      const float s = std::sin(angle) * 30.0f;
      const float cx = 60.0f + 70.0f * static_cast<float>(k), cy = 150.0f;
      const auto v = [&](float dx, float dy, float u, float w) {
        return ScreenVertex{cx + dx * c - dy * s, cy + dx * s + dy * c, 0, 1, 0xE0FFFFFF, u, w};
      };
      sampling(k == 1 ? D3DTEXF_POINT : D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
      drawTriangles(D3DPT_TRIANGLELIST, {v(-1, -1, 0, 0), v(1, -1, 2, 0), v(-1, 1, 0, 2),
                                         v(1, -1, 2, 0), v(1, 1, 2, 2), v(-1, 1, 0, 2)});
    }
    drawTriangles(D3DPT_TRIANGLESTRIP, {{200, 10, 0, 1, 0xFFFF0000, 0, 0},
                                        {250, 10, 0, 1, 0x8000FF00, 1, 0},
                                        {200, 60, 0, 1, 0x800000FF, 0, 1},
                                        {250, 60, 0, 1, 0xFFFFFFFF, 1, 1}});
    // A textured gradient in perspective (w differs across it), drawn by
    // the perspective interpolation kernels; rows wider than a register.
    sampling(D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
    drawTriangles(D3DPT_TRIANGLESTRIP, {{21.3f, 150, 0, 1.0f, 0xFFFF8040, 0, 0},
                                        {117.8f, 152.5f, 0, 0.8f, 0x8040FF80, 3, 0},
                                        {2.6f, 190, 0, 0.25f, 0xFF4080FF, 0, 3},
                                        {139.1f, 187.2f, 0, 0.3f, 0xC0FFFFFF, 3, 3}});
    // A batch of sprites large enough to be assembled on several threads,
    // led by a lone triangle so that one sprite's two triangles fall into
    // different runs of the assembly.
    std::vector<ScreenVertex> batch = {{0, 0, 0, 1, 0x80FFFFFF, 0, 0},
                                       {9, 0, 0, 1, 0x80FFFFFF, 1, 0},
                                       {0, 9, 0, 1, 0x80FFFFFF, 0, 1}};
    for (int i = 0; i < 2100; ++i) {
      const float x = static_cast<float>((i * 37) % 240) - 0.5f;
      const float y = static_cast<float>((i * 53) % 176) - 0.5f;
      const D3DCOLOR c = 0xA0000000u | (noise(i, 1) & 0x00FFFFFFu);
      const ScreenVertex q[4] = {{x, y, 0, 1, c, 0, 0},
                                 {x + 16, y, 0, 1, c, 1, 0},
                                 {x, y + 16, 0, 1, c, 0, 1},
                                 {x + 16, y + 16, 0, 1, c, 1, 1}};
      batch.insert(batch.end(), {q[0], q[1], q[2], q[1], q[3], q[2]});
    }
    sampling(D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    drawTriangles(D3DPT_TRIANGLELIST, batch);
    turnedSprites();
    // Alpha test alone, and stencil, need the general path's tests.
    spriteStates(false);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    quadWith(D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 100.5f, 120.5f, 160.5f, 180.5f, 0xFFFFFFFF, 0, 0, 1,
             1);
    return picture();
  }

  // Turned and scaled sprites as a sprite batch sends them: four corners
  // and six indices each, both diagonals, on pixel edges and between,
  // blended and replaced, point and linear, every addressing mode, a mip
  // level chosen by the footprint, a texture without alpha; then a folded
  // quad whose triangles overlap, and a batch large enough for bands on
  // several threads.
  void turnedSprites() {
    struct Turned {
      float x, y, angle, scale;
      DWORD filter, address;
      D3DCOLOR color;
      IDirect3DTexture9* texture;
      bool blend;
    };
    const Turned cases[] = {
        {20.0f, 40.0f, 0.5f, 1.0f, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 0xC0FF8040, small, true},
        {60.5f, 40.5f, -1.1f, 1.0f, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 0xFFFFFFFF, small, true},
        {100.3f, 40.7f, 2.6f, 1.7f, D3DTEXF_POINT, D3DTADDRESS_WRAP, 0x80FFFFFF, small, true},
        {150.0f, 40.0f, 0.2f, 0.6f, D3DTEXF_LINEAR, D3DTADDRESS_MIRROR, 0xFF40C0FF, small, true},
        {200.0f, 40.0f, 4.0f, 1.2f, D3DTEXF_LINEAR, D3DTADDRESS_BORDER, 0xE0FFFFFF, small, true},
        {20.0f, 90.0f, 1.0f, 2.5f, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, 0xFFC0C0C0, opaque, false},
        {70.0f, 90.0f, -0.3f, 0.45f, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, 0xB0FFFFFF, mipped, true},
        {120.0f, 90.0f, 0.8f, 0.7f, D3DTEXF_POINT, D3DTADDRESS_CLAMP, 0xFFFFFFFF, mipped, false},
    };
    spriteStates(true);
    for (const Turned& t : cases) {
      spriteStates(t.blend);
      sampling(t.filter, t.address);
      device->SetSamplerState(0, D3DSAMP_MIPFILTER,
                              t.texture == mipped ? D3DTEXF_POINT : D3DTEXF_NONE);
      device->SetTexture(0, t.texture);
      std::vector<ScreenVertex> corners;
      addTurned(corners, t.x, t.y, t.angle, 24.0f * t.scale, t.color);
      drawIndexedQuads(corners);
    }
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    spriteStates(true, D3DTEXF_LINEAR);
    device->SetTexture(0, small);
    // Quads whose two triangles map the texture differently: where they
    // meet on a row, each pixel keeps its own triangle's mapping.
    for (const float angle : {0.7f, 2.3f, -2.0f}) {
      std::vector<ScreenVertex> skewed;
      addTurned(skewed, 100.0f + 40.0f * angle, 160.0f, angle, 36.0f, 0xF0FFFFFF);
      skewed[3].u = 2.9f;
      skewed[3].v = 2.3f;
      sampling(D3DTEXF_POINT, D3DTADDRESS_WRAP);
      drawIndexedQuads(skewed);
    }
    drawTriangles(D3DPT_TRIANGLELIST, {{160, 80, 0, 1, 0xA0FFFFFF, 0, 0},
                                       {230, 95, 0, 1, 0xA0FFFFFF, 1, 0},
                                       {170, 140, 0, 1, 0xA0FFFFFF, 0, 1},
                                       {230, 95, 0, 1, 0xA0FFFFFF, 1, 0},
                                       {170, 140, 0, 1, 0xA0FFFFFF, 0, 1},
                                       {215, 125, 0, 1, 0xA0FFFFFF, 1, 1}});
    std::vector<ScreenVertex> batch;
    for (int i = 0; i < 600; ++i) {
      const float x = static_cast<float>((i * 41) % 256);
      const float y = static_cast<float>((i * 29) % 192);
      addTurned(batch, x, y, 0.37f * static_cast<float>(i), 12.0f,
                0x90000000u | (noise(i, 2) & 0x00FFFFFFu));
    }
    drawIndexedQuads(batch);
  }

  // A square of side `side` centred on (x, y), turned by `angle`: its
  // corners top-left, top-right, bottom-left, bottom-right.
  static void addTurned(std::vector<ScreenVertex>& out, float x, float y, float angle, float side,
                        D3DCOLOR color) {
    const float c = std::cos(angle) * side / 2;
    const float s = std::sin(angle) * side / 2;
    const auto corner = [&](float dx, float dy, float u, float v) {
      return ScreenVertex{x + dx * c - dy * s, y + dx * s + dy * c, 0, 1, color, u, v};
    };
    out.insert(out.end(), {corner(-1, -1, 0, 0), corner(1, -1, 1, 0), corner(-1, 1, 0, 1),
                           corner(1, 1, 1, 1)});
  }

  void drawIndexedQuads(const std::vector<ScreenVertex>& corners) {
    std::vector<std::uint16_t> indices;
    for (std::size_t q = 0; q < corners.size() / 4; ++q) {
      for (const std::size_t k : {0, 1, 2, 1, 3, 2}) {
        indices.push_back(static_cast<std::uint16_t>(4 * q + k));
      }
    }
    device->SetFVF(kScreenFvf);
    ASSERT_EQ(
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(corners.size()),
                                       static_cast<UINT>(indices.size() / 3), indices.data(),
                                       D3DFMT_INDEX16, corners.data(), sizeof(ScreenVertex)),
        D3D_OK);
  }

  // Gouraud triangles that cross each other in depth, under depth and
  // stencil states drawn with and without the tests before shading, then
  // full-target draws that show what depth and stencil hold.
  testing_support::Picture depthScene() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF204060,
                  0.75f, 0);
    spriteStates(false);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    struct State {
      DWORD zFunc;
      BOOL zWrite;
      DWORD stencilFunc, stencilPass, stencilDepthFail;
      BOOL alphaTest;
    };
    const State states[] = {
        {D3DCMP_LESSEQUAL, TRUE, D3DCMP_ALWAYS, D3DSTENCILOP_INCR, D3DSTENCILOP_KEEP, FALSE},
        {D3DCMP_LESS, TRUE, D3DCMP_ALWAYS, D3DSTENCILOP_KEEP, D3DSTENCILOP_INCRSAT, FALSE},
        {D3DCMP_GREATER, FALSE, D3DCMP_ALWAYS, D3DSTENCILOP_INVERT, D3DSTENCILOP_KEEP, FALSE},
        {D3DCMP_LESSEQUAL, TRUE, D3DCMP_EQUAL, D3DSTENCILOP_INCR, D3DSTENCILOP_DECR, FALSE},
        {D3DCMP_NOTEQUAL, TRUE, D3DCMP_ALWAYS, D3DSTENCILOP_INCR, D3DSTENCILOP_ZERO, TRUE},
        {D3DCMP_ALWAYS, TRUE, D3DCMP_NOTEQUAL, D3DSTENCILOP_REPLACE, D3DSTENCILOP_KEEP, FALSE},
    };
    for (int k = 0; k < 24; ++k) {
      const State& st = states[k % std::size(states)];
      device->SetRenderState(D3DRS_ZFUNC, st.zFunc);
      device->SetRenderState(D3DRS_ZWRITEENABLE, st.zWrite);
      device->SetRenderState(D3DRS_STENCILFUNC, st.stencilFunc);
      device->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(k % 3));
      device->SetRenderState(D3DRS_STENCILPASS, st.stencilPass);
      device->SetRenderState(D3DRS_STENCILZFAIL, st.stencilDepthFail);
      device->SetRenderState(D3DRS_ALPHATESTENABLE, st.alphaTest);
      const float x = static_cast<float>((k * 37) % 150);
      const float y = static_cast<float>((k * 23) % 110);
      const float z = 0.1f * static_cast<float>(k % 9);
      const D3DCOLOR c = noise(k, 3);
      drawTriangles(D3DPT_TRIANGLELIST, {{x, y, z, 1, c, 0, 0},
                                         {x + 170, y + 20, 0.9f - z, 1, c ^ 0x80FF00FFu, 0, 0},
                                         {x + 30, y + 90, 0.5f, 1, c ^ 0x8000FF00u, 0, 0}});
    }
    // Stencil values 0 to 3 and the depth left behind, shown in colour.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    for (DWORD ref = 0; ref < 4; ++ref) {
      device->SetRenderState(D3DRS_STENCILREF, ref);
      fillTarget(0.0f, 0x40000000u | (0x3Fu << (8 * ref)));
    }
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    for (const float z : {0.2f, 0.45f, 0.7f}) {
      fillTarget(z, 0x30FFFFFFu);
    }
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    return picture();
  }

  // Slanted strips one to nine pixels wide with gaps of one to seventeen,
  // then a surface behind them: it passes the depth test in runs that
  // start and end at every place of a row, the row's end among them.
  testing_support::Picture combScene() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
    spriteStates(false);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    std::vector<ScreenVertex> strips;
    for (int x = 0, k = 0; x < 256; ++k) {
      const auto left = static_cast<float>(x);
      const auto right = static_cast<float>(x + 1 + k % 9);
      const D3DCOLOR c = noise(k, 5) | 0xFF000000u;
      strips.insert(strips.end(), {{left, 0, 0.2f, 1, c, 0, 0},
                                   {right, 0, 0.2f, 1, c, 0, 0},
                                   {left + 71, 192, 0.2f, 1, c, 0, 0},
                                   {right, 0, 0.2f, 1, c, 0, 0},
                                   {right + 71, 192, 0.2f, 1, c, 0, 0},
                                   {left + 71, 192, 0.2f, 1, c, 0, 0}});
      x += 1 + k % 9 + 1 + (k * 5) % 17;
    }
    drawTriangles(D3DPT_TRIANGLELIST, strips);
    fillTarget(0.5f, 0xFFE0A040u);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    return picture();
  }

  void fillTarget(float z, D3DCOLOR color) {
    drawTriangles(D3DPT_TRIANGLESTRIP, {{0, 0, z, 1, color, 0, 0},
                                        {256, 0, z, 1, color, 0, 0},
                                        {0, 192, z, 1, color, 0, 0},
                                        {256, 192, z, 1, color, 0, 0}});
  }

  // Turned sprites whose texture coordinates run past every edge of the
  // texture (-0.7 to 1.8), bilinear, under each addressing the fused
  // kernels handle, on textures of several shapes: the texels at the
  // edges are where a sampler's pairs and cells are addressed apart. Then
  // one sprite across the target, blended over them.
  testing_support::Picture edgeScene(const std::vector<IDirect3DTexture9*>& textures) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    struct Addressing {
      DWORD u, v;
    };
    const Addressing addressings[] = {{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                                      {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP},
                                      {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP},
                                      {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP}};
    int n = 0;
    for (IDirect3DTexture9* texture : textures) {
      device->SetTexture(0, texture);
      for (const Addressing& a : addressings) {
        const bool blend = n % 2 == 0;
        spriteStates(blend, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, a.u);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, a.v);
        const float x = static_cast<float>(24 + (n % 6) * 40);
        const float y = static_cast<float>(24 + (n / 6) * 40);
        std::vector<ScreenVertex> corners;
        addTurned(corners, x, y, 0.4f + 0.9f * static_cast<float>(n), 34.0f,
                  blend ? 0xD0FFC080u : 0xFFFFFFFFu);
        for (ScreenVertex& c : corners) {
          c.u = c.u * 2.5f - 0.7f;
          c.v = c.v * 2.5f - 0.7f;
        }
        drawIndexedQuads(corners);
        ++n;
      }
    }
    // Rows longer than the fused loop samples at once.
    std::vector<ScreenVertex> wide;
    addTurned(wide, 128.0f, 96.0f, 0.3f, 170.0f, 0x80FFFFFFu);
    drawIndexedQuads(wide);
    return picture();
  }

  // Axis-aligned sprites stretched across rows of several registers, point
  // and linear, in bands: magnified (columns read from one window of
  // texels a register), near one texel a pixel (the window just wide
  // enough, or not), minified (gathered), mirrored, and with taps that
  // clamp, wrap or reach the border colour inside a register.
  testing_support::Picture stretchedScene(IDirect3DTexture9* narrow, IDirect3DTexture9* wide) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    struct Stretched {
      IDirect3DTexture9* texture;
      float x0, x1;  // columns
      float u0, u1;  // texture coordinates across them
      DWORD address;
    };
    const Stretched cases[] = {
        {narrow, 0.5f, 200.5f, -0.3f, 1.3f, D3DTADDRESS_CLAMP},
        {narrow, -0.5f, 31.5f, 0.0f, 1.0f, D3DTADDRESS_CLAMP},
        {narrow, 2.3f, 150.8f, -0.6f, 2.7f, D3DTADDRESS_WRAP},
        {narrow, 0.5f, 90.2f, -0.4f, 1.4f, D3DTADDRESS_BORDER},
        {narrow, -0.5f, 180.5f, 1.8f, -0.9f, D3DTADDRESS_MIRROR},
        {wide, 3.3f, 221.7f, 0.1f, 0.9f, D3DTADDRESS_CLAMP},
        {wide, 1.0f, 101.0f, 1.0f, 0.0f, D3DTADDRESS_WRAP},
    };
    const D3DTEXTUREFILTERTYPE filters[] = {D3DTEXF_POINT, D3DTEXF_LINEAR};
    float y = 1.0f;
    for (const D3DTEXTUREFILTERTYPE filter : filters) {
      for (const Stretched& c : cases) {
        spriteStates(true, filter);
        device->SetTexture(0, c.texture);
        quadWith(filter, c.address, c.x0, y, c.x1, y + 11.0f, 0xD0FFE0C0, c.u0, 0.1f, c.u1, 0.9f);
        y += 13.0f;
      }
    }
    return picture();
  }

  // Draws `scene` through the general path with the baseline kernels on
  // one thread, then through every other combination of paths, kernels
  // and threads this processor has: the pixels must not differ.
  template <class Scene>
  void expectEveryPathAlike(Scene scene) {
    useRasterizerFastPaths(false);
    useRasterKernels("sse2");
    omp_set_num_threads(1);
    const testing_support::Picture reference = scene();
    struct Case {
      bool fast;
      const char* kernels;
      int threads;
    };
    const Case cases[] = {
        {true, "sse2", 1},    {false, "avx2", 1},  {true, "avx2", 4},
        {false, "avx512", 3}, {true, "avx512", 1},
    };
    for (const Case& c : cases) {
      if (!useRasterKernels(c.kernels)) {
        continue;  // this processor lacks them
      }
      useRasterizerFastPaths(c.fast);
      omp_set_num_threads(c.threads);
      const testing_support::Picture p = scene();
      const int differing = testing_support::differingPixels(p, reference);
      EXPECT_EQ(differing, 0) << (c.fast ? "fast paths, " : "general path, ") << c.kernels
                              << " kernels, " << c.threads << " threads";
    }
  }

  // Upright sprites at scale 1 of textures with clear texels around
  // their visible ones, over a noisy background: each texture drawn
  // whole, tinted, partly off the target, cut by its source rectangle;
  // then again after its texels changed, clear texels turned visible.
  testing_support::Picture clearMarginScene(const std::vector<IDirect3DTexture9*>& textures) {
    const auto margins = [](int x, int y) {
      // A disc, a clear row, a lone texel at the row's end.
      const int dx = 2 * x - 17, dy = 2 * y - 13;
      const bool shown = dx * dx + dy * dy < 150 || (y == 3 && x == 17);
      return (noise(x, y) & 0x00FFFFFFu) | (shown && y != 5 ? 0x30000000u | noise(y, x) : 0u);
    };
    const auto changed = [&](int x, int y) { return margins(17 - x, y) | 0x01000000u; };
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    spriteStates(false);
    device->SetTexture(0, big);
    quadWith(D3DTEXF_POINT, D3DTADDRESS_CLAMP, -0.5f, -0.5f, 255.5f, 191.5f, 0xFFFFFFFF, 0, 0, 1,
             1);
    spriteStates(true);
    sampling(D3DTEXF_LINEAR, D3DTADDRESS_CLAMP);
    for (int pass = 0; pass < 2; ++pass) {
      float y = 10.0f + 80.0f * static_cast<float>(pass) - 0.5f;
      for (IDirect3DTexture9* texture : textures) {
        fillLevel(texture, 0, pass == 0 ? std::function(margins) : std::function(changed));
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        const auto w = static_cast<float>(desc.Width);
        const auto h = static_cast<float>(desc.Height);
        device->SetTexture(0, texture);
        drawQuad(19.5f, y, 19.5f + w, y + h, 0xFFFFFFFF);
        drawQuad(59.5f, y, 59.5f + w, y + h, 0xA0FF8040);
        drawQuad(-5.5f, y, -5.5f + w, y + h, 0xFFFFFFFF);
        drawQuad(250.5f, y, 250.5f + w, y + h, 0xC0FFFFFF);
        // Columns 1 to w - 1 of the texture only.
        drawQuad(99.5f, y, 97.5f + w, y + h, 0xFFFFFFFF, 1.0f / w, 0, (w - 1.0f) / w, 1);
        y += h + 2.0f;
      }
    }
    return picture();
  }

  // Turned sprites blended over a noisy background, tinted opaque so that
  // any pixel cut that should show does, each texture at angles and
  // sizes from a fixed random sequence (minified and magnified, on pixel
  // edges and between, partly off the target), point and linear, clamped,
  // some with coordinates past the texture's edges, clamped or wrapped;
  // a texture with levels read at the level the footprint picks.
  testing_support::Picture outlineScene(const std::vector<IDirect3DTexture9*>& textures) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    spriteStates(false);
    device->SetTexture(0, big);
    quadWith(D3DTEXF_POINT, D3DTADDRESS_CLAMP, -0.5f, -0.5f, 255.5f, 191.5f, 0xFFFFFFFF, 0, 0, 1,
             1);
    std::uint32_t seed = 99;
    const auto random = [&](float low, float high) {
      seed = seed * 1664525u + 1013904223u;
      return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (IDirect3DTexture9* texture : textures) {
      device->SetTexture(0, texture);
      device->SetSamplerState(0, D3DSAMP_MIPFILTER,
                              texture->GetLevelCount() > 1 ? D3DTEXF_POINT : D3DTEXF_NONE);
      for (int n = 0; n < 6; ++n) {
        spriteStates(true, n % 3 == 2 ? D3DTEXF_POINT : D3DTEXF_LINEAR);
        if (n % 4 == 3) {
          sampling(n % 3 == 2 ? D3DTEXF_POINT : D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
        }
        std::vector<ScreenVertex> corners;
        const float side = n % 2 == 0 ? random(17.0f, 30.0f) : random(30.0f, 110.0f);
        addTurned(corners, random(-10.0f, 266.0f), random(-10.0f, 202.0f), random(0.0f, 6.2832f),
                  side, 0xFFFFFFFF);
        if (n % 2 == 1) {
          for (ScreenVertex& c : corners) {
            c.u = c.u * 2.5f - 0.7f;
            c.v = c.v * 2.5f - 0.7f;
          }
        }
        drawIndexedQuads(corners);
      }
    }
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    return picture();
  }

  IDirect3DTexture9* big = nullptr;
  IDirect3DTexture9* mipped = nullptr;
  IDirect3DTexture9* small = nullptr;
  IDirect3DTexture9* opaque = nullptr;
};

TEST_F(RasterPaths, EveryPathDrawsTheSamePixels) {
  makeTarget(256, 192);
  big = makeTexture(256, 192, noise);
  small = makeTexture(16, 16,
                      [](int x, int y) { return noise(x, y) | ((x + y) & 3 ? 0 : 0xFF000000u); });
  opaque = makeTexture(8, 8, noise, D3DFMT_X8R8G8B8);
  mipped = makeTexture(32, 32, noise, D3DFMT_A8R8G8B8, 0, 0);
  device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x80FF00FF);

  expectEveryPathAlike([this] { return scene(); });
}

TEST_F(RasterPaths, TurnedSpritesMatchAtTextureEdges) {
  makeTarget(256, 192);
  const auto texel = [](int x, int y) { return noise(x, y) | 0x40000000u; };
  const std::vector<IDirect3DTexture9*> textures = {
      makeTexture(16, 16, texel),
      makeTexture(12, 10, texel),  // sides not powers of two: wrapping takes taps
      makeTexture(8, 4, noise, D3DFMT_X8R8G8B8),
      makeTexture(2, 16, texel),
      makeTexture(1, 1, texel),
  };
  expectEveryPathAlike([&] { return edgeScene(textures); });
}

TEST_F(RasterPaths, StretchedSpritesMatchAcrossTheirRows) {
  makeTarget(256, 192);
  const auto texel = [](int x, int y) { return noise(x, y) | 0x40000000u; };
  IDirect3DTexture9* narrow = makeTexture(16, 16, texel);
  IDirect3DTexture9* wide = makeTexture(256, 8, texel);
  device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x80FF00FF);
  expectEveryPathAlike([&] { return stretchedScene(narrow, wide); });
}

TEST_F(RasterPaths, SpritesWithClearMarginsMatch) {
  makeTarget(256, 192);
  big = makeTexture(256, 192, noise);
  // Rows wider than a register and narrower; a side that is no multiple
  // of eight.
  const std::vector<IDirect3DTexture9*> textures = {
      makeTexture(18, 14, noise),
      makeTexture(5, 6, noise),
      makeTexture(32, 12, noise),
  };
  expectEveryPathAlike([&] { return clearMarginScene(textures); });
}

TEST_F(RasterPaths, TurnedSpritesWriteEveryPixelTheirTexelsShow) {
  makeTarget(256, 192);
  big = makeTexture(256, 192, noise);
  // Shown texels opaque, the rest clear, with the level's border clear;
  // shown(x, y, w, h) on a level of w x h.
  const auto clearBorder = [](int w, int h, auto shown) {
    return [=](int x, int y) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      return (noise(x, y) & 0x00FFFFFFu) | (!border && shown(x, y) ? 0xFF000000u : 0u);
    };
  };
  const auto ring = [](int x, int y) {
    const int d = (2 * x - 23) * (2 * x - 23) + (2 * y - 23) * (2 * y - 23);
    return d < 400 && d > 120;
  };
  const std::vector<IDirect3DTexture9*> textures = {
      makeTexture(24, 24, clearBorder(24, 24, ring)),
      makeTexture(12, 10, clearBorder(12, 10, [](int x, int y) { return x == 7 && y == 3; })),
      makeTexture(16, 16, clearBorder(16, 16, [](int x, int y) { return x == y || x == 14; })),
      makeTexture(20, 14, clearBorder(20, 14, [](int x, int y) { return noise(y, x) % 5 == 0; })),
      makeTexture(8, 8, clearBorder(8, 8, [](int, int) { return false; })),
      makeTexture(32, 32, noise, D3DFMT_A8R8G8B8, 0, 3),
  };
  // The levels' own rings, the level in the thousands of x (fillLevel).
  for (UINT level = 0; level < 3; ++level) {
    const int side = 32 >> level;
    fillLevel(textures.back(), level, [=](int x, int y) {
      return clearBorder(side, side, [=](int i, int j) {
        const int d = (4 * i - 2 * side + 2) * (4 * i - 2 * side + 2) +
                      (4 * j - 2 * side + 2) * (4 * j - 2 * side + 2);
        return d < side * side * 3 && d > side * side;
      })(x % 1000, y);
    });
  }
  expectEveryPathAlike([&] { return outlineScene(textures); });
}

TEST_F(RasterPaths, DepthAndStencilTestedBeforeShadingKeepEveryPixel) {
  makeTarget(256, 192);
  const char* const names[] = {"depth and stencil", "comb"};
  for (const char* name : names) {
    const auto scene = [&] { return name == names[0] ? depthScene() : combScene(); };
    useRasterizerFastPaths(false);
    omp_set_num_threads(1);
    const testing_support::Picture reference = scene();
    for (const int threads : {1, 4}) {
      useRasterizerFastPaths(true);
      omp_set_num_threads(threads);
      const testing_support::Picture p = scene();
      const int differing = testing_support::differingPixels(p, reference);
      EXPECT_EQ(differing, 0) << name << ", " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace d3d9_test
