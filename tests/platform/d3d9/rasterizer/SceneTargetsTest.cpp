// A small frame the way the 3D side draws one: instanced quads whose
// colours the vertex part fetches from a float texture, shaded in floats
// into four targets at once (a half-float colour, two-channel float,
// sixteen-bit luminance and 32-bit float), tinted by a cube texture
// sampled by direction; then a full-screen pass resolves the four into
// the 8-bit picture, which StretchRect copies and GetRenderTargetData
// reads back. Every resource lives in the default pool, so the frame also
// shows that losses and resets leave nothing behind and change no pixel.

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <tests/platform/d3d9/RasterFixture.h>
#include <tests/support/ResetRounds.h>

namespace d3d9_test {
namespace {

using namespace platform::d3d9;

// Draws four instanced quads into four float and sixteen-bit targets, resolves them into an 8-bit
// picture and compares that picture. SetUp registers the two routines that act as shaders; make()
// creates a Frame, draw() runs both passes and returns the pixels, and unbind() and release() let
// everything go. They run in that order, because the device still has the picture bound as its
// target when draw() returns. One test compares the result with a golden picture; the other
// repeats the cycle across device losses and resets, counting live resources.
constexpr int kWidth = 48;
constexpr int kHeight = 32;
constexpr int kInstances = 4;
// Resources the frame makes: four target textures, the cube, the colour
// table, three buffers, the picture and its copy, the depth buffer.
constexpr std::size_t kFrameResources = 12;

// Copied into the vertex buffer as raw bytes with sizeof as the stride, so the layout must stay
// that of the FLOAT2 position element in make().
struct Corner {
  float x, y;
};
// One element of stream 1, read whole as the FLOAT4 of texture coordinate set 1; instanceVertex
// depends on the order of the fields.
struct Instance {
  float x, y, scale, colour;  // the colour is a u into the colour table
};

// Instanced quads: corner times scale plus offset, in clip space; the
// vertex part passes the fetched colour, the corner and the instance.
void instanceVertex(const RoutineVertex& in, const std::array<float, 4>*, float* position,
                    float* out) {
  const float* corner = in.position;
  const float* instance = in.texcoord[1];
  position[0] = instance[0] + corner[0] * instance[2];
  position[1] = instance[1] + corner[1] * instance[2];
  position[2] = 0.5f;
  position[3] = 1.0f;
  // The fetch goes first: slots 0 to 2 keep the colour, while slot 3 is then set to the corner's
  // x, whatever the fetch left there.
  in.fetch(0, instance[3], 0.5f, 0.0f, out);
  out[3] = corner[0];
  out[4] = corner[1];
  out[5] = static_cast<float>(in.instance);
}

// Writes all four targets for a run of at most 128 pixels, the size of the tint buffer. Varyings 0
// to 2 are the table colour, 3 and 4 the corner, 5 the instance number.
void instanceShade(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const int n = pixels.count();
  float tint[4 * 128];
  // The direction is (corner x, corner y, instance). Instance 0 has z = 0, so x or y picks among
  // the four side faces; for instances 1 to 3, z is at least as large as the other two and leads
  // to the +Z face.
  pixels.sampleCube(0, n, pixels.varying(3), pixels.varying(4), pixels.varying(5), 0.0f, tint);
  for (int i = 0; i < n; ++i) {
    const float cx = pixels.varying(3)[i];
    const float cy = pixels.varying(4)[i];
    // 1 at the quad's centre, 0.5 at the middle of an edge and 0 at a corner, where cx * cx + cy *
    // cy is 2.
    const float falloff = 1.0f - (cx * cx + cy * cy) * 0.5f;
    for (int c = 0; c < 3; ++c) {
      out[0][4 * i + c] = pixels.varying(c)[i] * tint[4 * i + c] * falloff;
    }
    out[0][4 * i + 3] = 1.0f;
    // Values for targets 1 to 3. The corner needs signed channels; the instance over 4 gives 0,
    // 0.25, 0.5 or 0.75, within the 0 to 1 that L16 can hold; the last runs from -3 at the centre
    // to 0 at the corners, which R32F keeps unclamped.
    const float others[3][4] = {
        {cx, cy, 0, 1}, {pixels.varying(5)[i] / kInstances, 0, 0, 1}, {-3.0f * falloff, 0, 0, 1}};
    for (std::size_t t = 1; t < 4; ++t) {
      std::memcpy(out[t] + 4 * i, others[t - 1], sizeof others[0]);
    }
  }
}

// Screen quad: positions as given, texture coordinates on.
void resolveVertex(const RoutineVertex& in, const std::array<float, 4>*, float*, float* out) {
  // The position argument goes unused: the routine is registered with FixedFunction positions, so
  // only the two varyings are written here.
  out[0] = in.texcoord[0][0];
  out[1] = in.texcoord[0][1];
}

// Tone-mapped colour, the corner position in the blue, luminance and
// the float target's negative value as a darkening.
void resolveShade(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const int n = pixels.count();
  // Each buffer holds 128 pixels of four floats, so a run must not be longer. The sampler numbers
  // follow the order of the targets; depth is the fourth colour target, not the depth buffer.
  float hdr[4 * 128], corner[4 * 128], luminance[4 * 128], depth[4 * 128];
  pixels.sampleFloats(0, 0, 0, n, hdr);
  pixels.sampleFloats(1, 0, 0, n, corner);
  pixels.sampleFloats(2, 0, 0, n, luminance);
  pixels.sampleFloats(3, 0, 0, n, depth);
  for (int i = 0; i < n; ++i) {
    // A value of -3 gives 1 / 1.75, about 0.57, and the cleared 0 gives 1, so quads are darkest at
    // their centres. As the values are never above 0, the divisor stays at 1 or more.
    const float shade = 1.0f / (1.0f - 0.25f * depth[4 * i]);
    out[0][4 * i + 0] = hdr[4 * i] / (1.0f + hdr[4 * i]) * shade;
    out[0][4 * i + 1] = hdr[4 * i + 1] / (1.0f + hdr[4 * i + 1]) * shade;
    // The corner's x, from -1 to 1, becomes 0 to 0.5, and the luminance adds up to 0.375, so the
    // sum stays below 1. Where no quad was drawn both are 0 and the blue is 0.25.
    out[0][4 * i + 2] = 0.5f * (corner[4 * i] + 1.0f) * 0.5f + luminance[4 * i] * 0.5f;
    out[0][4 * i + 3] = 1.0f;
  }
}

// Fills in what both routines need; the sampler masks keep their defaults until the caller sets
// them.
ShadingRoutine routine(const char* name, RoutinePositions positions, int varyings,
                       void (*vertex)(const RoutineVertex&, const std::array<float, 4>*, float*,
                                      float*),
                       int outputs,
                       void (*shade)(const RoutinePixels&, const RoutineOutputs&, std::uint8_t*)) {
  ShadingRoutine r;
  r.name = name;
  r.positions = positions;
  r.varyings = varyings;
  r.vertex = vertex;
  r.outputs = outputs;
  r.shade = shade;
  return r;
}

void fillCorners(IDirect3DVertexBuffer9* buffer, const std::vector<Corner>& corners) {
  // The ASSERT returns from this helper only, not from the caller. A lock of offset 0 and size 0
  // covers the whole buffer.
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
  std::memcpy(data, corners.data(), corners.size() * sizeof(Corner));
  buffer->Unlock();
}

class SceneTargets : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    ShadingRoutine instances =
        routine("TestSceneInstances", RoutinePositions::Clip, 6, instanceVertex, 4, instanceShade);
    // One bit for each sampler: the cube on pixel sampler 0 and the colour table on vertex sampler
    // 0. The resolve pass below sets four bits, 0xF, for its four textures.
    instances.samplers = 1;
    instances.vertexSamplers = 1;
    ShadingRoutine resolve = routine("TestSceneResolve", RoutinePositions::FixedFunction, 2,
                                     resolveVertex, 1, resolveShade);
    resolve.samplers = 0xF;
    for (const ShadingRoutine* r : {&instances, &resolve}) {
      // SetUp runs for each test, so the name may be registered already; a refused registration is
      // accepted as long as the routine can be found.
      ASSERT_TRUE(registerShadingRoutine(*r) || findShadingRoutine(r->name));
    }
    instancesShader = pixelShader("TestSceneInstances");
    resolveShader = pixelShader("TestSceneResolve");
  }

  IDirect3DPixelShader9* pixelShader(const char* name) {
    IDirect3DPixelShader9* ps = nullptr;
    // The tokens carry the routine's name, so the routine is registered before its shader is
    // created. The temporary holding them lives until the call returns.
    EXPECT_EQ(device->CreatePixelShader(routineShaderTokens(kPixelShaderKind, name).data(), &ps),
              D3D_OK);
    return own(ps);
  }

  // Everything the frame draws with, in the default pool.
  struct Frame {
    // Plain owning pointers without a destructor: make() fills them, and release() must be called
    // to give the references back.
    std::array<IDirect3DTexture9*, 4> targets{};
    IDirect3DCubeTexture9* cube = nullptr;
    IDirect3DTexture9* colours = nullptr;
    IDirect3DVertexBuffer9* corners = nullptr;
    IDirect3DVertexBuffer9* instances = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DSurface9* picture = nullptr;  // the resolved frame
    IDirect3DSurface9* copy = nullptr;     // StretchRect's copy of it
    IDirect3DSurface9* depth = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
  };

  void make(Frame& f) {
    // The order ties together the outputs of instanceShade, the render target indices and the
    // samplers of resolveShade; change all of them together.
    const D3DFORMAT formats[4] = {D3DFMT_A16B16G16R16F, D3DFMT_G16R16F, D3DFMT_L16, D3DFMT_R32F};
    for (std::size_t t = 0; t < 4; ++t) {
      ASSERT_EQ(device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, formats[t],
                                      D3DPOOL_DEFAULT, &f.targets[t], nullptr),
                D3D_OK);
    }
    ASSERT_EQ(device->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &f.cube, nullptr),
              D3D_OK);
    // Each face a colour of its own, filled as the device fills targets.
    const D3DCOLOR faces[6] = {0xFFFF8080, 0xFF80FF80, 0xFF8080FF,
                               0xFFFFFF80, 0xFF80FFFF, 0xFFFFFFFF};
    for (UINT face = 0; face < 6; ++face) {
      IDirect3DSurface9* surface = nullptr;
      ASSERT_EQ(f.cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface),
                D3D_OK);
      ASSERT_EQ(device->ColorFill(surface, nullptr, faces[face]), D3D_OK);
      // GetCubeMapSurface added a reference; kept, it would hold the cube alive after release().
      surface->Release();
    }
    // A default-pool texture can be locked only if it is dynamic. It has a single row, so the copy
    // below need not look at the pitch.
    ASSERT_EQ(device->CreateTexture(4, 1, 1, D3DUSAGE_DYNAMIC, D3DFMT_A32B32G32R32F,
                                    D3DPOOL_DEFAULT, &f.colours, nullptr),
              D3D_OK);
    // Channels above 1 show that the range survives: 4 reaches the resolve as a float and is
    // mapped to 4 / 5 = 0.8 before shading.
    const float colours[4][4] = {
        {4, 0.5f, 0.25f, 1}, {0.25f, 3, 0.5f, 1}, {0.5f, 0.5f, 8, 1}, {2, 2, 0.1f, 1}};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(f.colours->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(locked.pBits, colours, sizeof colours);
    f.colours->UnlockRect(0);

    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(Corner), D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                         &f.corners, nullptr),
              D3D_OK);
    fillCorners(f.corners, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}});
    ASSERT_EQ(device->CreateVertexBuffer(kInstances * sizeof(Instance),
                                         D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                         &f.instances, nullptr),
              D3D_OK);
    // The colour coordinates are texel centres of the four-texel table, such as (0 + 0.5) / 4 =
    // 0.125. The quads don't overlap: the first spans -0.9 to -0.1 in x and 0.1 to 0.9 in y, so
    // drawing order doesn't matter.
    const Instance placed[kInstances] = {{-0.5f, 0.5f, 0.4f, 0.125f},
                                         {0.5f, 0.5f, 0.3f, 0.375f},
                                         {-0.4f, -0.4f, 0.45f, 0.625f},
                                         {0.45f, -0.5f, 0.35f, 0.875f}};
    void* data = nullptr;
    ASSERT_EQ(f.instances->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, placed, sizeof placed);
    f.instances->Unlock();
    ASSERT_EQ(device->CreateIndexBuffer(6 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT,
                                        &f.indices, nullptr),
              D3D_OK);
    // Two triangles sharing the edge between corners 1 and 2, both wound the same way.
    const std::uint32_t quad[6] = {0, 1, 2, 1, 3, 2};
    ASSERT_EQ(f.indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, quad, sizeof quad);
    f.indices->Unlock();
    // Same size and format for both, so that StretchRect copies pixel for pixel without scaling or
    // conversion.
    for (IDirect3DSurface9** s : {&f.picture, &f.copy}) {
      ASSERT_EQ(device->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                           FALSE, s, nullptr),
                D3D_OK);
    }
    ASSERT_EQ(device->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE,
                                                0, FALSE, &f.depth, nullptr),
              D3D_OK);
    // Stream 0 advances per vertex and stream 1 per instance. Usage index 1 is what instanceVertex
    // reads as texcoord[1].
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END()};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &f.declaration), D3D_OK);
  }

  // Needs a frame that make() completed, since no pointer is checked for null, and one the device
  // no longer has bound, or its references would keep resources alive. Clearing the struct at the
  // end makes it ready for the next make().
  void release(Frame& f) {
    for (IDirect3DTexture9* t : f.targets) {
      t->Release();
    }
    for (IUnknown* u :
         std::initializer_list<IUnknown*>{f.cube, f.colours, f.corners, f.instances, f.indices,
                                          f.picture, f.copy, f.depth, f.declaration}) {
      u->Release();
    }
    f = Frame{};
  }

  void bindTargets(const Frame& f) {
    for (DWORD t = 0; t < 4; ++t) {
      IDirect3DSurface9* level = nullptr;
      ASSERT_EQ(f.targets[t]->GetSurfaceLevel(0, &level), D3D_OK);
      ASSERT_EQ(device->SetRenderTarget(t, level), D3D_OK);
      // The device holds its own reference to a bound target, so the one from GetSurfaceLevel is
      // dropped at once.
      level->Release();
    }
  }

  // Expects an open scene. It binds all the state it depends on, then unbinds everything but
  // render target 0, which is left to unbind().
  testing_support::Picture draw(const Frame& f) {
    bindTargets(f);
    device->SetDepthStencilSurface(f.depth);
    // Clears all four bound targets as well as the depth buffer; the zero colour channels are what
    // the resolve reads outside the quads.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // The quads are wound counter-clockwise on screen, which the default cull mode would discard.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, f.cube);
    device->SetTexture(D3DVERTEXTEXTURESAMPLER0, f.colours);
    device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetVertexDeclaration(f.declaration);
    device->SetStreamSource(0, f.corners, 0, sizeof(Corner));
    device->SetStreamSource(1, f.instances, 0, sizeof(Instance));
    // Repeats the indexed quad once for each instance, while stream 1 steps one element per
    // instance.
    device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | kInstances);
    device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
    device->SetIndices(f.indices);
    device->SetPixelShader(instancesShader);
    // The counts are those of one quad, 4 vertices and 2 triangles; the stream frequency turns
    // them into 8 triangles.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Stream frequencies persist on the device, so they go back to 1 before the full-screen quad
    // is drawn.
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);

    // Resolve: the four targets become textures of the full-screen pass.
    for (DWORD t = 1; t < 4; ++t) {
      device->SetRenderTarget(t, nullptr);
    }
    device->SetRenderTarget(0, f.picture);
    for (DWORD t = 0; t < 4; ++t) {
      device->SetTexture(t, f.targets[t]);
      device->SetSamplerState(t, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
    device->SetPixelShader(resolveShader);
    // Direct3D 9 has pixel centres at whole coordinates, so corners from -0.5 to 47.5 and 31.5
    // cover exactly the 48 x 32 pixels.
    drawQuad(-0.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, 0xFFFFFFFF);
    // Whatever stays bound keeps a device reference, and default-pool resources still alive make
    // Reset fail.
    for (DWORD t = 0; t < 4; ++t) {
      device->SetTexture(t, nullptr);
    }
    device->SetTexture(D3DVERTEXTEXTURESAMPLER0, nullptr);
    device->SetPixelShader(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetVertexDeclaration(nullptr);
    device->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(device->StretchRect(f.picture, nullptr, f.copy, nullptr, D3DTEXF_NONE), D3D_OK);
    // Reading the copy rather than the picture puts StretchRect under the comparison too.
    return picture(f.copy);
  }

  // After the frame: the program's targets are let go of again.
  void unbind() {
    // Render target 0 cannot be null, so the back buffer takes the picture's place; the reference
    // GetBackBuffer added is then returned.
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
  }

  IDirect3DPixelShader9* instancesShader = nullptr;
  IDirect3DPixelShader9* resolveShader = nullptr;
};

TEST_F(SceneTargets, InstancesShadedIntoFourFloatTargetsResolveToThePicture) {
  Frame f;
  make(f);
  const testing_support::Picture p = draw(f);
  unbind();
  release(f);
  // Sixteen-bit and float arithmetic may round differently by a step.
  EXPECT_TRUE(testing_support::matchesGolden(p, golden("scene_four_targets"), 1));
}

TEST_F(SceneTargets, AHundredLossesAndResetsLeaveNothingBehindAndTheSamePicture) {
  // Taken after SetUp and before make(), so the later counts measure only what the frame adds.
  const std::size_t baseline = liveResources(device);
  Frame f;
  make(f);
  EXPECT_EQ(liveResources(device), baseline + kFrameResources) << "the declaration is no resource";
  const testing_support::Picture first = draw(f);
  unbind();
  for (int round = 0; round < testing_support::kDeviceResetRounds; ++round) {
    SCOPED_TRACE(round);
    // The device is reset outside a scene; BeginScene below opens one again for the next draw.
    device->EndScene();
    ASSERT_TRUE(loseDevice(device));
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    ASSERT_TRUE(endDeviceLoss(device));
    D3DPRESENT_PARAMETERS pp = defaultParameters();
    // With the loss over, the live default-pool resources are what is left to refuse the reset;
    // the same call must succeed once release() has run.
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "the frame's resources are alive";
    release(f);
    // Checked before the reset, so a leaked resource is reported here rather than as a failed
    // Reset.
    ASSERT_EQ(liveResources(device), baseline);
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    make(f);
    // The shaders from SetUp are used again without being recreated, so they have to survive each
    // reset.
    const testing_support::Picture again = draw(f);
    unbind();
    // Exact equality, with no tolerance as in the golden comparison: the same device repeats the
    // same arithmetic.
    ASSERT_EQ(again.pixels, first.pixels);
  }
  release(f);
  EXPECT_EQ(liveResources(device), baseline);
}

}  // namespace
}  // namespace d3d9_test
