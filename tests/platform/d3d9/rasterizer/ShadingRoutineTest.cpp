// Built-in shading routines: the token streams that name them, the
// registry, and what drawing with them gives. The sprite routines draw the
// 48-byte sprite vertex: position, colour, texture coordinates (u, v), the
// sampler slot, and the quad's centre. Expected colours follow the 8-bit
// arithmetic: x * y / 255, rounded.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <omp.h>
#include <string>

#include <platform/d3d9/rasterizer/Rasterizer.h>
#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

using namespace platform::d3d9;

// Twelve 4-byte fields with no padding, because drawQuads hands this memory to the device as it
// stands, with sizeof(BatchVertex) as the stride. A field added, moved or resized here needs both
// vertex format codes below changed to match; the static_assert catches only a change of the total
// size.
struct BatchVertex {
  float x, y, z, w;
  D3DCOLOR color;
  float u, v;
  float slot;
  float cx, cy, cz, cw;
};
static_assert(sizeof(BatchVertex) == 48);
constexpr DWORD kScreenBatch = 0x2C0344;  // XYZRHW
// Both codes describe the same 48 bytes and differ only in how the four position floats are taken:
// already on the screen, or still to be transformed.
constexpr DWORD kWorldBatch = 0x2C4342;   // XYZW
using Quad = std::array<BatchVertex, 4>;  // top-left, top-right, bottom-left, bottom-right

// Corners are in pixels, and the right and bottom edges are exclusive: 10 to 14 covers pixels 10
// to 13. The centre stays zero, as these quads are placed by their corners alone.
Quad screenQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float slot = 0) {
  return {{{x0, y0, 0, 1, color, 0, 0, slot, 0, 0, 0, 0},
           {x1, y0, 0, 1, color, 1, 0, slot, 0, 0, 0, 0},
           {x0, y1, 0, 1, color, 0, 1, slot, 0, 0, 0, 0},
           {x1, y1, 0, 1, color, 1, 1, slot, 0, 0, 0, 0}}};
}

// All four corners carry the same centre, the point a sprite routine turns them about. The quad
// (16, 22)-(32, 26) gets (24, 24), with the quad's own depth as the centre's.
Quad worldQuad(float x0, float y0, float x1, float y1, float z, D3DCOLOR color, float slot = 0) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  return {{{x0, y0, z, 1, color, 0, 0, slot, cx, cy, z, 0},
           {x1, y0, z, 1, color, 1, 0, slot, cx, cy, z, 0},
           {x0, y1, z, 1, color, 0, 1, slot, cx, cy, z, 0},
           {x1, y1, z, 1, color, 1, 1, slot, cx, cy, z, 0}}};
}

// Works on each of the four bytes by itself, so alpha is multiplied like the colours. 0xFF4080C0
// times 0xFF808080 gives 0xFF204060: for the red byte, 64 * 128 / 255 = 32.1, which rounds to 32,
// or 0x20. A tie cannot occur, since 255 is odd.
std::uint32_t modulated(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double product = ((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 255.0;
    out |= static_cast<std::uint32_t>(std::lround(product)) << shift;
  }
  return out;
}

using Rows = std::array<float, 16>;
// Matrices are stored row by row for positions taken as row vectors, so a translation sits in the
// last row, at elements 12 to 14.
constexpr Rows kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// World x, y in pixels (y down) onto a 64 x 48 viewport, depth z.
constexpr Rows kPixelProjection = {1 / 32.0f, 0, 0, 0, 0,  -1 / 24.0f, 0, 0,
                                   0,         0, 1, 0, -1, 1,          0, 1};

class ShadingRoutines : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    // The size kPixelProjection is written for: a test that makes a target of another size cannot
    // use spaces() and still count world units as pixels.
    makeTarget(64, 48);
  }

  // A stream naming `name`, or, for "", a plain one that names nothing.
  static std::vector<DWORD> stream(DWORD kind, const char* name) {
    // Reads the first character, so name must not be null; useShaders tests for null before it
    // calls this. The plain stream is just a version token, with the kind in its high half, and
    // the end token.
    return *name ? routineShaderTokens(kind, name)
                 : std::vector<DWORD>{(kind << 16) | 0x0200, 0xFFFF};
  }

  // Sets shaders made from stream(name); null sets none.
  void useShaders(const char* vertex, const char* pixel) {
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    // Tests the pointer, not the text: "" still creates and sets a shader, one that names no
    // routine.
    if (vertex) {
      // A failed ASSERT returns from this helper only. The calling test goes on with whatever
      // shaders were set before.
      ASSERT_EQ(device->CreateVertexShader(stream(kVertexShaderKind, vertex).data(), &vs), D3D_OK);
      own(vs);
    }
    if (pixel) {
      ASSERT_EQ(device->CreatePixelShader(stream(kPixelShaderKind, pixel).data(), &ps), D3D_OK);
      own(ps);
    }
    // Both are set on every call, null included, so that a shader left by an earlier case cannot
    // take part in the next draw.
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
  }

  void useRoutine(const char* name) { useShaders(name, name); }

  void constants(UINT first, const Rows& rows) {
    // Four registers of four floats, one matrix row in each.
    device->SetVertexShaderConstantF(first, rows.data(), 4);
  }

  // Sprite-routine constants: view, projection, inverse view.
  void spaces(const Rows& view, const Rows& inverseView) {
    // The views take c0-c3 and c8-c11, with the fixed projection between them in c4-c7. Constants
    // stay set across draws and shader changes, so a test may call this once for several routines.
    constants(0, view);
    constants(4, kPixelProjection);
    constants(8, inverseView);
  }

  // Sends all the quads in a single draw call, which lets a test check what is shared within one
  // draw. Nine quads become 54 vertices and 18 triangles.
  void drawQuads(DWORD fvf, const std::vector<Quad>& quads) {
    std::vector<BatchVertex> vertices;
    for (const Quad& q : quads) {
      // Splits the quad along its top-right to bottom-left diagonal. Both triangles run clockwise
      // on the screen; the "culled" case of TheDevicesStatesStillApply relies on that, and
      // reversing one would leave half the quad drawn there.
      vertices.insert(vertices.end(), {q[0], q[1], q[2], q[1], q[3], q[2]});
    }
    device->SetFVF(fvf);
    // The vertices are a local vector and go away on return. That is allowed because
    // DrawPrimitiveUP does not need the caller's data once it has returned.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(2 * quads.size()),
                                      vertices.data(), sizeof(BatchVertex)),
              D3D_OK);
  }

  // With all texels equal, filtering and the exact sample position cannot change the colour, so a
  // test using this checks only the routine's arithmetic and its choice of sampler.
  IDirect3DTexture9* solid(std::uint32_t argb) {
    return makeTexture(2, 2, [argb](int, int) { return argb; });
  }

  // Must match what the target holds after set-up: ScreenQuadsMapTexelsToPixelsOneToOne draws
  // without clearing first and expects this colour around its quad.
  static constexpr std::uint32_t kBackground = 0xFF202020;
};

TEST(ShadingRoutineTokens, AStreamNamesOneRoutineOrNone) {
  // The lengths straddle the packing of four characters to a token: "abc" leaves room for the
  // ending zero in its token, "abcd" needs another one. 255 characters is the longest name
  // accepted.
  for (const std::string& name : {std::string("A"), std::string("abc"), std::string("abcd"),
                                  std::string("Render3DAlphaTest"), std::string(255, 'x')}) {
    for (const DWORD kind : {kVertexShaderKind, kPixelShaderKind}) {
      const std::vector<DWORD> tokens = routineShaderTokens(kind, name);
      ASSERT_GE(tokens.size(), 4u) << name;
      EXPECT_EQ(tokens.front() >> 16, kind);
      EXPECT_EQ(tokens.back(), 0x0000FFFFu);
      std::string read;
      EXPECT_TRUE(routineNameOf(tokens, read));
      EXPECT_EQ(read, name);
    }
  }
  // A refused name gives an empty stream: no characters, one character too many, or a zero inside.
  // The last needs the explicit length 3, as the string would otherwise stop at "a".
  for (const std::string& bad : {std::string(), std::string(256, 'x'), std::string("a\0b", 3)}) {
    EXPECT_TRUE(routineShaderTokens(kPixelShaderKind, bad).empty()) << bad.size();
  }
  // The high half of a comment token counts the tokens that follow it, so 0x0002FFFE covers two,
  // while 0x0009FFFE claims nine where only two are left.
  const std::vector<std::vector<DWORD>> namingNone = {
      {0xFFFF0200, 0x0000FFFF},                                     // no comment
      {0xFFFF0200, 0x0002FFFE, 0x12345678, 0x00636261, 0xFFFF},     // another comment
      {0xFFFF0200, 0x0002FFFE, kRoutineMagic, 0x64636261, 0xFFFF},  // name never ends
      {0xFFFF0200, 0x0009FFFE, kRoutineMagic, 0x00636261},          // comment past the end
      {0xFFFF0200, 0x0002FFFE, kRoutineMagic, 0, 0xFFFF},           // empty name
  };
  for (const auto& tokens : namingNone) {
    EXPECT_EQ(routineOfTokens(tokens), nullptr) << std::hex << tokens[2];
  }
  // Compares addresses: a lookup must give the registered routine itself. A well-formed but
  // unknown name gives the fallback rather than null, since null is what leaves a draw to fixed
  // function.
  EXPECT_EQ(routineOfTokens(routineShaderTokens(kPixelShaderKind, "Render2D")),
            findShadingRoutine("Render2D"));
  EXPECT_EQ(routineOfTokens(routineShaderTokens(kPixelShaderKind, "NoSuchRoutine")),
            &fallbackShadingRoutine());
  for (const char* name :
       {"Render2D", "Render2DAlpha", "Render3D", "Render3DAlpha", "Render3DAlphaTest"}) {
    EXPECT_NE(findShadingRoutine(name), nullptr) << name;
  }
  EXPECT_EQ(findShadingRoutine("render2d"), nullptr) << "names are case-sensitive";
}

// The pixel shader's routine shades the whole draw, else the vertex
// shader's; streams naming no routine leave fixed function, and one naming
// an unknown routine gets the fallback: texture 0 times the vertex colour.
TEST_F(ShadingRoutines, ThePixelShadersRoutineElseTheVertexShadersDraws) {
  // Chosen so that the two ways of drawing cannot be confused: fixed function shows 0xFF808080, a
  // routine that multiplies shows 0xFF204060.
  const std::uint32_t texel = 0xFF4080C0;
  const D3DCOLOR color = 0xFF808080;
  device->SetTexture(0, solid(texel));
  // Fixed function would show the vertex colour alone.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  struct Case {
    const char* vertex;  // null: no shader; "": a stream naming no routine
    const char* pixel;
    std::uint32_t expected;
  };
  // The last case pairs a known vertex name with an unknown pixel name. The pixel shader must
  // still decide, so an unknown name there does not hand the draw to the vertex shader's routine.
  const Case cases[] = {
      {nullptr, nullptr, color},
      {"", "", color},
      {"Render2D", nullptr, modulated(texel, color)},
      {nullptr, "Render2D", modulated(texel, color)},
      {"", "NoSuchRoutine", modulated(texel, color)},
      {"Render3D", "NoSuchRoutine", modulated(texel, color)},
  };
  for (const Case& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    useShaders(c.vertex, c.pixel);
    drawQuads(kScreenBatch, {screenQuad(0, 0, 64, 48, color)});
    EXPECT_EQ(picture().at(30, 20), c.expected)
        << (c.vertex ? c.vertex : "none") << " / " << (c.pixel ? c.pixel : "none");
  }
  // The stream stays as it was given.
  IDirect3DPixelShader9* shader = nullptr;
  // Reads the shader left by the last case above, so reordering or adding cases changes the name
  // expected below. The getter adds a reference, which the Release at the end gives back.
  device->GetPixelShader(&shader);
  ASSERT_NE(shader, nullptr);
  UINT size = 0;
  // The first call, with no buffer, only reports the size in bytes; the second fills the vector
  // sized from it.
  shader->GetFunction(nullptr, &size);
  std::vector<DWORD> back(size / sizeof(DWORD));
  shader->GetFunction(back.data(), &size);
  EXPECT_EQ(back, routineShaderTokens(kPixelShaderKind, "NoSuchRoutine"));
  shader->Release();
}

// Each vertex picks its sampler; quads of four textures share one draw.
TEST_F(ShadingRoutines, SpriteRoutinesPickTheSamplerOfEachVertex) {
  const std::uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
  for (DWORD s = 0; s < 4; ++s) {
    device->SetTexture(s, solid(texels[s]));
  }
  useRoutine("Render2D");
  struct Case {
    float slot;
    int sampler;
  };
  // The slot is rounded to the nearest sampler and held to 0 to 3: 1.4 picks 1, 2.6 picks 3, -3
  // picks 0 and 9 picks 3. A NaN must pick 0 rather than index out of range.
  const Case cases[] = {{0, 0},  {1, 1},    {2, 2},
                        {3, 3},  {1.4f, 1}, {2.6f, 3},
                        {-3, 0}, {9, 3},    {std::numeric_limits<float>::quiet_NaN(), 0}};
  const D3DCOLOR color = 0xC0C0A080;
  std::vector<Quad> quads;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Quads stand side by side, four pixels wide, so the nine take 36 of the 64 columns and the
    // probe at 4 * i + 1 falls inside quad i.
    const float x = static_cast<float>(4 * i);
    quads.push_back(screenQuad(x, 0, x + 4, 4, color, cases[i].slot));
  }
  const std::uint64_t before = drawStats(device).draws;
  drawQuads(kScreenBatch, quads);
  // Counted against the earlier total, so draws made before do not matter. Splitting the batch by
  // texture would raise the count by more than one.
  EXPECT_EQ(drawStats(device).draws, before + 1);
  const testing_support::Picture p = picture();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(p.at(static_cast<int>(4 * i + 1), 1), modulated(texels[cases[i].sampler], color))
        << "slot " << cases[i].slot;
  }
}

// Corners on whole pixels: each texel lands on one pixel, unchanged.
TEST_F(ShadingRoutines, ScreenQuadsMapTexelsToPixelsOneToOne) {
  // Every texel has its own colour, so a shift by one texel shows: (2, 1) is 0xFF783C33. The
  // factor 60 keeps the largest value, 180, within its byte.
  const auto texel = [](int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 60) << 16 |
           static_cast<std::uint32_t>(y * 60) << 8 | 0x33;
  };
  device->SetTexture(2, makeTexture(4, 4, texel));
  // Linear filtering gives the texel unchanged only when the sample falls on its centre. An offset
  // of half a pixel could pass with point filtering but would mix neighbours here.
  for (const DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    device->SetSamplerState(2, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(2, D3DSAMP_MAGFILTER, filter);
    useRoutine("Render2DAlpha");
    drawQuads(kScreenBatch, {screenQuad(10, 20, 14, 24, 0xFFFFFFFF, 2)});
    const testing_support::Picture p = picture();
    // Goes one pixel past the quad on each side, so that a quad drawn too large or shifted is
    // caught as well.
    for (int y = -1; y <= 4; ++y) {
      for (int x = -1; x <= 4; ++x) {
        const bool inside = x >= 0 && x < 4 && y >= 0 && y < 4;
        EXPECT_EQ(p.at(10 + x, 20 + y), inside ? texel(x, y) : kBackground)
            << "filter " << filter << " at " << x << ", " << y;
      }
    }
  }
}

// World quads go through the view and the projection; the inverse view
// turns them about their centres.
TEST_F(ShadingRoutines, WorldQuadsGoThroughTheConstantsMatrices) {
  device->SetTexture(0, solid(0xFF00FF00));
  useRoutine("Render3D");
  // Puts the 20 in the translation row: columns 16 to 31 move to 36 to 51, and the probe at 35
  // checks the new left edge.
  constexpr Rows kMovedRight = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 20, 0, 0, 1};
  // Turns the 16 x 4 quad about (24, 24) into a 4 x 16 one, covering columns 22 to 25 and rows 16
  // to 31. The probe at (17, 24) lies in the unturned quad only, so a turn that was not applied
  // fails there.
  constexpr Rows kQuarterTurn = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct Probe {
    int x, y;
    bool covered;
  };
  struct Case {
    const char* name;
    Rows view, inverseView;
    std::vector<Probe> probes;
  };
  // A 16 x 4 quad centred on (24, 24).
  const Case cases[] = {
      {"as is",
       kIdentity,
       kIdentity,
       {{16, 22, true}, {31, 25, true}, {24, 21, false}, {15, 23, false}}},
      {"moved by the view",
       kMovedRight,
       kIdentity,
       {{36, 22, true}, {51, 25, true}, {35, 23, false}}},
      {"turned upright",
       kIdentity,
       kQuarterTurn,
       {{24, 16, true}, {23, 31, true}, {17, 24, false}}},
  };
  for (const Case& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    spaces(c.view, c.inverseView);
    drawQuads(kWorldBatch, {worldQuad(16, 22, 32, 26, 0.5f, 0xFFFFFFFF)});
    const testing_support::Picture p = picture();
    for (const Probe& probe : c.probes) {
      EXPECT_EQ(p.at(probe.x, probe.y), probe.covered ? 0xFF00FF00u : kBackground)
          << c.name << " at " << probe.x << ", " << probe.y;
    }
  }
}

TEST_F(ShadingRoutines, AlphaTestRoutineDropsPixelsBelowHalfAlpha) {
  // 0x7F and 0x80 lie on either side of half, so the comparison is tested at its edge and not just
  // at the extremes.
  const std::uint32_t texels[4] = {0x00FFFFFF, 0x7FFFFFFF, 0x80FFFFFF, 0xFFFFFFFF};
  device->SetTexture(0, makeTexture(4, 1, [&](int x, int) { return texels[x]; }));
  spaces(kIdentity, kIdentity);
  // Render3D is the control: with blending off it must write all four texels as they are, even the
  // one with zero alpha, which shows that the drops come from the other routine.
  for (const char* name : {"Render3D", "Render3DAlphaTest"}) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    useRoutine(name);
    drawQuads(kWorldBatch, {worldQuad(0, 0, 4, 1, 0.5f, 0xFFFFFFFF)});
    const testing_support::Picture p = picture();
    const bool testing = std::string(name) == "Render3DAlphaTest";
    for (int x = 0; x < 4; ++x) {
      // The comparison is strict: a texel whose alpha equals kRoutineAlphaThreshold is kept.
      const bool dropped = testing && (texels[x] >> 24) < kRoutineAlphaThreshold;
      EXPECT_EQ(p.at(x, 0), dropped ? kBackground : texels[x]) << name << " texel " << x;
    }
  }
}

// Blending, the alpha test, depth and culling act on a routine's pixels as
// on fixed function's: a red quad drawn over a blue one at depth 0.6.
TEST_F(ShadingRoutines, TheDevicesStatesStillApply) {
  device->SetTexture(0, solid(0xFFFFFFFF));
  useRoutine("Render2D");
  const auto set = [&](D3DRENDERSTATETYPE state, DWORD value) {
    // Returns the state change instead of making it, so that the table can list states which take
    // effect only after the blue quad is drawn. state and value are captured by copy because they
    // are gone when the function runs.
    return [=, this] { device->SetRenderState(state, value); };
  };
  struct Case {
    const char* name;
    std::vector<std::function<void()>> states;
    D3DCOLOR red;
    float z;
    std::uint32_t expected;
  };
  // Blended, alpha 0x80 gives red 128 and blue 255 * 127 / 255 = 127; the alpha is 128 * 128 / 255
  // + 127 = 191, or 0xBF. In the alpha test 0x80 is not greater than 0x80, so blue stays. Depths
  // 0.5 and 0.7 lie on either side of the blue quad's 0.6.
  const Case cases[] = {
      {"blended",
       {set(D3DRS_ALPHABLENDENABLE, TRUE), set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA),
        set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)},
       0x80FF0000,
       0,
       0xBF80007F},
      {"alpha test",
       {set(D3DRS_ALPHATESTENABLE, TRUE), set(D3DRS_ALPHAREF, 0x80),
        set(D3DRS_ALPHAFUNC, D3DCMP_GREATER)},
       0x80FF0000,
       0,
       0xFF0000FF},
      {"nearer", {set(D3DRS_ZENABLE, D3DZB_TRUE)}, 0xFFFF0000, 0.5f, 0xFFFF0000},
      {"farther", {set(D3DRS_ZENABLE, D3DZB_TRUE)}, 0xFFFF0000, 0.7f, 0xFF0000FF},
      {"culled", {set(D3DRS_CULLMODE, D3DCULL_CW)}, 0xFFFF0000, 0, 0xFF0000FF},
  };
  const auto quadAt = [](float z, D3DCOLOR color) {
    Quad quad = screenQuad(0, 0, 8, 8, color);
    for (BatchVertex& v : quad) {
      v.z = z;
    }
    return quad;
  };
  for (const Case& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    // Depth must be on for the blue quad, or 0.6 would not be written for the depth cases to
    // compare with. It goes off again afterwards, so only the cases that ask for it test depth.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    drawQuads(kScreenBatch, {quadAt(0.6f, 0xFF0000FF)});
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    for (const auto& state : c.states) {
      state();
    }
    drawQuads(kScreenBatch, {quadAt(c.z, c.red)});
    EXPECT_EQ(picture().at(3, 3), c.expected) << c.name;
    // Undoes the switches a case may have turned on, before the next blue quad is drawn. The blend
    // factors and the alpha reference may stay, as they have no effect while their switches are
    // off.
    for (const auto state : {D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE}) {
      device->SetRenderState(state, FALSE);
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
}

// A routine of the program's own, found by its name.
TEST_F(ShadingRoutines, ARegisteredRoutineDrawsWithItsOwnParts) {
  ShadingRoutine grey;
  grey.name = "TestGreyFromU";
  grey.varyings = 1;
  // Writes its single varying and ignores the position parameter, leaving the placing of the
  // vertices to the device.
  grey.vertex = [](const RoutineVertex& in, const std::array<float, 4>*, float*, float* out) {
    out[0] = in.texcoord[0][0];
  };
  grey.pixel = [](const RoutinePixels& pixels, std::uint32_t* colors, std::uint8_t*) {
    for (int i = 0; i < pixels.count(); ++i) {
      // Adding 0.5 before the cast rounds to nearest, and the multiplication copies the level into
      // red, green and blue.
      const auto level = static_cast<std::uint32_t>(pixels.varying(0)[i] * 255.0f + 0.5f);
      colors[i] = 0xFF000000u | level * 0x010101u;
    }
  };
  // Each refused routine is a copy of the valid one with a single defect. The copies get names of
  // their own, except where the name is the defect, so that a name already taken cannot be what
  // refuses them.
  ShadingRoutine unnamed = grey;
  unnamed.name.clear();
  ShadingRoutine partless = grey;
  partless.name = "TestPartless";
  partless.pixel = nullptr;
  ShadingRoutine wide = grey;
  wide.name = "TestWide";
  wide.varyings = 25;
  ShadingRoutine samplingNothing = grey;
  samplingNothing.name = "TestSamplingNothing";
  samplingNothing.samplers = 1;  // without texture coordinates to sample at
  ShadingRoutine taken = grey;
  taken.name = "Render2D";
  for (const ShadingRoutine* refused : {&unnamed, &partless, &wide, &samplingNothing, &taken}) {
    EXPECT_FALSE(registerShadingRoutine(*refused)) << refused->name;
  }
  // A refused routine must leave nothing behind under its name.
  EXPECT_EQ(findShadingRoutine("TestPartless"), nullptr);
  ASSERT_TRUE(registerShadingRoutine(grey) || findShadingRoutine(grey.name))
      << "only a repeated run of this test finds it registered already";
  EXPECT_FALSE(registerShadingRoutine(grey));

  // Positions as fixed function places pre-transformed vertices: the
  // quad's left edge lies on pixel 0's centre, u runs 0 to 1 across 32.
  useShaders(nullptr, "TestGreyFromU");
  drawQuads(kScreenBatch, {screenQuad(0, 0, 32, 8, 0xFFFFFFFF)});
  const testing_support::Picture p = picture();
  EXPECT_EQ(p.at(0, 2), 0xFF000000u);
  // Pixel 16 of 32 has a coordinate of 0.5: 0.5 * 255 + 0.5 = 128, or 0x80 in each colour.
  EXPECT_EQ(p.at(16, 2), 0xFF808080u);
}

// Past a run's last pixel its attributes go on along the row up to whole
// kRoutineLanes, so that a routine's loops may run whole vectors.
std::atomic<int> wholeLaneRuns{0};
// At file scope because the routine stays registered after the test's locals are gone, and atomic
// because runs may be shaded on several threads at once.
std::atomic<int> wholeLaneFaults{0};

TEST_F(ShadingRoutines, AttributesGoOnAlongTheRowToWholeLanes) {
  ShadingRoutine lanes;
  lanes.name = "TestWholeLanes";
  lanes.varyings = 1;
  lanes.vertex = [](const RoutineVertex& in, const std::array<float, 4>*, float*, float* out) {
    // Changing down the quad too, so that a row's values differ from the
    // row's before.
    out[0] = in.texcoord[0][0] * 64.0f + in.texcoord[0][1] * 16.0f;
  };
  lanes.pixel = [](const RoutinePixels& pixels, std::uint32_t* colors, std::uint8_t*) {
    const float* u = pixels.varying(0);
    const int count = pixels.count();
    const int whole = pixels.wholeCount();
    // True only for the smallest multiple of kRoutineLanes that holds the run, so a length padded
    // by a whole extra vector counts as a fault too.
    const bool sized =
        whole % kRoutineLanes == 0 && whole >= count && whole < count + kRoutineLanes;
    // The step comes from the run's first two pixels, so a run of one pixel has none and only its
    // length is checked.
    const float step = count > 1 ? u[1] - u[0] : 0.0f;
    bool continues = true;
    for (int i = count; i < whole && count > 1; ++i) {
      continues = continues && std::fabs(u[i] - (u[0] + step * static_cast<float>(i))) < 1e-3f;
    }
    // Runs are counted as well as faults, since no faults would mean nothing if the pixel part had
    // never been called.
    wholeLaneRuns += 1;
    wholeLaneFaults += sized && continues ? 0 : 1;
    std::fill(colors, colors + count, 0xFFFFFFFFu);
  };
  ASSERT_TRUE(registerShadingRoutine(lanes) || findShadingRoutine(lanes.name));
  useShaders(nullptr, "TestWholeLanes");
  // Rows of 37 pixels: runs of 37, whole at 48.
  drawQuads(kScreenBatch, {screenQuad(3, 0, 40, 8, 0xFFFFFFFF)});
  picture();  // reading the target draws the held draw
  EXPECT_GT(wholeLaneRuns.load(), 0);
  EXPECT_EQ(wholeLaneFaults.load(), 0);
}

// Kernels and thread counts change the speed of routine draws, never
// their pixels.
TEST_F(ShadingRoutines, PixelsDoNotDependOnKernelsOrThreads) {
  makeTarget(256, 192);
  // Unsigned arithmetic wraps by definition, so the same coordinates give the same value on every
  // run and the scenes can be compared exactly.
  const auto noise = [](int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    return h * 0x5bd1e995u;
  };
  for (DWORD s = 0; s < 4; ++s) {
    device->SetTexture(
        s, makeTexture(
               16, 16, [&](int x, int y) { return noise(x + 31 * static_cast<int>(s), y); },
               D3DFMT_A8R8G8B8, 0, 0));
    device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  }
  // Blending makes the result depend on the order in which overlapping quads are drawn, so threads
  // that finish pixels out of order change the picture.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // A perspective projection: depth 1 to 3 in front of the eye.
  constexpr Rows kPerspective = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0};
  // Clears the target and sets its own shaders and constants each time, so that two calls differ
  // only in the kernels and thread count chosen before them.
  const auto scene = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    useRoutine("Render2DAlpha");
    std::vector<Quad> quads;
    for (int i = 0; i < 600; ++i) {
      const float x = static_cast<float>((i * 37) % 230) + 0.3f * static_cast<float>(i % 3);
      const float y = static_cast<float>((i * 53) % 170);
      const float size = 8.0f + static_cast<float>(i % 5) * 5.5f;
      // The slot changes from quad to quad, so one draw keeps switching between the four samplers.
      Quad q = screenQuad(x, y, x + size, y + size * 0.75f, 0xB0000000u | (noise(i, 2) & 0xFFFFFF),
                          static_cast<float>(i % 4));
      q[1].x += 3.0f;  // a sheared quad, off the sprite paths
      quads.push_back(q);
    }
    drawQuads(kScreenBatch, quads);
    useRoutine("Render3DAlphaTest");
    constants(0, kIdentity);
    constants(4, kPerspective);
    constants(8, kIdentity);
    Quad floor = worldQuad(-1, -1, 1, 1, 1, 0xFFFFFFFF, 2);
    // The far corners get a clip w of 3 against 1 for the near ones, so that edge shrinks to a
    // third and texture coordinates need perspective correction. Their depth is (1.5 * 3 - 1.5) /
    // 3 = 1, just on the far plane.
    floor[0].z = floor[1].z = 3;  // leaning back
    drawQuads(kWorldBatch, {floor});
    return picture();
  };
  useRasterKernels("sse2");
  omp_set_num_threads(1);
  const testing_support::Picture reference = scene();
  struct Case {
    const char* kernels;
    int threads;
  };
  // The first case keeps the reference's kernels and changes only the threads, so a failure there
  // points to threading rather than to the kernels.
  for (const Case& c : {Case{"sse2", 4}, Case{"avx2", 3}, Case{"avx512", 2}}) {
    if (!useRasterKernels(c.kernels)) {
      continue;  // this processor lacks them
    }
    omp_set_num_threads(c.threads);
    const testing_support::Picture p = scene();
    const int differing = testing_support::differingPixels(p, reference);
    EXPECT_EQ(differing, 0) << c.kernels << " kernels, " << c.threads << " threads";
  }
  useRasterKernels("");
  // The thread count outlives the test, so it is put back to one per processor for the tests that
  // follow.
  omp_set_num_threads(omp_get_num_procs());
}

}  // namespace
}  // namespace d3d9_test
