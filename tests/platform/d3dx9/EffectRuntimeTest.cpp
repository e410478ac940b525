// An effect at draw time: what a pass hands to the device (registers,
// samplers, states, the shading routine), what End gives back, typed
// access to values, pools of shared parameters and the device's loss.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <tests/platform/d3d9/D3D9Fixture.h>
#include <tests/platform/d3dx9/EffectTestSupport.h>

namespace {

using effect_test::takeText;

// Compiles small effects, runs their passes and reads the device back to see what arrived. The
// source here is built afresh for each test by the EffectRuntime fixture, whose helpers read
// registers, states, textures and the routine's name; tests with other needs compile a source of
// their own through make. A typical test sets parameters, calls Begin and BeginPass, checks the
// device, changes something, calls CommitChanges and checks again before EndPass and End. Setters
// alone change the effect's values, and the device sees them at BeginPass or CommitChanges. Later
// tests cover conversions, pools and device loss.
const char kRuntimeSource[] = R"(
float4x4 g_World;
float4 g_Tint : register(c10);
float4 g_PixelOnly;
float4 g_Unreached;
texture g_TexA;
texture g_TexB;
sampler sA = sampler_state { Texture = <g_TexA>; AddressU = Wrap; MinFilter = Point; };
sampler sB : register(s3) = sampler_state { Texture = <g_TexB>; MagFilter = Linear; };
bool g_Blend = false;
float4 VS(float4 p : POSITION) : POSITION { return mul(p, g_World) * g_Tint; }
float4 PS(float2 uv : TEXCOORD0) : COLOR { return (tex2D(sA, uv) + tex2D(sB, uv)) * g_PixelOnly; }
float4 Render3DAlpha(float2 uv : TEXCOORD0) : COLOR { return tex2D(sA, uv); }
technique Custom {
  pass P {
    VertexShader = compile vs_2_0 VS();
    PixelShader = compile ps_2_0 PS();
    AlphaBlendEnable = <g_Blend>;
    CullMode = None;
    MinFilter[2] = Linear;
  }
}
technique Render2D { pass { PixelShader = compile ps_2_0 PS(); } }
technique Fancy { pass { PixelShader = compile ps_2_0 Render3DAlpha(); } }
technique { pass { } }
)";

// Owns the effect compiled from kRuntimeSource and the textures made through texture(). Both need
// the device, so they come after makeDevice and go before the base class's TearDown.
class EffectRuntime : public d3d9_test::D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use effect without
    // checking it for null. TearDown still runs then, which is why it does check.
    ASSERT_EQ(make(kRuntimeSource, nullptr, &effect), D3D_OK);
  }
  void TearDown() override {
    for (IDirect3DTexture9* t : textures_) {
      t->Release();
    }
    if (effect) {
      effect->Release();
    }
    D3D9Test::TearDown();
  }

  // Compiles without macros, include object or flags and returns the result unjudged, so that
  // tests can expect failures too. The error text is taken out on every call and handed on if the
  // caller passed a string for it.
  HRESULT make(const std::string& source, ID3DXEffectPool* pool, ID3DXEffect** out,
               std::string* messages = nullptr) {
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()),
                                        nullptr, nullptr, 0, pool, out, &errors);
    const std::string text = takeText(errors);
    if (messages) {
      *messages = text;
    }
    return hr;
  }

  // Makes a 4x4 texture with one level. The fixture keeps the reference from CreateTexture and
  // gives it up in TearDown, so callers use the pointer without releasing it. The managed pool is
  // the default because such textures do not stand in the way of a Reset.
  IDirect3DTexture9* texture(D3DPOOL pool = D3DPOOL_MANAGED) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, pool, &t, nullptr), D3D_OK);
    textures_.push_back(t);
    return t;
  }

  // Reads one register of four floats back from the device; the array starts as zeros, the value
  // the tests expect of a register nobody wrote.
  std::array<float, 4> vertexConstant(UINT reg) {
    std::array<float, 4> c{};
    device->GetVertexShaderConstantF(reg, c.data(), 1);
    return c;
  }

  DWORD renderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
  }

  DWORD samplerState(DWORD sampler, D3DSAMPLERSTATETYPE state) {
    DWORD value = 0;
    device->GetSamplerState(sampler, state, &value);
    return value;
  }

  IDirect3DBaseTexture9* boundTexture(DWORD sampler) {
    IDirect3DBaseTexture9* t = nullptr;
    device->GetTexture(sampler, &t);
    if (t) {
      // GetTexture added a reference for the caller. Giving it back at once keeps the counts even,
      // and the pointer then serves for comparison while another owner keeps the texture alive.
      t->Release();  // the test's textures live on
    }
    return t;
  }

  // The routine the device's pixel shader runs; "" without one.
  std::string routine() {
    IDirect3DPixelShader9* shader = nullptr;
    device->GetPixelShader(&shader);
    if (!shader) {
      return "";
    }
    UINT size = 0;
    // The first call has no buffer and just learns the size in bytes; the second fills a vector of
    // that many DWORDs. The routine's name is then read out of those tokens.
    shader->GetFunction(nullptr, &size);
    std::vector<DWORD> tokens(size / sizeof(DWORD));
    shader->GetFunction(tokens.data(), &size);
    shader->Release();
    std::string name;
    platform::d3d9::routineNameOf(tokens, name);
    return name;
  }

  ID3DXEffect* effect = nullptr;

 private:
  // Holds one reference per texture, released in TearDown.
  std::vector<IDirect3DTexture9*> textures_;
};

// g_World reaches the vertex shader and takes the lowest free registers,
// g_Tint its own; sA takes sampler 0, sB its sampler 3. g_PixelOnly goes to
// the pixel shader's constants only; g_Unreached nowhere.
TEST_F(EffectRuntime, APassBindsWhatItsShadersReach) {
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 5, 6, 7);
  // The numbers differ between the parameters, so a value in the wrong register shows up as a
  // mismatch. g_Unreached is set as well, to prove that setting a value alone does not send it
  // anywhere.
  const D3DXVECTOR4 tint(0.5f, 0.25f, 1, 1), pixel(9, 8, 7, 6), unreached(3, 3, 3, 3);
  IDirect3DTexture9* a = texture();
  IDirect3DTexture9* b = texture();
  ASSERT_EQ(effect->SetMatrix("g_World", &world), D3D_OK);
  ASSERT_EQ(effect->SetVector("g_Tint", &tint), D3D_OK);
  ASSERT_EQ(effect->SetVector("g_PixelOnly", &pixel), D3D_OK);
  ASSERT_EQ(effect->SetVector("g_Unreached", &unreached), D3D_OK);
  ASSERT_EQ(effect->SetTexture("g_TexA", a), D3D_OK);
  ASSERT_EQ(effect->SetTexture("g_TexB", b), D3D_OK);
  ASSERT_EQ(effect->SetTechnique("Custom"), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 1u);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);

  // Register r is expected to hold row r of the matrix, so the translation 5, 6, 7 lies in c3.
  for (UINT r = 0; r < 4; ++r) {
    const std::array<float, 4> row = {world.m[r][0], world.m[r][1], world.m[r][2], world.m[r][3]};
    EXPECT_EQ(vertexConstant(r), row) << "row " << r;
  }
  EXPECT_EQ(vertexConstant(10), (std::array<float, 4>{0.5f, 0.25f, 1, 1}));
  // c4 is the first register after g_World. A parameter wrongly handed to the vertex shader would
  // probably land here, since free registers are given out from the lowest.
  EXPECT_EQ(vertexConstant(4), (std::array<float, 4>{}))
      << "nothing else reaches the vertex shader";
  std::array<float, 4> ps{};
  device->GetPixelShaderConstantF(0, ps.data(), 1);
  // g_PixelOnly names no register and is the one constant PS reads, so it takes c0 of the pixel
  // stage. That c0 is separate from the vertex stage's, where g_World lies.
  EXPECT_EQ(ps, (std::array<float, 4>{9, 8, 7, 6}));
  EXPECT_EQ(boundTexture(0), a);
  EXPECT_EQ(samplerState(0, D3DSAMP_ADDRESSU), DWORD{D3DTADDRESS_WRAP});
  EXPECT_EQ(samplerState(0, D3DSAMP_MINFILTER), DWORD{D3DTEXF_POINT});
  EXPECT_EQ(boundTexture(3), b);
  EXPECT_EQ(samplerState(3, D3DSAMP_MAGFILTER), DWORD{D3DTEXF_LINEAR});
  // This state comes from the pass's own MinFilter[2] line, not from a sampler variable; no
  // sampler of the effect lies at 2.
  EXPECT_EQ(samplerState(2, D3DSAMP_MINFILTER), DWORD{D3DTEXF_LINEAR});
  EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD{D3DCULL_NONE});
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
  EXPECT_EQ(routine(), "Custom") << "registered by nobody: the fallback routine draws";

  // Changed values reach the device with CommitChanges.
  D3DXMatrixIdentity(&world);
  ASSERT_EQ(effect->SetMatrix("g_World", &world), D3D_OK);
  ASSERT_EQ(effect->SetBool("g_Blend", TRUE), D3D_OK);
  ASSERT_EQ(effect->SetTexture("g_TexA", b), D3D_OK);
  // The setters above changed the effect's values while the pass is running, but the device must
  // keep the old state until CommitChanges.
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
  ASSERT_EQ(effect->CommitChanges(), D3D_OK);
  EXPECT_EQ(vertexConstant(0), (std::array<float, 4>{1, 0, 0, 0}));
  EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), DWORD{TRUE});
  // sA reads its texture through g_TexA, so a new value of that parameter must rebind sampler 0
  // even though the sampler itself was not touched.
  EXPECT_EQ(boundTexture(0), b);

  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  // Begin was called with flags 0, so End restores what the device had before. Counter-clockwise
  // culling is Direct3D 9's default, and the sampler and the pixel shader were empty.
  EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD{D3DCULL_CCW}) << "End puts the states back";
  EXPECT_EQ(boundTexture(0), nullptr);
  EXPECT_EQ(routine(), "");
}

// CommitChanges gives the vertex shader every constant as its parameter
// holds it now, whichever way it was written: whole, raw, by element,
// through another effect of the pool; and again where the program wrote
// the register itself in between.
TEST_F(EffectRuntime, CommitChangesGivesEveryConstantAsItsParameterNowHoldsIt) {
  const std::string source = R"(
float4x4 g_World : register(c0);
float4 g_Pair[2] : register(c4);
shared float4 g_Light : register(c8);
float4 VS(float4 p : POSITION) : POSITION { return mul(p, g_World) + g_Pair[1] + g_Light; }
technique T { pass P { VertexShader = compile vs_2_0 VS(); } }
)";
  ID3DXEffectPool* pool = nullptr;
  ASSERT_EQ(D3DXCreateEffectPool(&pool), D3D_OK);
  ID3DXEffect* drawing = nullptr;
  ID3DXEffect* other = nullptr;
  ASSERT_EQ(make(source, pool, &drawing), D3D_OK);
  // The second effect has no technique; it exists to write g_Light from outside the effect that
  // draws.
  ASSERT_EQ(make("shared float4 g_Light;", pool, &other), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(drawing->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(drawing->BeginPass(0), D3D_OK);
  // One way of changing a constant, with the register where the result must appear and the four
  // floats expected there.
  struct Write {
    std::string what;
    std::function<void()> make;
    UINT reg;
    std::array<float, 4> expected;
  };
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 5, 6, 7);
  const D3DXVECTOR4 light(1, 2, 3, 4), pair(-1, -2, -3, -4);
  const float raw[4] = {0.5f, 0.25f, 0.125f, 1};
  // Order matters: the last entry expects the g_Light that the entry before it wrote. An element's
  // register follows from the array's, c4 + 1 = c5. The raw write covers 16 bytes, which is the
  // matrix's first row and so c0 alone.
  const std::vector<Write> writes = {
      {"a matrix", [&] { drawing->SetMatrix("g_World", &world); }, 3, {5, 6, 7, 1}},
      {"an element",
       [&] { drawing->SetVector(drawing->GetParameterElement("g_Pair", 1), &pair); },
       5,
       {-1, -2, -3, -4}},
      {"raw bytes",
       [&] { drawing->SetValue("g_World", raw, sizeof(raw)); },
       0,
       {0.5f, 0.25f, 0.125f, 1}},
      {"through another effect of the pool",
       [&] { other->SetVector("g_Light", &light); },
       8,
       {1, 2, 3, 4}},
      {"the register by the program, the parameter unchanged",
       [&] {
         // Writes behind the effect's back. g_Light itself does not change, so a commit that
         // looked at changed parameters alone would leave the nines in c8.
         const float stray[4] = {9, 9, 9, 9};
         device->SetVertexShaderConstantF(8, stray, 1);
       },
       8,
       {1, 2, 3, 4}},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    // Sends out whatever was pending first, so that the write under test is the one thing between
    // two commits.
    ASSERT_EQ(drawing->CommitChanges(), D3D_OK);
    w.make();
    ASSERT_EQ(drawing->CommitChanges(), D3D_OK);
    EXPECT_EQ(vertexConstant(w.reg), w.expected);
  }
  drawing->EndPass();
  drawing->End();
  // Both effects are released before the test gives up its own reference to the pool.
  drawing->Release();
  other->Release();
  pool->Release();
}

// A commit after a first one gives the device what the pass says now,
// whatever was written in between: a value of the effect, or the device's
// state by the program, a value the pass reads left as it was.
TEST_F(EffectRuntime, ACommitAfterAnotherGivesWhatThePassSaysNow) {
  IDirect3DTexture9* a = texture();
  IDirect3DTexture9* b = texture();
  IDirect3DTexture9* stray = texture();
  ASSERT_EQ(effect->SetTechnique("Custom"), D3D_OK);
  ASSERT_EQ(effect->SetTexture("g_TexA", a), D3D_OK);
  ASSERT_EQ(effect->SetTexture("g_TexB", b), D3D_OK);
  const D3DXVECTOR4 tint(1, 2, 3, 4);
  ASSERT_EQ(effect->SetVector("g_Tint", &tint), D3D_OK);
  // Pairs a write with a check. The check is a function because it must read the device after the
  // second commit, not when the table is built.
  struct Write {
    std::string what;
    std::function<void()> make;
    std::function<bool()> shows;
  };
  // The entries marked "by the program" change the device and leave the effect's values alone; the
  // commit must still put back what the pass says. What the effect's own entries set stays: g_TexA
  // remains b and g_Blend remains TRUE for the later rounds.
  const std::vector<Write> writes = {
      {"the texture of a sampler by the effect", [&] { effect->SetTexture("g_TexA", b); },
       [&] { return boundTexture(0) == b; }},
      {"a value a state reads by the effect", [&] { effect->SetBool("g_Blend", TRUE); },
       [&] { return renderState(D3DRS_ALPHABLENDENABLE) == TRUE; }},
      {"a bound texture by the program", [&] { device->SetTexture(3, stray); },
       [&] { return boundTexture(3) == b; }},
      {"a sampler state by the program",
       [&] { device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR); },
       [&] { return samplerState(0, D3DSAMP_MINFILTER) == D3DTEXF_POINT; }},
      {"a render state by the program", [&] { device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); },
       [&] { return renderState(D3DRS_CULLMODE) == D3DCULL_NONE; }},
      {"a vertex constant by the program",
       [&] {
         // Zeros c10, the register of g_Tint, whose value 1, 2, 3, 4 must return with the next
         // commit.
         const float zero[4] = {};
         device->SetVertexShaderConstantF(10, zero, 1);
       },
       [&] {
         return vertexConstant(10) == std::array<float, 4>{1, 2, 3, 4};
       }},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.what);
    UINT passes = 0;
    // Each write gets a Begin and End of its own. End restores the device's state, so a stray
    // value from one round cannot help or spoil the next.
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    // This commit leaves nothing pending. The next one then has to notice the write in between by
    // itself, which is the case being tested.
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    w.make();
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    EXPECT_TRUE(w.shows());
    effect->EndPass();
    effect->End();
  }
}

// Parameters side by side in the registers reach the device together, each
// at its own registers whatever order they were declared in; the registers
// between them keep what the program wrote there.
TEST_F(EffectRuntime, ConstantsReachTheirRegistersAndTheGapsKeepTheirs) {
  // Named registers are kept free for their owners: c4, c9 and c12. The matrix needs four in a row
  // and finds c0 to c3; g_Rows needs two and finds c5 and c6, after g_Three. The declarations are
  // out of register order on purpose of the test, with c9 first.
  const std::string source = R"(
float4 g_Late : register(c9);
float4x4 g_Matrix;
float3 g_Three : register(c4);
float2x4 g_Rows;
float4 g_Far : register(c12);
float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_Matrix) + g_Three.xyzz + g_Rows[1] + g_Late + g_Far;
}
technique T { pass P { VertexShader = compile vs_2_0 VS(); } }
)";
  ID3DXEffect* drawing = nullptr;
  ASSERT_EQ(make(source, nullptr, &drawing), D3D_OK);
  D3DXMATRIX matrix;
  D3DXMatrixTranslation(&matrix, 5, 6, 7);
  const float three[3] = {1, 2, 3};
  const float rows[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  const D3DXVECTOR4 late(20, 21, 22, 23), far(30, 31, 32, 33);
  ASSERT_EQ(drawing->SetMatrix("g_Matrix", &matrix), D3D_OK);
  ASSERT_EQ(drawing->SetFloatArray("g_Three", three, 3), D3D_OK);
  ASSERT_EQ(drawing->SetFloatArray("g_Rows", rows, 8), D3D_OK);
  ASSERT_EQ(drawing->SetVector("g_Late", &late), D3D_OK);
  ASSERT_EQ(drawing->SetVector("g_Far", &far), D3D_OK);
  UINT passes = 0;
  ASSERT_EQ(drawing->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(drawing->BeginPass(0), D3D_OK);
  // Sixteen registers of four floats, filled with nines after BeginPass has already sent the
  // constants. The commit must overwrite the parameters' registers and no others, so a nine left
  // or lost tells which register went wrong.
  const std::vector<float> stray(4 * 16, 9.0f);
  device->SetVertexShaderConstantF(0, stray.data(), 16);
  ASSERT_EQ(drawing->CommitChanges(), D3D_OK);

  const std::array<float, 4> kept = {9, 9, 9, 9};
  // The fourth component of c4 is expected as 0 and not 9: a float3 takes the whole register. The
  // list runs to c13, one past g_Far, to catch a write that goes too far.
  const std::array<std::array<float, 4>, 14> expected = {{
      {1, 0, 0, 0},
      {0, 1, 0, 0},
      {0, 0, 1, 0},
      {5, 6, 7, 1},  // g_Matrix: the lowest free
      {1, 2, 3, 0},  // g_Three: its own
      {10, 11, 12, 13},
      {14, 15, 16, 17},  // g_Rows: the next free
      kept,
      kept,              // nobody's
      {20, 21, 22, 23},  // g_Late: its own
      kept,
      kept,              // nobody's
      {30, 31, 32, 33},  // g_Far: its own
      kept,
  }};
  for (UINT r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(vertexConstant(r), expected[r]) << "register " << r;
  }
  drawing->EndPass();
  drawing->End();
  drawing->Release();
}

// Samplers the vertex shader reaches go to the vertex samplers: sHeight
// takes the first free one, sNormals its register; sColor, reached by the
// pixel shader only, keeps pixel sampler 0.
TEST_F(EffectRuntime, VertexShaderSamplersBindToTheVertexSamplers) {
  // sHeight and sColor both name no register and both take the first sampler, each within its own
  // stage. sNormals asks for s2, which must mean vertex sampler 2 because the vertex shader is
  // what reaches it.
  const std::string source = R"(
texture g_Height;
texture g_Normals;
texture g_Color;
sampler sHeight = sampler_state { Texture = <g_Height>; MinFilter = Point; };
sampler sNormals : register(s2) = sampler_state { Texture = <g_Normals>; };
sampler sColor = sampler_state { Texture = <g_Color>; MagFilter = Point; };
float4 VS(float4 p : POSITION) : POSITION {
  return p + tex2Dlod(sHeight, p) + tex2Dlod(sNormals, p);
}
float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(sColor, uv); }
technique Terrain { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";
  ID3DXEffect* terrain = nullptr;
  std::string messages;
  ASSERT_EQ(make(source, nullptr, &terrain, &messages), D3D_OK) << messages;
  IDirect3DTexture9* height = texture();
  IDirect3DTexture9* normals = texture();
  IDirect3DTexture9* color = texture();
  terrain->SetTexture("g_Height", height);
  terrain->SetTexture("g_Normals", normals);
  terrain->SetTexture("g_Color", color);
  UINT passes = 0;
  // Without saved state, End leaves the textures and sampler states on the device; the checks
  // below run inside the pass and do not depend on that.
  ASSERT_EQ(terrain->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  ASSERT_EQ(terrain->BeginPass(0), D3D_OK);
  // Direct3D 9 addresses vertex samplers through SetTexture and GetTexture under separate numbers,
  // so this is a different slot from pixel sampler 0, which holds the colour texture.
  EXPECT_EQ(boundTexture(D3DVERTEXTEXTURESAMPLER0), height);
  EXPECT_EQ(samplerState(D3DVERTEXTEXTURESAMPLER0, D3DSAMP_MINFILTER), DWORD{D3DTEXF_POINT});
  EXPECT_EQ(boundTexture(D3DVERTEXTEXTURESAMPLER2), normals);
  EXPECT_EQ(boundTexture(0), color);
  EXPECT_EQ(samplerState(0, D3DSAMP_MAGFILTER), DWORD{D3DTEXF_POINT});
  // The normals texture would show up here if s2 were taken as a pixel sampler.
  EXPECT_EQ(boundTexture(2), nullptr) << "vertex samplers stay off the pixel samplers";
  terrain->EndPass();
  terrain->End();
  terrain->Release();
}

// A routine whose vertex part reads c0-c3 and c5 (its constant table):
// g_Tiling, which only the pixel shader names, reaches vertex c5 as well;
// g_Shade, at c6, is not read there; g_Late, given the lowest free pixel
// register (c0), stays off vertex c0, where the vertex shader's g_Place
// lies.
TEST_F(EffectRuntime, PixelConstantsTheRoutinesVertexPartReadsReachItsStageToo) {
  // The routine bears the technique's name, which is how the pass comes to choose it. Nothing is
  // drawn in this test, so the two callbacks are fillers and the set of vertex constants is what
  // counts.
  platform::d3d9::ShadingRoutine reader;
  reader.name = "ReadsTilingInItsVertexPart";
  reader.positions = platform::d3d9::RoutinePositions::Clip;
  reader.vertex = [](const platform::d3d9::RoutineVertex&, const std::array<float, 4>*,
                     float* position, float*) { std::fill(position, position + 4, 1.0f); };
  reader.pixel = [](const platform::d3d9::RoutinePixels&, std::uint32_t*, std::uint8_t*) {};
  // c6 is left out on purpose of the check further down: g_Shade lies there and must stay away
  // from the vertex stage.
  for (std::size_t r : {0u, 1u, 2u, 3u, 5u}) {
    reader.vertexConstants.set(r);
  }
  // A routine already registered under this name is accepted too, so a refused second registration
  // does not fail the test.
  ASSERT_TRUE(platform::d3d9::registerShadingRoutine(reader) ||
              platform::d3d9::findShadingRoutine(reader.name));
  // VS reads g_Place alone, so without the routine's table no other parameter would have a reason
  // to reach the vertex stage. g_Late gets c0 among the pixel constants, the same number g_Place
  // has among the vertex constants.
  const std::string source = R"(
float4x4 g_Place : register(c0);
float4 g_Tiling : register(c5);
float4 g_Shade : register(c6);
float4 g_Late;
float4 VS(float4 p : POSITION) : POSITION { return mul(p, g_Place); }
float4 PS(float2 uv : TEXCOORD0) : COLOR { return g_Tiling * g_Shade * g_Late; }
technique ReadsTilingInItsVertexPart {
  pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
)";
  ID3DXEffect* tiled = nullptr;
  std::string messages;
  ASSERT_EQ(make(source, nullptr, &tiled, &messages), D3D_OK) << messages;
  D3DXMATRIX place;
  D3DXMatrixTranslation(&place, 5, 6, 7);
  const D3DXVECTOR4 tiling(32, 64, 128, 512), shade(1, 2, 3, 4), late(7, 7, 7, 7);
  tiled->SetMatrix("g_Place", &place);
  tiled->SetVector("g_Tiling", &tiling);
  tiled->SetVector("g_Shade", &shade);
  tiled->SetVector("g_Late", &late);
  // The pass count is optional; null is accepted for it.
  ASSERT_EQ(tiled->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);
  ASSERT_EQ(tiled->BeginPass(0), D3D_OK);
  // g_Tiling keeps its number across the stages: pixel c5 is also vertex c5.
  EXPECT_EQ(vertexConstant(5), (std::array<float, 4>{32, 64, 128, 512}));
  EXPECT_EQ(vertexConstant(6), (std::array<float, 4>{})) << "the vertex part does not read c6";
  // The routine does read vertex c0, so a copy by number alone would put g_Late's sevens here. The
  // vertex shader's own parameter has precedence.
  EXPECT_EQ(vertexConstant(0), (std::array<float, 4>{1, 0, 0, 0})) << "g_Place keeps c0";
  EXPECT_EQ(vertexConstant(3), (std::array<float, 4>{5, 6, 7, 1}));
  // A changed value follows with CommitChanges, as the pixel stage's does.
  const D3DXVECTOR4 retiled(4, 4, 4, 4);
  tiled->SetVector("g_Tiling", &retiled);
  ASSERT_EQ(tiled->CommitChanges(), D3D_OK);
  EXPECT_EQ(vertexConstant(5), (std::array<float, 4>{4, 4, 4, 4}));
  tiled->EndPass();
  tiled->End();
  tiled->Release();
}

TEST_F(EffectRuntime, EndLeavesThePassesStatesWhenAskedNotToSave) {
  UINT passes = 0;
  // No technique was set, so the effect's first one, Custom, runs. Its pass turns culling off, and
  // that value must still stand after End, where a saving Begin would have brought back the
  // default.
  ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  ASSERT_EQ(effect->EndPass(), D3D_OK);
  ASSERT_EQ(effect->End(), D3D_OK);
  EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD{D3DCULL_NONE});
}

// The routine: the technique's name when one is registered under it, else
// the pixel shader function's, else the technique's (the fallback draws).
TEST_F(EffectRuntime, ThePassDrawsWithTheRoutineItsNamesChoose) {
  // A null technique stands for the unnamed one, which cannot be looked up by name.
  struct Case {
    const char* technique;
    const char* routine;
  };
  // Render2D is found under the technique's name, so its shader function PS is not consulted.
  // Fancy is unknown as a routine but its function Render3DAlpha is known. For Custom neither name
  // is, and the technique's name remains.
  const Case cases[] = {{"Render2D", "Render2D"},
                        {"Fancy", "Render3DAlpha"},
                        {"Custom", "Custom"},
                        {nullptr, "<unnamed>"}};
  for (const Case& c : cases) {
    // The unnamed technique is the fourth in the source and so has index 3. Its pass is empty, yet
    // a shader carrying the name "<unnamed>" is expected on the device.
    const D3DXHANDLE t =
        c.technique ? effect->GetTechniqueByName(c.technique) : effect->GetTechnique(3);
    ASSERT_EQ(effect->SetTechnique(t), D3D_OK);
    ASSERT_EQ(effect->GetCurrentTechnique(), t);
    ASSERT_EQ(effect->Begin(nullptr, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(routine(), c.routine);
    effect->EndPass();
    effect->End();
  }
}

// Walks through the order Begin, BeginPass, EndPass, End and tries a wrong call at each stage. A
// refused call must leave the stage unchanged, because the right call that follows is expected to
// succeed.
TEST_F(EffectRuntime, CallsOutOfOrderAreRefused) {
  UINT passes = 0;
  EXPECT_EQ(effect->BeginPass(0), D3DERR_INVALIDCALL) << "not begun";
  EXPECT_EQ(effect->End(), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->SetTechnique("Nothing"), D3DERR_INVALIDCALL);
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(effect->Begin(&passes, 0), D3DERR_INVALIDCALL) << "begun already";
  // Custom has one pass, so 0 is the highest valid index.
  EXPECT_EQ(effect->BeginPass(1), D3DERR_INVALIDCALL) << "no such pass";
  // A technique may be chosen while another is running. The choice must not disturb the running
  // one, which the routine's name proves below.
  EXPECT_EQ(effect->SetTechnique("Fancy"), D3D_OK) << "for the next Begin";
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);
  EXPECT_EQ(routine(), "Custom") << "the running Begin keeps its technique";
  EXPECT_EQ(effect->BeginPass(0), D3DERR_INVALIDCALL) << "in a pass already";
  EXPECT_EQ(effect->EndPass(), D3D_OK);
  EXPECT_EQ(effect->EndPass(), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect->End(), D3D_OK);
}

// A matrix lands in a parameter's numbers row by row, each element taking
// its rows x columns corner (read down the matrix's columns when
// transposed), converted to the parameter's type.
TEST_F(EffectRuntime, MatricesFillTheCornersTheirParametersHold) {
  ID3DXEffect* e = nullptr;
  ASSERT_EQ(make("float4x4 f44; float4x3 f43; float3x4 f34; float2x2 f22[2]; int4x4 i44; "
                 "bool2x3 b23;",
                 nullptr, &e),
            D3D_OK);
  std::array<D3DXMATRIX, 2> m;
  for (int k = 0; k < 2; ++k) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        // The values serve all three conversions: zeros give false, and the half tells truncation
        // from rounding. In the second matrix, row 1 column 1 holds 100 + 10 + 1 + 0.5 = 111.5,
        // which an int stores as 111; row 1 column 2 is 0 because 1 + 2 divides by 3.
        m[k].m[r][c] = (r + c) % 3 == 0 ? 0.0f : static_cast<float>(100 * k + 10 * r + c) + 0.5f;
      }
    }
  }
  // Each of the three says how a parameter's type changes a number on its way in. They capture
  // nothing, so they convert to the plain function pointer in Case.
  const auto same = [](float v) { return v; };
  const auto truncated = [](float v) { return std::trunc(v); };
  const auto truth = [](float v) { return v != 0.0f ? 1.0f : 0.0f; };
  // rows, columns and count give the shape of the parameter; stored is the conversion its type
  // makes.
  struct Case {
    const char* name;
    UINT rows, columns, count;
    bool transpose;
    float (*stored)(float);
  };
  const Case cases[] = {
      {"f44", 4, 4, 1, false, same},     {"f44", 4, 4, 1, true, same},
      {"f43", 4, 3, 1, false, same},     {"f43", 4, 3, 1, true, same},
      {"f34", 3, 4, 1, false, same},     {"f34", 3, 4, 1, true, same},
      {"f22", 2, 2, 2, false, same},     {"i44", 4, 4, 1, false, truncated},
      {"i44", 4, 4, 1, true, truncated}, {"b23", 2, 3, 1, true, truth},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + (k.transpose ? " transposed" : ""));
    // The count picks the call before transpose does, so a case with several elements goes through
    // the untransposed array setter. f22, the one such case, sets transpose to false.
    const HRESULT set = k.count > 1   ? e->SetMatrixArray(k.name, m.data(), k.count)
                        : k.transpose ? e->SetMatrixTranspose(k.name, m.data())
                                      : e->SetMatrix(k.name, m.data());
    ASSERT_EQ(set, D3D_OK);
    std::vector<float> expected;
    for (UINT i = 0; i < k.count; ++i) {
      for (UINT r = 0; r < k.rows; ++r) {
        for (UINT c = 0; c < k.columns; ++c) {
          // Works out the numbers independently of the effect, row by row. For the transposed f43,
          // row 3 column 2 takes m[2][3], which is 20 + 3 + 0.5 = 23.5.
          expected.push_back(k.stored(k.transpose ? m[i].m[c][r] : m[i].m[r][c]));
        }
      }
    }
    std::vector<float> stored(expected.size());
    // Reading as floats gives the stored numbers in order, without the padding to full registers:
    // f22 yields 2 * 2 * 2 = 8 values. Integers and booleans come back as floats, so one
    // comparison fits all types.
    ASSERT_EQ(e->GetFloatArray(k.name, stored.data(), static_cast<UINT>(stored.size())), D3D_OK);
    EXPECT_EQ(stored, expected);
  }
  // f22 has two elements. The third matrix makes the call fail instead of being dropped.
  EXPECT_EQ(e->SetMatrixArray("f22", m.data(), 3), D3DERR_INVALIDCALL) << "more than it holds";
  e->Release();
}

TEST_F(EffectRuntime, ValuesConvertBetweenTheirTypes) {
  const char source[] =
      "float f; int i; bool b; float2 v2; float4x3 m43; float4 arr[3]; texture t; string s = "
      "\"x\";";
  ID3DXEffect* e = nullptr;
  ASSERT_EQ(make(source, nullptr, &e), D3D_OK);
  float f = 0;
  INT n = 0;
  BOOL b = FALSE;
  EXPECT_EQ(e->SetInt("f", 7), D3D_OK);
  EXPECT_EQ(e->GetFloat("f", &f), D3D_OK);
  EXPECT_EQ(f, 7.0f);
  // Truncation goes toward zero, so -2.75 becomes -2 and not -3.
  EXPECT_EQ(e->SetFloat("i", -2.75f), D3D_OK);
  EXPECT_EQ(e->GetInt("i", &n), D3D_OK);
  EXPECT_EQ(n, -2) << "truncated";
  // 1e20 lies far beyond the range of an int, where a plain cast would be undefined in C++; the
  // effect is expected to give the largest int instead.
  EXPECT_EQ(e->SetFloat("i", 1e20f), D3D_OK);
  EXPECT_EQ(e->GetInt("i", &n), D3D_OK);
  EXPECT_EQ(n, 2147483647) << "clamped";
  // Any number other than zero counts as true. Truncating to an integer first would wrongly turn
  // 0.5 into 0.
  EXPECT_EQ(e->SetFloat("b", 0.5f), D3D_OK);
  EXPECT_EQ(e->GetBool("b", &b), D3D_OK);
  EXPECT_EQ(b, TRUE);
  // What was stored is the truth value, so the float read back is 1 and not the 0.5 that was set.
  EXPECT_EQ(e->GetFloat("b", &f), D3D_OK);
  EXPECT_EQ(f, 1.0f);

  const D3DXVECTOR4 v(1, 2, 3, 4);
  D3DXVECTOR4 back;
  EXPECT_EQ(e->SetVector("v2", &v), D3D_OK);
  EXPECT_EQ(e->GetVector("v2", &back), D3D_OK);
  // The components a float2 does not have read back as 0; the 3 and 4 are dropped without an
  // error.
  EXPECT_EQ(back, D3DXVECTOR4(1, 2, 0, 0)) << "a float2 keeps two components";
  D3DXMATRIX m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Row and column can be read off the value: 32 is row 3, column 2.
      m.m[r][c] = static_cast<float>(10 * r + c);
    }
  }
  D3DXMATRIX got;
  EXPECT_EQ(e->SetMatrix("m43", &m), D3D_OK);
  EXPECT_EQ(e->GetMatrix("m43", &got), D3D_OK);
  EXPECT_EQ(got.m[3][2], 32.0f);
  EXPECT_EQ(got.m[3][3], 0.0f) << "four rows of three columns";
  // Row 1 column 2 of the parameter now comes from m[2][1], that is 21 where the plain setter
  // stored 12.
  EXPECT_EQ(e->SetMatrixTranspose("m43", &m), D3D_OK);
  EXPECT_EQ(e->GetMatrix("m43", &got), D3D_OK);
  EXPECT_EQ(got.m[1][2], m.m[2][1]);

  // arr holds 3 * 4 = 12 floats or 48 bytes, so 13 floats, 4 vectors and 52 bytes each go just
  // past the end.
  const float many[13] = {};
  EXPECT_EQ(e->SetFloatArray("arr", many, 12), D3D_OK);
  EXPECT_EQ(e->SetFloatArray("arr", many, 13), D3DERR_INVALIDCALL) << "more than it holds";
  const D3DXVECTOR4 vectors[4];
  EXPECT_EQ(e->SetVectorArray("arr", vectors, 3), D3D_OK);
  EXPECT_EQ(e->SetVectorArray("arr", vectors, 4), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->SetValue("arr", many, 48), D3D_OK);
  EXPECT_EQ(e->SetValue("arr", many, 52), D3DERR_INVALIDCALL);
  // SetFloat on a float4 element writes its first component. Element 2 begins after 2 * 4 floats,
  // at index 8 of the whole array.
  EXPECT_EQ(e->SetFloat(e->GetParameterElement("arr", 2), 5.0f), D3D_OK);
  float all[12] = {};
  EXPECT_EQ(e->GetFloatArray("arr", all, 12), D3D_OK);
  EXPECT_EQ(all[8], 5.0f) << "element 2 starts at value 8";

  EXPECT_EQ(e->SetFloat("t", 1.0f), D3DERR_INVALIDCALL) << "a texture holds no number";
  EXPECT_EQ(e->SetTexture("f", nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(e->SetFloat("nothing", 1.0f), D3DERR_INVALIDCALL);
  // A null handle, an unknown name and a parameter of the wrong kind all end in the same error
  // code.
  EXPECT_EQ(e->SetFloat(nullptr, 1.0f), D3DERR_INVALIDCALL);
  // Both effects are alive here, so the handle is valid for its own effect and must be told apart
  // from this effect's handles.
  EXPECT_EQ(effect->SetFloat(e->GetParameterByName(nullptr, "f"), 1.0f), D3DERR_INVALIDCALL)
      << "a handle of another effect is not one of this effect's";
  e->Release();
}

TEST_F(EffectRuntime, EffectsOfOnePoolShareTheirSharedParameters) {
  ID3DXEffectPool* pool = nullptr;
  ASSERT_EQ(D3DXCreateEffectPool(&pool), D3D_OK);
  ID3DXEffect* a = nullptr;
  ID3DXEffect* b = nullptr;
  ID3DXEffect* c = nullptr;
  ASSERT_EQ(make("shared float g_Time = 1; float g_Own = 1;", pool, &a), D3D_OK);
  // The two parameters are declared in the other order here, so sharing has to go by name and not
  // by position. The initial 5 loses to the value the pool already has.
  ASSERT_EQ(make("float g_Own = 2; shared float g_Time = 5;", pool, &b), D3D_OK);
  float f = 0;
  EXPECT_EQ(b->GetFloat("g_Time", &f), D3D_OK);
  EXPECT_EQ(f, 1.0f) << "the pool's value, not the later declaration's";
  EXPECT_EQ(a->SetFloat("g_Time", 3.0f), D3D_OK);
  EXPECT_EQ(a->SetFloat("g_Own", 4.0f), D3D_OK);
  EXPECT_EQ(b->GetFloat("g_Time", &f), D3D_OK);
  EXPECT_EQ(f, 3.0f);
  // g_Own is not marked shared, so the 4 written through the first effect does not show in the
  // second.
  EXPECT_EQ(b->GetFloat("g_Own", &f), D3D_OK);
  EXPECT_EQ(f, 2.0f);
  std::string messages;
  // The pool knows g_Time as a float, and a float4 of that name cannot share its storage. Creation
  // fails, which is why c is not released below.
  EXPECT_EQ(make("shared float4 g_Time;", pool, &c, &messages), D3DXERR_INVALIDDATA);
  EXPECT_EQ(messages,
            "effect: error: shared parameter 'g_Time' is declared otherwise by another effect of "
            "the pool\n");
  ID3DXEffectPool* got = nullptr;
  EXPECT_EQ(a->GetPool(&got), D3D_OK);
  EXPECT_EQ(got, pool);
  // GetPool returns a reference of its own, to be released apart from the one D3DXCreateEffectPool
  // gave.
  got->Release();
  a->Release();
  b->Release();
  pool->Release();
}

// The device resets only when no default-pool resource is held; the
// effect lets go of such textures when told of the loss, as often as it is
// told.
TEST_F(EffectRuntime, TheDevicesLossLetsGoOfDefaultPoolTextures) {
  IDirect3DTexture9* target = nullptr;
  // A render target has to live in the default pool, and such resources block a Reset. It is
  // created directly and not through texture(), because the fixture's reference would last until
  // TearDown and keep the Reset failing.
  ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                  &target, nullptr),
            D3D_OK);
  IDirect3DTexture9* managed = texture();
  ASSERT_EQ(effect->SetTexture("g_TexA", target), D3D_OK);
  ASSERT_EQ(effect->SetTexture("g_TexB", managed), D3D_OK);
  // Gives up the test's own reference; from here on g_TexA keeps the target alive.
  target->Release();
  UINT passes = 0;
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(effect->BeginPass(0), D3D_OK);

  D3DPRESENT_PARAMETERS pp = defaultParameters();
  // Takes the device into the lost state and then to the point where a Reset may succeed, leaving
  // held resources as the remaining obstacle.
  ASSERT_TRUE(platform::d3d9::loseDevice(device));
  ASSERT_TRUE(platform::d3d9::endDeviceLoss(device));
  // BeginPass bound the target to sampler 0. With that binding removed, the failure of the Reset
  // below can be laid to the effect's own reference.
  device->SetTexture(0, nullptr);
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL) << "the effect still holds the target";
  EXPECT_EQ(effect->OnLostDevice(), D3D_OK);
  // The second call finds nothing left to let go of and must still report success; OnResetDevice
  // below is repeated for the same reason.
  EXPECT_EQ(effect->OnLostDevice(), D3D_OK);
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(effect->OnResetDevice(), D3D_OK);
  EXPECT_EQ(effect->OnResetDevice(), D3D_OK);

  IDirect3DBaseTexture9* held = nullptr;
  // The parameter was emptied and not kept as a dangling pointer, so the program has to set a new
  // target after the reset.
  EXPECT_EQ(effect->GetTexture("g_TexA", &held), D3D_OK);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(effect->GetTexture("g_TexB", &held), D3D_OK);
  EXPECT_EQ(held, managed) << "a managed texture survives the reset";
  // GetTexture gave out a reference, which is returned here; the fixture still holds its own.
  held->Release();
  EXPECT_EQ(effect->End(), D3DERR_INVALIDCALL) << "the loss ended the Begin";
  // Begin works again without the technique or g_TexB being set anew, so the loss ended the
  // running pass but kept the effect's other values.
  ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(effect->BeginPass(0), D3D_OK);
  EXPECT_EQ(boundTexture(3), managed);
  effect->EndPass();
  effect->End();
}

}  // namespace
