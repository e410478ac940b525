// The compiled form of an effect: what the compiler hands out builds the
// same effect as the source did, the same source always gives the same
// bytes, and damaged bytes are refused without harm.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3dx9/D3DXEffect.h>
#include <tests/platform/d3d9/D3D9Fixture.h>
#include <tests/platform/d3dx9/EffectTestSupport.h>

namespace {

using effect_test::describe;
using effect_test::MemoryInclude;
using effect_test::takeText;

// The tests start from this one effect, which mixes a shared matrix, an array, a string, a sampler
// bound to a texture, a struct, annotations and indexed states. The fixture's compile turns it
// into bytes, and its create builds an effect from either the text or those bytes, so a test can
// compare the two results or spoil the bytes first. SCALE is not defined here but in common.fxh,
// so reading this text needs an include handler.
const char kSource[] = R"(#include "common.fxh"
shared float4x4 g_View : VIEW <string UIName = "View";>;
float3 g_Light[2] = {1, 2, 3, 4, 5, 6};
int g_Mode = -3;
bool g_On = true;
string g_Name = "stone";
texture2D g_Tex;
sampler2D g_Sampler : register(s1) = sampler_state { Texture = <g_Tex>; MipFilter = Point; };
struct Pair { float a; int b[2] : INDEX; };
Pair g_Pair;
float4 VS(float4 p : POSITION) : POSITION { return mul(p, g_View) * SCALE; }
float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(g_Sampler, uv) * g_Light[0].x; }
technique Draw <int Order = 2;> {
  pass First <float fScaleY = 2;> {
    VertexShader = compile vs_2_0 VS();
    PixelShader = compile ps_2_0 PS();
    ZEnable = <g_On>; FogStart = 0.5; StencilRef = 0x10; Texture[2] = <g_Tex>;
  }
  pass { Sampler[4] = (g_Sampler); }
}
)";

const std::map<std::string, std::string> kFiles = {{"common.fxh", "#define SCALE 2"}};

class EffectBinary : public d3d9_test::D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }

  // The compiled data of kSource, or of `source`.
  std::vector<std::uint8_t> compile(const std::string& source = kSource) {
    MemoryInclude include(kFiles);
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    // EXPECT rather than ASSERT, because gtest's fatal assertions leave the function without a
    // value and so cannot stand in one that returns a vector. A failed compile therefore ends in
    // empty bytes, which the tests rule out with an ASSERT before they go on.
    EXPECT_EQ(D3DXCreateEffectCompiler(source.data(), static_cast<UINT>(source.size()), nullptr,
                                       &include, 0, &compiler, &errors),
              D3D_OK)
        << takeText(errors);
    std::vector<std::uint8_t> bytes;
    if (!compiler) {
      return bytes;
    }
    ID3DXBuffer* compiled = nullptr;
    EXPECT_EQ(compiler->CompileEffect(0, &compiled, &errors), D3D_OK) << takeText(errors);
    compiler->Release();
    if (compiled) {
      // The pointer belongs to the buffer, so the bytes are copied out before the buffer is
      // released.
      const auto* data = static_cast<const std::uint8_t*>(compiled->GetBufferPointer());
      bytes.assign(data, data + compiled->GetBufferSize());
      compiled->Release();
    }
    return bytes;
  }

  // Takes source text and compiled bytes alike: no argument says which one it is, so the data
  // itself has to tell. The messages are taken on each call and handed on only if the caller asks
  // for them.
  HRESULT create(const void* data, std::size_t size, ID3DXEffect** effect,
                 std::string* messages = nullptr) {
    MemoryInclude include(kFiles);
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCreateEffect(device, data, static_cast<UINT>(size), nullptr, &include, 0,
                                        nullptr, effect, &errors);
    const std::string text = takeText(errors);
    if (messages) {
      *messages = text;
    }
    return hr;
  }
};

TEST_F(EffectBinary, TheCompiledFormBuildsTheSameEffectAsTheSource) {
  const std::vector<std::uint8_t> bytes = compile();
  // Keeps begin() + 4 below from running past the end of a short result.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZFXO");
  EXPECT_EQ(compile(), bytes) << "one source, one compiled form";

  ID3DXEffect* fromSource = nullptr;
  ID3DXEffect* fromBytes = nullptr;
  ASSERT_EQ(create(kSource, std::strlen(kSource), &fromSource), D3D_OK);
  ASSERT_EQ(create(bytes.data(), bytes.size(), &fromBytes), D3D_OK);
  const std::string described = describe(fromSource);
  EXPECT_EQ(describe(fromBytes), described);
  // The digits match the eight parameters in source order: g_View, g_Light, g_On, g_Tex and
  // g_Sampler give 1, while g_Mode, g_Name and g_Pair, which no shader or state names, give 0. The
  // literal keeps two equally wrong effects from passing as equal.
  EXPECT_NE(described.find("technique Draw uses 11010110"), std::string::npos) << described;
  D3DXEFFECT_DESC a{}, b{};
  fromSource->GetDesc(&a);
  fromBytes->GetDesc(&b);
  EXPECT_EQ(a.Functions, b.Functions);
  fromSource->Release();
  fromBytes->Release();
}

TEST_F(EffectBinary, DamagedCompiledDataIsRefused) {
  const std::vector<std::uint8_t> bytes = compile();
  ASSERT_FALSE(bytes.empty());
  ID3DXEffect* effect = nullptr;
  // Lengths start at 4 so that the ZFXO tag stays whole and the rest is judged as compiled data.
  // Each shorter length must be refused, down to a bare tag.
  for (std::size_t size = 4; size < bytes.size(); ++size) {
    std::string messages;
    ASSERT_EQ(create(bytes.data(), size, &effect, &messages), D3DXERR_INVALIDDATA) << size;
    EXPECT_EQ(messages, "effect: error: the compiled effect is damaged\n");
    EXPECT_EQ(effect, nullptr);
  }
  // Surplus is refused like shortage: one byte after the end is enough.
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_EQ(create(longer.data(), longer.size(), &effect), D3DXERR_INVALIDDATA);
  // Any byte changed builds an effect or is refused; none may do harm.
  for (std::size_t k = 4; k < bytes.size(); ++k) {
    std::vector<std::uint8_t> damaged = bytes;
    // XOR with 0x81 flips the highest and the lowest bit, so the byte always changes: 0x00 becomes
    // 0x81 and 0xFF becomes 0x7E.
    damaged[k] ^= 0x81;
    const HRESULT hr = create(damaged.data(), damaged.size(), &effect);
    EXPECT_TRUE(hr == D3D_OK || hr == D3DXERR_INVALIDDATA) << k;
    if (effect) {
      // The text is dropped; the call is there to read through an effect built from changed bytes.
      describe(effect);
      effect->Release();
      // Cleared so that the next round cannot mistake the released pointer for a new effect.
      effect = nullptr;
    }
  }
}

TEST_F(EffectBinary, TheCompilerReportsParsingAndResolvingApart) {
  struct Case {
    std::string source;
    HRESULT created;   // D3DXCreateEffectCompiler
    HRESULT compiled;  // CompileEffect, when created
    std::string messages;
  };
  // A syntax error or an include that cannot be opened stops the first step, so the S_OK in those
  // rows is never compared. An undefined function passes the first step and fails only in
  // CompileEffect.
  const Case cases[] = {
      {"float a\n", E_FAIL, S_OK, "effect(1): error: ';' expected at the end of the source\n"},
      {"#include \"none.fxh\"", E_FAIL, S_OK,
       "effect(1): error: cannot open include file 'none.fxh'\n"},
      {"technique T { pass { PixelShader = compile ps_2_0 Gone(); } }", D3D_OK, E_FAIL,
       "effect(1): error: function 'Gone' is not defined\n"},
      {"#define A 1\n#define A 2\nfloat f = A;", D3D_OK, D3D_OK,
       "effect(2): warning: macro 'A' redefined\n"},
  };
  for (const Case& c : cases) {
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_EQ(D3DXCreateEffectCompiler(c.source.data(), static_cast<UINT>(c.source.size()), nullptr,
                                       nullptr, 0, &compiler, &errors),
              c.created)
        << c.source;
    std::string messages = takeText(errors);
    if (compiler) {
      ID3DXBuffer* compiled = nullptr;
      EXPECT_EQ(compiler->CompileEffect(0, &compiled, &errors), c.compiled) << c.source;
      messages += takeText(errors);
      EXPECT_EQ(compiled != nullptr, c.compiled == D3D_OK) << c.source;
      if (compiled) {
        compiled->Release();
      }
      compiler->Release();
    }
    // The texts of both steps are joined, so a message given twice would fail as well as a missing
    // one.
    EXPECT_EQ(messages, c.messages) << c.source;
  }
}

}  // namespace
