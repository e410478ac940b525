// Shading routines that work in floats: outputs to up to four targets at
// once, output 0 as 32-bit colours where the target takes those, float
// textures sampled as floats, cube textures sampled by direction, texels
// fetched by the vertex part. Targets are read back as the floats they
// store.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <platform/d3d9/formats/HalfFloat.h>
#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <tests/platform/d3d9/RasterFixture.h>
#include <tests/support/ThreadCounts.h>

namespace d3d9_test {
namespace {

using namespace platform::d3d9;
using Rgba = std::array<float, 4>;

// Attributes every routine below passes on: texture coordinate set 0.
void passUv(const RoutineVertex& in, const std::array<float, 4>*, float*, float* out) {
  out[0] = in.texcoord[0][0];
  out[1] = in.texcoord[0][1];
}

ShadingRoutine floatRoutine(const char* name, int outputs,
                            void (*shade)(const RoutinePixels&, const RoutineOutputs&,
                                          std::uint8_t*)) {
  ShadingRoutine r;
  r.name = name;
  r.varyings = 2;
  r.vertex = passUv;
  r.outputs = outputs;
  r.shade = shade;
  return r;
}

// The pixel shader's constants c0-c3, one per output.
void constantsToOutputs(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  for (std::size_t t = 0; t < out.size(); ++t) {
    for (int i = 0; i < pixels.count(); ++i) {
      std::memcpy(out[t] + 4 * i, pixels.constants()[t].data(), sizeof(Rgba));
    }
  }
}

// The prepare step's sum of c0 and c1, which every pixel of the draw writes.
struct SummedConstants {
  Rgba sum;
};
void sumConstants(const std::array<float, 4>* constants, RoutineDraw& draw) {
  SummedConstants summed{};
  for (std::size_t c = 0; c < 4; ++c) {
    summed.sum[c] = constants[0][c] + constants[1][c];
  }
  draw.put(summed);
}
void writeSum(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const Rgba& sum = pixels.prepared<SummedConstants>().sum;
  for (int i = 0; i < pixels.count(); ++i) {
    std::memcpy(out[0] + 4 * i, sum.data(), sizeof(Rgba));
  }
}

// Sampler 0 at the interpolated coordinates, as floats.
void copySampler0(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  pixels.sampleFloats(0, 0, 0, pixels.count(), out[0]);
}

// Sampler 0 at the interpolated coordinates (thrown away), then sampler 1
// at the same ones, as floats.
void copySampler1After0(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  pixels.sampleFloats(0, 0, 0, pixels.count(), out[0]);
  pixels.sampleFloats(1, 0, 0, pixels.count(), out[0]);
}

// Sampler 0 as a cube, in the direction c0 for the left half of the
// target and c1 for the right half.
void cubeByConstants(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  float x[128], y[128], z[128];
  for (int i = 0; i < pixels.count(); ++i) {
    const Rgba& d = pixels.constants()[pixels.x() + i < 4 ? 0 : 1];
    x[i] = d[0];
    y[i] = d[1];
    z[i] = d[2];
  }
  pixels.sampleCube(0, pixels.count(), x, y, z, 0.0f, out[0]);
}

// The vertex part reads vertex sampler 0 at the vertex's coordinates and
// hands the texel on; the pixel part writes it.
void fetchAtUv(const RoutineVertex& in, const std::array<float, 4>*, float*, float* out) {
  in.fetch(0, in.texcoord[0][0], in.texcoord[0][1], 0.0f, out);
}
void writeFetched(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  for (int i = 0; i < pixels.count(); ++i) {
    for (int c = 0; c < 4; ++c) {
      out[0][4 * i + c] = pixels.varying(c)[i];
    }
  }
}

// Sampler 0 at (0.25, 0.25) and the level of detail in c0.x.
void sampleAtLevel(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  float u[128], v[128];
  std::fill(u, u + pixels.count(), 0.25f);
  std::fill(v, v + pixels.count(), 0.25f);
  pixels.sampleFloatsAt(0, pixels.count(), u, v, pixels.constants()[0][0], out[0]);
}

// Sampler 0's texel to output 0, the coordinates to output 1.
void texelAndUv(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  pixels.sampleFloats(0, 0, 0, pixels.count(), out[0]);
  for (int i = 0; i < pixels.count(); ++i) {
    const Rgba uv = {pixels.varying(0)[i], pixels.varying(1)[i], 0, 1};
    std::memcpy(out[1] + 4 * i, uv.data(), sizeof(Rgba));
  }
}

// As texelAndUv, dropped where the texel's alpha is below one half.
void discardByTexel(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t* live) {
  texelAndUv(pixels, out, live);
  for (int i = 0; i < pixels.count(); ++i) {
    live[i] = out[0][4 * i + 3] >= 0.5f ? live[i] : 0;
  }
}

// c0 as floats; where the device takes 32-bit colours, a word that no
// conversion of c0 gives.
constexpr std::uint32_t kMarkerWord = 0xFF123456u;
void c0OrMarker(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  for (int i = 0; i < pixels.count(); ++i) {
    if (out.colors) {
      out.colors[i] = kMarkerWord;
    } else {
      std::memcpy(out[0] + 4 * i, pixels.constants()[0].data(), sizeof(Rgba));
    }
  }
}
// Colours offered are taken while c1.x is not 0.
bool colorsByC1(const std::array<float, 4>* constants) {
  return constants[1][0] != 0.0f;
}

ShadingRoutine texelRoutine(const char* name, bool positionFree, bool discards) {
  ShadingRoutine r = floatRoutine(name, 2, discards ? discardByTexel : texelAndUv);
  r.samplers = 1;
  r.discards = discards;
  r.positionFree = positionFree;
  return r;
}

void registerOnce(const ShadingRoutine& routine) {
  // A repeated run of a test in one process finds it registered already.
  ASSERT_TRUE(registerShadingRoutine(routine) || findShadingRoutine(routine.name)) << routine.name;
}

class FloatRoutines : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    registerOnce(floatRoutine("TestConstantsToOutputs", 4, constantsToOutputs));
    ShadingRoutine summed = floatRoutine("TestPreparedSum", 1, writeSum);
    summed.prepare = sumConstants;
    registerOnce(summed);
    ShadingRoutine copy = floatRoutine("TestCopySampler0", 1, copySampler0);
    copy.samplers = 1;
    registerOnce(copy);
    ShadingRoutine after = floatRoutine("TestCopySampler1After0", 1, copySampler1After0);
    after.samplers = 3;
    registerOnce(after);
    ShadingRoutine atLevel = floatRoutine("TestSampleAtLevel", 1, sampleAtLevel);
    atLevel.samplers = 1;
    registerOnce(atLevel);
    ShadingRoutine cube = floatRoutine("TestCubeByConstants", 1, cubeByConstants);
    cube.samplers = 1;
    registerOnce(cube);
    ShadingRoutine fetch = floatRoutine("TestFetchAtUv", 1, writeFetched);
    fetch.varyings = 4;
    fetch.vertex = fetchAtUv;
    fetch.vertexSamplers = 1;
    registerOnce(fetch);
    ShadingRoutine colors = floatRoutine("TestC0OrMarker", 1, c0OrMarker);
    colors.writesColors = colorsByC1;
    registerOnce(colors);
    registerOnce(texelRoutine("TestDiscardRowByRow", false, true));
    registerOnce(texelRoutine("TestDiscardGathered", true, true));
    registerOnce(texelRoutine("TestTexelRowByRow", false, false));
    registerOnce(texelRoutine("TestTexelGathered", true, false));
  }

  void useRoutine(const char* name) {
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreatePixelShader(routineShaderTokens(kPixelShaderKind, name).data(), &ps),
              D3D_OK);
    own(ps);
    device->SetPixelShader(ps);
  }

  void useFaceCube();

  IDirect3DSurface9* makeSurface(D3DFORMAT format, int width, int height) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                         &surface, nullptr),
              D3D_OK);
    return own(surface);
  }

  // Pixel (x, y) of a target as red, green, blue, alpha; channels the
  // format lacks read as 1.
  Rgba floatsAt(IDirect3DSurface9* surface, int x, int y) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    const std::vector<std::uint8_t> bytes = readTarget(surface);
    const std::size_t pitch = bytes.size() / desc.Height;
    const std::uint8_t* at = bytes.data() + pitch * static_cast<std::size_t>(y);
    Rgba out{1, 1, 1, 1};
    const auto halves = [&](int n) {
      for (int c = 0; c < n; ++c) {
        std::uint16_t h;
        std::memcpy(&h, at + (static_cast<std::size_t>(x) * n + c) * 2, 2);
        out[static_cast<std::size_t>(c)] = halfToFloat(h);
      }
    };
    const auto floats = [&](int n) {
      std::memcpy(out.data(), at + static_cast<std::size_t>(x) * n * 4,
                  static_cast<std::size_t>(n) * 4);
    };
    switch (desc.Format) {
      case D3DFMT_R32F:
        floats(1);
        break;
      case D3DFMT_A32B32G32R32F:
        floats(4);
        break;
      case D3DFMT_G16R16F:
        halves(2);
        break;
      case D3DFMT_A16B16G16R16F:
        halves(4);
        break;
      default:
        ADD_FAILURE() << "no float format";
    }
    return out;
  }

  // A texture of `format` whose texels are given as floats, written
  // through the format's own layout.
  IDirect3DTexture9* floatTexture(D3DFORMAT format, int width, int height,
                                  const std::vector<Rgba>& texels, DWORD usage = 0,
                                  D3DPOOL pool = D3DPOOL_MANAGED) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, 1, usage, format, pool, &texture, nullptr),
              D3D_OK);
    if (!texture) {
      return nullptr;
    }
    own(texture);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch;
      for (int x = 0; x < width; ++x) {
        const Rgba& t = texels[static_cast<std::size_t>(y * width + x)];
        writeTexel(format, t, row, x);
      }
    }
    texture->UnlockRect(0);
    return texture;
  }

  static void writeTexel(D3DFORMAT format, const Rgba& t, std::uint8_t* row, int x) {
    const auto halves = [&](int n) {
      for (int c = 0; c < n; ++c) {
        const std::uint16_t h = floatToHalf(t[static_cast<std::size_t>(c)]);
        std::memcpy(row + (static_cast<std::size_t>(x) * n + c) * 2, &h, 2);
      }
    };
    switch (format) {
      case D3DFMT_R32F:
        std::memcpy(row + 4 * x, t.data(), 4);
        break;
      case D3DFMT_A32B32G32R32F:
        std::memcpy(row + 16 * x, t.data(), 16);
        break;
      case D3DFMT_G16R16F:
        halves(2);
        break;
      case D3DFMT_A16B16G16R16F:
        halves(4);
        break;
      case D3DFMT_L16: {
        const auto l = static_cast<std::uint16_t>(t[0] * 65535.0f + 0.5f);
        std::memcpy(row + 2 * x, &l, 2);
        break;
      }
      default:
        ADD_FAILURE() << "no float format";
    }
  }

  // A quad covering the whole target, texture coordinates 0..1.
  void fullQuad(int width, int height) {
    drawQuad(-0.5f, -0.5f, width - 0.5f, height - 0.5f, 0xFFFFFFFF);
  }
};

TEST_F(FloatRoutines, FourOutputsReachFourTargetsUnclamped) {
  makeTarget(8, 4, D3DFMT_A8R8G8B8, 0);
  IDirect3DSurface9* targets[3] = {makeSurface(D3DFMT_R32F, 8, 4),
                                   makeSurface(D3DFMT_G16R16F, 8, 4),
                                   makeSurface(D3DFMT_A16B16G16R16F, 8, 4)};
  for (DWORD t = 1; t < 4; ++t) {
    ASSERT_EQ(device->SetRenderTarget(t, targets[t - 1]), D3D_OK);
  }
  const float outputs[4][4] = {
      {0.25f, 2.0f, -1.0f, 1.0f}, {2.5f, 0, 0, 0}, {-1.5f, 0.25f, 0, 0}, {1000, 0.5f, 0.125f, -3}};
  device->SetPixelShaderConstantF(0, outputs[0], 4);
  useRoutine("TestConstantsToOutputs");
  fullQuad(8, 4);

  EXPECT_EQ(picture().at(3, 2), 0xFF40FF00u) << "an 8-bit target takes them clamped";
  EXPECT_EQ(floatsAt(targets[0], 3, 2), (Rgba{2.5f, 1, 1, 1}));
  EXPECT_EQ(floatsAt(targets[1], 7, 0), (Rgba{-1.5f, 0.25f, 1, 1}));
  EXPECT_EQ(floatsAt(targets[2], 0, 3), (Rgba{1000, 0.5f, 0.125f, -3}));

  // Each further target has its own write mask; blending acts in floats.
  device->SetRenderState(D3DRS_COLORWRITEENABLE1, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  fullQuad(8, 4);
  EXPECT_EQ(floatsAt(targets[0], 3, 2), (Rgba{2.5f, 1, 1, 1})) << "masked";
  EXPECT_EQ(floatsAt(targets[1], 3, 2), (Rgba{-3.0f, 0.5f, 1, 1}));
  EXPECT_EQ(floatsAt(targets[2], 3, 2), (Rgba{2000, 1.0f, 0.25f, -6}));
  for (DWORD t = 1; t < 4; ++t) {
    device->SetRenderTarget(t, nullptr);
  }
}

TEST_F(FloatRoutines, ColoursAreTakenWhereTheTargetWouldConvertTheFloatsToThem) {
  const struct {
    D3DFORMAT format;
    float taken;  // c1.x: whether the routine writes the colours offered
    bool blended;
    bool alphaTested;
    bool words;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 1, false, false, true}, {D3DFMT_X8R8G8B8, 1, false, false, true},
      {D3DFMT_A8R8G8B8, 1, true, false, true},  {D3DFMT_A8R8G8B8, 0, false, false, false},
      {D3DFMT_A8R8G8B8, 1, false, true, false}, {D3DFMT_A32B32G32R32F, 1, false, false, false},
  };
  const float constants[2][4] = {{0.25f, 0.5f, 1, 1}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    makeTarget(8, 2, c.format, 0);
    float taken[4] = {c.taken, 0, 0, 0};
    device->SetPixelShaderConstantF(0, constants[0], 1);
    device->SetPixelShaderConstantF(1, taken, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blended);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTested);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    useRoutine("TestC0OrMarker");
    fullQuad(8, 2);
    if (c.format == D3DFMT_A32B32G32R32F) {
      EXPECT_EQ(floatsAt(target, 5, 1), (Rgba{0.25f, 0.5f, 1, 1}));
    } else {
      EXPECT_EQ(picture().at(5, 1), c.words ? kMarkerWord : 0xFF4080FFu)
          << c.format << " blended " << c.blended << " alpha tested " << c.alphaTested;
    }
  }
}

TEST_F(FloatRoutines, AnL16TargetReadsBackAllSixteenBits) {
  makeTarget(2, 1, D3DFMT_L16, 0);
  const float outputs[4][4] = {{0.25f + 3.0f / 65535, 0, 0, 1}};
  device->SetPixelShaderConstantF(0, outputs[0], 4);
  useRoutine("TestConstantsToOutputs");
  fullQuad(2, 1);
  const std::vector<std::uint8_t> bytes = readTarget(target);
  std::uint16_t luminance = 0;
  std::memcpy(&luminance, bytes.data() + 2, 2);
  EXPECT_EQ(luminance, 16384 + 3) << "0.25 of 65535, rounded, and three steps more";
}

// The constants are not part of the states a pipeline keeps from draw to
// draw: the prepare step runs for every draw, and every band of a draw
// large enough to be split reads its value.
TEST_F(FloatRoutines, ThePrepareStepReadsTheConstantsOfEveryDraw) {
  makeTarget(512, 256, D3DFMT_A32B32G32R32F, 0);
  useRoutine("TestPreparedSum");
  const float first[2][4] = {{0.25f, 1, -2, 0.5f}, {0.5f, 2, 1, 0.25f}};
  device->SetPixelShaderConstantF(0, first[0], 2);
  fullQuad(512, 256);
  EXPECT_EQ(floatsAt(target, 3, 2), (Rgba{0.75f, 3, -1, 0.75f}));
  EXPECT_EQ(floatsAt(target, 500, 250), (Rgba{0.75f, 3, -1, 0.75f}));
  const float second[4] = {4, 0, 0, 0.25f};
  device->SetPixelShaderConstantF(1, second, 1);
  fullQuad(512, 256);
  EXPECT_EQ(floatsAt(target, 3, 2), (Rgba{4.25f, 1, -2, 0.75f})) << "c1 changed alone";
  EXPECT_EQ(floatsAt(target, 500, 250), (Rgba{4.25f, 1, -2, 0.75f}));
}

TEST_F(FloatRoutines, FloatTexturesSampleAsTheFloatsTheyHold) {
  makeTarget(4, 1, D3DFMT_A32B32G32R32F, 0);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  useRoutine("TestCopySampler0");
  const std::vector<Rgba> texels = {
      {3.25f, -2, 0.5f, 4}, {-0.125f, 10, 0.75f, 1}, {65504, 0, 1, 0.5f}, {1e-3f, 7, 2, 0}};
  const struct {
    D3DFORMAT format;
    int channels;  // the others read as 1
  } cases[] = {
      {D3DFMT_R32F, 1},
      {D3DFMT_G16R16F, 2},
      {D3DFMT_A16B16G16R16F, 4},
      {D3DFMT_A32B32G32R32F, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    device->SetTexture(0, floatTexture(c.format, 4, 1, texels));
    fullQuad(4, 1);
    for (int x = 0; x < 4; ++x) {
      Rgba expected{1, 1, 1, 1};
      for (int k = 0; k < c.channels; ++k) {
        const float v = texels[static_cast<std::size_t>(x)][static_cast<std::size_t>(k)];
        expected[static_cast<std::size_t>(k)] =
            c.format == D3DFMT_R32F || c.format == D3DFMT_A32B32G32R32F
                ? v
                : halfToFloat(floatToHalf(v));
      }
      EXPECT_EQ(floatsAt(target, x, 0), expected) << "texel " << x;
    }
  }

  // Sixteen-bit luminance keeps its sixteen bits; linear filtering
  // between texels is done in floats.
  device->SetTexture(
      0, floatTexture(D3DFMT_L16, 4, 1,
                      {{0, 0, 0, 0}, {1.0f / 65535, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
  fullQuad(4, 1);
  const Rgba least = floatsAt(target, 1, 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(least[static_cast<std::size_t>(c)], 1.0f / 65535);
  }
  EXPECT_EQ(least[3], 1.0f);
  device->SetTexture(0, floatTexture(D3DFMT_R32F, 2, 1, {{0, 0, 0, 0}, {10, 0, 0, 0}}));
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  fullQuad(4, 1);
  // Pixel centres at u = 1/8 .. 7/8 of two texels: 0, 2.5, 7.5, 10.
  EXPECT_EQ(floatsAt(target, 1, 0)[0], 2.5f);
  EXPECT_EQ(floatsAt(target, 2, 0)[0], 7.5f);
}

TEST_F(FloatRoutines, AutomaticLevelsOfFloatTexturesAreMeansInFloats) {
  makeTarget(1, 1, D3DFMT_A32B32G32R32F, 0);
  IDirect3DTexture9* shadow =
      floatTexture(D3DFMT_R32F, 2, 2, {{1, 0, 0, 0}, {2.5f, 0, 0, 0}, {3, 0, 0, 0}, {-10, 0, 0, 0}},
                   D3DUSAGE_AUTOGENMIPMAP, D3DPOOL_MANAGED);
  device->SetTexture(0, shadow);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  useRoutine("TestSampleAtLevel");
  const struct {
    float lod;
    float expected;
  } cases[] = {{0.0f, 1.0f}, {1.0f, -0.875f}, {5.0f, -0.875f}};
  for (const auto& c : cases) {
    const float lod[4] = {c.lod, 0, 0, 0};
    device->SetPixelShaderConstantF(0, lod, 1);
    fullQuad(1, 1);
    EXPECT_EQ(floatsAt(target, 0, 0), (Rgba{c.expected, 1, 1, 1})) << "level of detail " << c.lod;
  }
}

// A float cube of 2 x 2 texels a face, bound to sampler 0, whose texel
// (x, y) of face f holds (f, x, y, 1), sampled by TestCubeByConstants.
void FloatRoutines::useFaceCube() {
  makeTarget(8, 1, D3DFMT_A32B32G32R32F, 0);
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(
      device->CreateCubeTexture(2, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, &cube, nullptr),
      D3D_OK);
  own(cube);
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        const Rgba texel{static_cast<float>(face), static_cast<float>(x), static_cast<float>(y), 1};
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + 16 * x,
                    texel.data(), 16);
      }
    }
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  device->SetTexture(0, cube);
  useRoutine("TestCubeByConstants");
}

TEST_F(FloatRoutines, CubeTexturesAreSampledByDirection) {
  useFaceCube();
  const struct {
    Rgba direction;
    Rgba texel;  // face, column, row
  } cases[] = {
      {{1, 0.5f, 0.5f, 0}, {0, 0, 0, 1}},    // +X: u from -z, v from -y
      {{-1, -0.5f, 0.5f, 0}, {1, 1, 1, 1}},  // -X: u from z
      {{0.5f, 1, 0.5f, 0}, {2, 1, 1, 1}},    // +Y: u from x, v from z
      {{0.5f, -1, 0.5f, 0}, {3, 1, 0, 1}},   // -Y: v from -z
      {{0.5f, 0.5f, 1, 0}, {4, 1, 0, 1}},    // +Z: u from x, v from -y
      {{0.5f, -0.5f, -2, 0}, {5, 0, 1, 1}},  // -Z: u from -x
  };
  for (const auto& c : cases) {
    const Rgba other{0, 0, 1, 0};
    const float constants[2][4] = {{c.direction[0], c.direction[1], c.direction[2], 0},
                                   {other[0], other[1], other[2], 0}};
    device->SetPixelShaderConstantF(0, constants[0], 2);
    fullQuad(8, 1);
    EXPECT_EQ(floatsAt(target, 1, 0), c.texel)
        << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
  }
}

// Directions on a face's edges and corners read the texels at its border,
// never beyond; a zero direction looks at the middle of +X, one that is no
// number at the first texel of -Z.
TEST_F(FloatRoutines, CubeDirectionsAtEdgesStayOnTheirFace) {
  useFaceCube();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Rgba direction;
    Rgba texel;  // face, column, row
  } cases[] = {
      {{1, 1, 1, 0}, {0, 0, 0, 1}},    // +X's corner at u = v = 0
      {{1, -1, -1, 0}, {0, 1, 1, 1}},  // and at u = v = 1: the last texel
      {{-1, 1, -1, 0}, {1, 0, 0, 1}},  // -X's corner at u = v = 0
      {{0, -1, 1, 0}, {3, 1, 0, 1}},   // -Y's edge at v = 0
      {{0, 0, 0, 0}, {0, 1, 1, 1}},    // no direction: the middle of +X
      {{nan, nan, nan, 0}, {5, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    const float constants[2][4] = {{c.direction[0], c.direction[1], c.direction[2], 0},
                                   {0, 0, 1, 0}};
    device->SetPixelShaderConstantF(0, constants[0], 2);
    fullQuad(8, 1);
    EXPECT_EQ(floatsAt(target, 1, 0), c.texel)
        << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
  }
}

TEST_F(FloatRoutines, TheVertexPartFetchesTexelsWrappingAround) {
  makeTarget(4, 1, D3DFMT_A32B32G32R32F, 0);
  // The height map of a terrain: one float4 per texel, wrapped.
  IDirect3DTexture9* heights =
      floatTexture(D3DFMT_A32B32G32R32F, 2, 2,
                   {{1.5f, 0, 0, 1}, {2.5f, 0, 0, 1}, {3.5f, 0, 0, 1}, {-4, 0, 0, 1}},
                   D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT);
  ASSERT_EQ(device->SetTexture(D3DVERTEXTEXTURESAMPLER0, heights), D3D_OK);
  useRoutine("TestFetchAtUv");
  // Each pixel one quad whose corners all fetch at one coordinate.
  const float coordinates[4][2] = {
      {0.25f, 0.25f}, {1.75f, 0.25f}, {0.25f, -0.25f}, {-1.25f, 2.75f}};
  for (int x = 0; x < 4; ++x) {
    const float u = coordinates[x][0];
    const float v = coordinates[x][1];
    drawQuad(x - 0.5f, -0.5f, x + 0.5f, 0.5f, 0xFFFFFFFF, u, v, u, v);
  }
  EXPECT_EQ(floatsAt(target, 0, 0)[0], 1.5f);
  EXPECT_EQ(floatsAt(target, 1, 0)[0], 2.5f) << "u wraps";
  EXPECT_EQ(floatsAt(target, 2, 0)[0], 3.5f) << "v wraps below 0";
  EXPECT_EQ(floatsAt(target, 3, 0)[0], -4.0f);
  device->SetTexture(D3DVERTEXTEXTURESAMPLER0, nullptr);
}

// A position-free routine's pixels gathered over the rows of a triangle
// come out as those of a routine shaded row by row: the same pixels
// dropped, the same depth kept, both targets written in each row's place.
// The triangles, in perspective, overlap at several depths; some are a
// few pixels, some wider than a chunk, some thin and slanted.
TEST_F(FloatRoutines, RowsGatheredForShadingKeepEveryPixelInPlace) {
  makeTarget(256, 192);
  IDirect3DSurface9* coordinates = makeSurface(D3DFMT_A32B32G32R32F, 256, 192);
  device->SetTexture(
      0, makeTexture(8, 8, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 5 + y * 3) % 7 < 4 ? 0xFF000000u : 0x40000000u) |
               static_cast<std::uint32_t>(x * 0x1F0000 + y * 0x1F00 + 0x80);
      }));
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  const auto frame = [&](const char* routine) {
    useRoutine(routine);
    device->SetRenderTarget(1, coordinates);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    std::vector<ScreenVertex> triangles;
    for (int k = 0; k < 40; ++k) {
      const float x = static_cast<float>((k * 53) % 230);
      const float y = static_cast<float>((k * 29) % 170);
      const float size = static_cast<float>(2 + (k * 7) % 23) * (k % 9 == 0 ? 10.0f : 1.0f);
      const float z = 0.05f + 0.02f * static_cast<float>((k * 11) % 40);
      triangles.insert(triangles.end(),
                       {{x, y, z, 1.0f, 0xFFFFFFFF, 0, 0},
                        {x + size, y + 0.3f * size, 0.9f - z, 0.4f, 0xFFFFFFFF, 3, 0.5f},
                        {x + 0.2f * size, y + size, z, 0.7f, 0xFFFFFFFF, 0.5f, 3}});
    }
    drawTriangles(D3DPT_TRIANGLELIST, triangles);
    device->SetRenderTarget(1, nullptr);
    return std::pair(picture(), readTarget(coordinates));
  };
  const auto rowByRow = frame("TestDiscardRowByRow");
  const auto gathered = frame("TestDiscardGathered");
  EXPECT_EQ(gathered.first.pixels, rowByRow.first.pixels);
  EXPECT_EQ(gathered.second, rowByRow.second);
  const std::set<std::uint32_t> shown(rowByRow.first.pixels.begin(), rowByRow.first.pixels.end());
  EXPECT_GT(shown.size(), 8u) << "texels drawn over the background";
}

// Triangles at most sixteen columns wide, whose rows are depth tested
// eight columns at a time when gathered: each comes out as drawn row by
// row, with its depths tested early and written after the discards, or
// (nothing discarded) tested and written before shading.
TEST_F(FloatRoutines, NarrowTrianglesGatheredMatchRowByRow) {
  makeTarget(256, 64);
  IDirect3DSurface9* coordinates = makeSurface(D3DFMT_A32B32G32R32F, 256, 64);
  device->SetTexture(
      0, makeTexture(8, 8, [](int x, int y) {
        return static_cast<std::uint32_t>((x + 2 * y) % 5 < 3 ? 0xFF000000u : 0x20000000u) |
               static_cast<std::uint32_t>(x * 0x1F0000 + y * 0x1F00 + 0x80);
      }));
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  struct Corner {
    float x, y;
  };
  const std::array<Corner, 3> shapes[] = {
      {{{10, 10}, {14, 10}, {10, 18}}},                  // edges through pixel centres
      {{{20, 4}, {21, 4}, {26, 40}}},                    // a sliver
      {{{30.5f, 5.25f}, {31, 5.25f}, {34.75f, 30.5f}}},  // a sliver between centres
      {{{40, 10}, {47, 10}, {47, 20}}},                  // a quad's two halves: each
      {{{40, 10}, {47, 20}, {40, 20}}},                  // pixel of the diagonal once
      {{{50, 30}, {57.9f, 30}, {50, 45}}},               // eight columns
      {{{60, 30}, {68.5f, 31}, {61, 45}}},               // nine: two registers
      {{{90, 40}, {105.9f, 41}, {92, 60}}},              // sixteen
      {{{110, 40}, {126.5f, 40}, {111, 60}}},            // seventeen: the rows' path
      {{{130, 5}, {131, 5}, {145, 25}}},                 // rows in the second register alone
      {{{70, 50}, {77, 50.4f}, {73, 50.6f}}},            // one row
      {{{249.5f, 20}, {255.75f, 22}, {252, 40}}},        // at the target's last column
      {{{80.5f, 0.5f}, {80.5f, 9.5f}, {87.5f, 9.5f}}},   // edges on pixel edges
  };
  const auto frame = [&](const char* routine) {
    useRoutine(routine);
    device->SetRenderTarget(1, coordinates);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    std::vector<ScreenVertex> triangles;
    // Each shape, then again shifted and crossing it in depth.
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& shape : shapes) {
        for (int k = 0; k < 3; ++k) {
          const Corner& c = shape[static_cast<std::size_t>(k)];
          const auto z = pass == 0 ? 0.5f : 0.3f + 0.2f * static_cast<float>(k);
          triangles.push_back({c.x + static_cast<float>(pass), c.y + static_cast<float>(pass), z,
                               1.0f - 0.25f * static_cast<float>(k), 0xFFFFFFFF,
                               0.45f * static_cast<float>(k), 0.9f - 0.4f * static_cast<float>(k)});
        }
      }
    }
    drawTriangles(D3DPT_TRIANGLELIST, triangles);
    device->SetRenderTarget(1, nullptr);
    return std::pair(picture(), readTarget(coordinates));
  };
  for (const bool discards : {true, false}) {
    const auto rowByRow = frame(discards ? "TestDiscardRowByRow" : "TestTexelRowByRow");
    const auto gathered = frame(discards ? "TestDiscardGathered" : "TestTexelGathered");
    EXPECT_EQ(gathered.first.pixels, rowByRow.first.pixels) << "discards " << discards;
    EXPECT_EQ(gathered.second, rowByRow.second) << "discards " << discards;
    const auto drawn = std::count_if(rowByRow.first.pixels.begin(), rowByRow.first.pixels.end(),
                                     [](std::uint32_t p) { return p != 0xFF202020u; });
    EXPECT_GT(drawn, 300) << "discards " << discards;
  }
}

// Two samplers at the same coordinates under perspective: each chooses
// the levels of its own texture, the second as it does alone.
TEST_F(FloatRoutines, SamplersAtTheSameCoordinatesChooseTheirOwnLevels) {
  makeTarget(64, 64, D3DFMT_A32B32G32R32F, 0);
  const auto texel = [](int x, int y) {
    const auto u = static_cast<std::uint32_t>(x);
    const auto v = static_cast<std::uint32_t>(y);
    return 0xFF000000u | ((u * 0x3B0000u + v * 0x2900u + u * v) & 0xFFFFFFu);
  };
  IDirect3DTexture9* large = makeTexture(64, 64, texel, D3DFMT_A8R8G8B8, 0, 0);
  IDirect3DTexture9* small = makeTexture(16, 16, texel, D3DFMT_A8R8G8B8, 0, 0);
  for (DWORD s = 0; s < 2; ++s) {
    device->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  }
  const auto frame = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // A floor running away from the viewer, repeating the texture.
    const ScreenVertex corners[4] = {{20.0f, -0.5f, 0, 0.05f, 0xFFFFFFFF, 0, 0},
                                     {44.0f, -0.5f, 0, 0.05f, 0xFFFFFFFF, 6, 0},
                                     {-0.5f, 63.5f, 0, 1, 0xFFFFFFFF, 0, 6},
                                     {63.5f, 63.5f, 0, 1, 0xFFFFFFFF, 6, 6}};
    drawTriangles(D3DPT_TRIANGLELIST,
                  {corners[0], corners[1], corners[2], corners[1], corners[3], corners[2]});
    return readTarget(target);
  };
  device->SetTexture(0, large);
  device->SetTexture(1, small);
  useRoutine("TestCopySampler1After0");
  const auto second = frame();
  device->SetTexture(0, small);
  useRoutine("TestCopySampler0");
  const auto alone = frame();
  EXPECT_EQ(second, alone);
  // The floor reaches from magnified texels into the small levels.
  std::set<float> levels;
  for (int y = 0; y < 64; y += 4) {
    levels.insert(floatsAt(target, 32, y)[0]);
  }
  EXPECT_GT(levels.size(), 4u);
}

// Large draws are spread over threads; float shading gives the same
// floats however many there are.
TEST_F(FloatRoutines, FloatPixelsDoNotDependOnThreads) {
  makeTarget(256, 192, D3DFMT_A16B16G16R16F, 0);
  std::vector<Rgba> texels;
  for (int i = 0; i < 64; ++i) {
    texels.push_back({static_cast<float>(i % 7) * 1.75f, static_cast<float>(i % 5) - 2.0f,
                      static_cast<float>(i) / 64, 1});
  }
  device->SetTexture(0, floatTexture(D3DFMT_A32B32G32R32F, 8, 8, texels));
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  useRoutine("TestCopySampler0");
  const auto frame = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    // A sheared quad over the whole target, repeating the texture.
    const ScreenVertex corners[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                     {255.5f, -0.5f, 0, 1, 0xFFFFFFFF, 3, 0.5f},
                                     {30.0f, 191.5f, 0, 1, 0xFFFFFFFF, -0.5f, 2},
                                     {255.5f, 191.5f, 0, 1, 0xFFFFFFFF, 3, 2.5f}};
    drawTriangles(D3DPT_TRIANGLELIST,
                  {corners[0], corners[1], corners[2], corners[1], corners[3], corners[2]});
    return readTarget(target);
  };
  const auto [one, four] = testing_support::onOneAndFourThreads(frame);
  EXPECT_EQ(one, four);
}

TEST(FloatRoutineRegistry, FloatRoutinesDeclareOutputsAndSamplersThatExist) {
  const ShadingRoutine good = floatRoutine("TestFloatRegistryGood", 2, constantsToOutputs);
  const struct {
    const char* name;
    int outputs;
    std::uint32_t samplers;
    std::uint32_t vertexSamplers;
    bool withPixel;
  } refused[] = {
      {"TestNoOutputs", 0, 0, 0, false},          {"TestFiveOutputs", 5, 0, 0, false},
      {"TestSampler16", 1, 0x10000, 0, false},    {"TestVertexSampler4", 1, 0, 0x10, false},
      {"TestOutputsWithoutShade", 1, 0, 0, true},
  };
  for (const auto& r : refused) {
    ShadingRoutine routine = good;
    routine.name = r.name;
    routine.outputs = r.outputs;
    routine.samplers = r.samplers;
    routine.vertexSamplers = r.vertexSamplers;
    if (r.withPixel) {
      routine.shade = nullptr;
      routine.pixel = [](const RoutinePixels&, std::uint32_t*, std::uint8_t*) {};
    }
    EXPECT_FALSE(registerShadingRoutine(routine)) << r.name;
  }
  EXPECT_TRUE(registerShadingRoutine(good) || findShadingRoutine(good.name));
}

}  // namespace
}  // namespace d3d9_test
