// What the effect compiler reads from a source, seen through the effect it
// makes: parameters in source order with their shapes, semantics,
// annotations and initial values; techniques and passes; which parameters
// a technique uses; and the errors of sources it cannot read.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3dx9/D3DXEffect.h>
#include <tests/platform/d3d9/D3D9Fixture.h>
#include <tests/platform/d3dx9/EffectTestSupport.h>

namespace {

using effect_test::takeText;

// Most tests below read this one effect, so a changed declaration shifts the expected table, the
// indices and the list of used parameters with it. Some lines are there for a special case:
// g_Colors mixes a float4 constructor with loose numbers, s_hidden is static, g_AlsoUnused is the
// second name of one declaration, and g_Strength is reached only through shade.
const char kDeclarationsSource[] = R"(// lighting
#define COLORS 2
shared float4x4 g_View : VIEW;
row_major float4x4 g_Projection : Projection <string UIName = "Projection"; float Scale = 2.5;>;
float3 g_LightDir = {0.0, -1.0, 0.5};
float g_Strength = 0.75f;
int g_Count = 3;
bool g_Enabled = true;
float4 g_Colors[COLORS] = {float4(1, 0, 0, 1), 0, 1, 0, 1};
static float s_hidden = 1;
texture g_Tex <string ResourceName = "stone.dds";>;
sampler2D g_Sampler = sampler_state { Texture = <g_Tex>; MinFilter = Linear; AddressU = Clamp; };
string g_Note = "hello";
struct Light { float3 position; float4 color : COLOR0; };
Light g_Light;
float g_Unused, g_AlsoUnused = -2;

float4 shade(float4 c) { return c * g_Strength; }
float4 VS(float4 p : POSITION) : POSITION { return mul(mul(p, g_View), g_Projection); }
float4 PS(float2 uv : TEXCOORD0) : COLOR { return shade(tex2D(g_Sampler, uv)) * g_Colors[0]; }

technique Render <string Mode = "lit";> {
  pass P0 <float fScaleX = 0.5;> {
    VertexShader = compile vs_2_0 VS();
    PixelShader = compile ps_2_0 PS();
    AlphaBlendEnable = <g_Enabled>;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    ColorWriteEnable = Red | Green | Blue;
  }
}
technique Plain { pass { CullMode = None; } }
)";

// Holds the one effect a test works on. The effect is made on the base fixture's device, so SetUp
// makes the device after the base has set up, and TearDown releases the effect before the base
// tears down.
class EffectDeclarations : public d3d9_test::D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }
  void TearDown() override {
    if (effect) {
      effect->Release();
    }
    D3D9Test::TearDown();
  }

  // Writes into the fixture's effect without releasing what it held, so a test may succeed with it
  // only once; repeated calls are fine as long as they fail and leave the pointer null. No include
  // handler is passed, so sources here must stand alone.
  HRESULT create(const std::string& source, std::string* messages = nullptr) {
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr = D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()),
                                        nullptr, nullptr, 0, nullptr, &effect, &errors);
    const std::string text = takeText(errors);
    if (messages) {
      *messages = text;
    }
    return hr;
  }

  ID3DXEffect* effect = nullptr;
};

// Building a std::string from a null pointer is undefined, so a missing name becomes a visible
// text that can be compared and printed. A nullptr semantic in a table thus matches a null one in
// a description.
std::string nameOf(LPCSTR name) {
  return name ? name : "(null)";
}

TEST_F(EffectDeclarations, ParametersComeInSourceOrderWithTheirShapes) {
  ASSERT_EQ(create(kDeclarationsSource), D3D_OK);
  struct Expected {
    const char* name;
    const char* semantic;
    D3DXPARAMETER_CLASS cls;
    D3DXPARAMETER_TYPE type;
    UINT rows, columns, elements, annotations, members, bytes;
    DWORD flags;
  };
  // Rows stand in source order, since the loop below uses the row number as the parameter index.
  // Bytes follow from the shape at 4 per number: a float4x4 has 16 numbers and 64 bytes, g_Colors
  // 2 * 4 * 4 = 32, and g_Light 12 for its float3 plus 16 for its float4, 28 in total. Elements is
  // 0 for what is no array, and a matrix without row_major counts as column-major.
  const Expected expected[] = {
      {"g_View", "VIEW", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 0, 0, 0, 64,
       D3DX_PARAMETER_SHARED},
      {"g_Projection", "Projection", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 0, 2, 0, 64, 0},
      {"g_LightDir", nullptr, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 0, 0, 0, 12, 0},
      {"g_Strength", nullptr, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 0, 0, 0, 4, 0},
      {"g_Count", nullptr, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 0, 0, 0, 4, 0},
      {"g_Enabled", nullptr, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 0, 0, 0, 4, 0},
      {"g_Colors", nullptr, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 2, 0, 0, 32, 0},
      {"g_Tex", nullptr, D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 0, 1, 0, 4, 0},
      {"g_Sampler", nullptr, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 0, 0, 0, 0, 0, 4, 0},
      {"g_Note", nullptr, D3DXPC_OBJECT, D3DXPT_STRING, 0, 0, 0, 0, 0, 4, 0},
      {"g_Light", nullptr, D3DXPC_STRUCT, D3DXPT_VOID, 0, 0, 0, 0, 2, 28, 0},
      {"g_Unused", nullptr, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 0, 0, 0, 4, 0},
      {"g_AlsoUnused", nullptr, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 0, 0, 0, 4, 0},
  };
  D3DXEFFECT_DESC effectDesc{};
  ASSERT_EQ(effect->GetDesc(&effectDesc), D3D_OK);
  // 14 variables are declared at the top level, and 13 are expected because s_hidden drops out.
  // The three functions are shade, VS and PS, so a helper that no pass names directly counts too.
  EXPECT_EQ(effectDesc.Parameters, std::size(expected)) << "static variables are no parameters";
  EXPECT_EQ(effectDesc.Techniques, 2u);
  EXPECT_EQ(effectDesc.Functions, 3u);
  for (UINT k = 0; k < std::size(expected); ++k) {
    const Expected& e = expected[k];
    D3DXPARAMETER_DESC d{};
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameter(nullptr, k), &d), D3D_OK) << k;
    EXPECT_EQ(nameOf(d.Name), e.name);
    EXPECT_EQ(nameOf(d.Semantic), nameOf(e.semantic)) << e.name;
    EXPECT_EQ(d.Class, e.cls) << e.name;
    EXPECT_EQ(d.Type, e.type) << e.name;
    EXPECT_EQ(d.Rows, e.rows) << e.name;
    EXPECT_EQ(d.Columns, e.columns) << e.name;
    EXPECT_EQ(d.Elements, e.elements) << e.name;
    EXPECT_EQ(d.Annotations, e.annotations) << e.name;
    EXPECT_EQ(d.StructMembers, e.members) << e.name;
    EXPECT_EQ(d.Bytes, e.bytes) << e.name;
    EXPECT_EQ(d.Flags, e.flags) << e.name;
  }
  // The first index past the end gives null, which is what ends the parameter loop in
  // ATechniqueUsesWhatItsPassesReach.
  EXPECT_EQ(effect->GetParameter(nullptr, std::size(expected)), nullptr);
  EXPECT_EQ(effect->GetParameterByName(nullptr, "s_hidden"), nullptr);
  EXPECT_EQ(effect->GetParameterBySemantic(nullptr, "projection"),
            effect->GetParameterByName(nullptr, "g_Projection"))
      << "semantics compare without regard to case";
  // D3DX takes a name where it takes a handle, so "g_Light" serves as the parent and the lookup
  // stays within that struct. Searching by semantic in the same parent must lead to the same
  // handle.
  D3DXHANDLE member = effect->GetParameterByName("g_Light", "color");
  D3DXPARAMETER_DESC d{};
  ASSERT_EQ(effect->GetParameterDesc(member, &d), D3D_OK);
  EXPECT_EQ(nameOf(d.Semantic), "COLOR0");
  EXPECT_EQ(effect->GetParameterBySemantic("g_Light", "color0"), member);
}

TEST_F(EffectDeclarations, InitialValuesAndAnnotationsReadBack) {
  ASSERT_EQ(create(kDeclarationsSource), D3D_OK);
  D3DXVECTOR4 v;
  ASSERT_EQ(effect->GetVector("g_LightDir", &v), D3D_OK);
  EXPECT_EQ(v, D3DXVECTOR4(0, -1, 0.5f, 0)) << "a float3 leaves w at 0";
  D3DXVECTOR4 colors[2];
  // The initialiser is flattened before it is shared out: float4(1, 0, 0, 1) fills the first
  // element and the four loose numbers 0, 1, 0, 1 the second.
  ASSERT_EQ(effect->GetVectorArray("g_Colors", colors, 2), D3D_OK);
  EXPECT_EQ(colors[0], D3DXVECTOR4(1, 0, 0, 1));
  EXPECT_EQ(colors[1], D3DXVECTOR4(0, 1, 0, 1));
  float f = 0;
  INT n = 0;
  BOOL b = FALSE;
  EXPECT_EQ(effect->GetFloat("g_Strength", &f), D3D_OK);
  EXPECT_EQ(f, 0.75f);
  // Shows that the value after a comma-separated name goes to that name; f still holds 0.75 from
  // the check before, so a call that wrote nothing would be noticed.
  EXPECT_EQ(effect->GetFloat("g_AlsoUnused", &f), D3D_OK);
  EXPECT_EQ(f, -2.0f);
  EXPECT_EQ(effect->GetInt("g_Count", &n), D3D_OK);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(effect->GetBool("g_Enabled", &b), D3D_OK);
  EXPECT_EQ(b, TRUE);
  LPCSTR text = nullptr;
  EXPECT_EQ(effect->GetString("g_Note", &text), D3D_OK);
  EXPECT_STREQ(text, "hello");

  ASSERT_EQ(effect->GetString(effect->GetAnnotationByName("g_Projection", "UIName"), &text),
            D3D_OK);
  EXPECT_STREQ(text, "Projection");
  // Annotations are numbered from 0 in source order, so 1 is Scale, after UIName.
  EXPECT_EQ(effect->GetFloat(effect->GetAnnotation("g_Projection", 1), &f), D3D_OK);
  EXPECT_EQ(f, 2.5f);
  EXPECT_EQ(effect->SetFloat(effect->GetAnnotation("g_Projection", 1), 1.0f), D3DERR_INVALIDCALL)
      << "annotations are read-only";
  ASSERT_EQ(effect->GetString(effect->GetAnnotationByName("g_Tex", "ResourceName"), &text), D3D_OK);
  EXPECT_STREQ(text, "stone.dds");
}

TEST_F(EffectDeclarations, TechniquesListTheirPassesAndAnnotations) {
  ASSERT_EQ(create(kDeclarationsSource), D3D_OK);
  D3DXTECHNIQUE_DESC t{};
  ASSERT_EQ(effect->GetTechniqueDesc(effect->GetTechnique(0), &t), D3D_OK);
  EXPECT_EQ(nameOf(t.Name), "Render");
  EXPECT_EQ(t.Passes, 1u);
  EXPECT_EQ(t.Annotations, 1u);
  ASSERT_EQ(effect->GetTechniqueDesc(effect->GetTechniqueByName("Plain"), &t), D3D_OK);
  EXPECT_EQ(t.Passes, 1u);
  // With two techniques the valid indices are 0 and 1.
  EXPECT_EQ(effect->GetTechnique(2), nullptr);
  D3DXHANDLE pass = effect->GetPassByName("Render", "P0");
  ASSERT_NE(pass, nullptr);
  // Handles are compared, not descriptions: the path by names and the path by indices must end at
  // the same pass.
  EXPECT_EQ(pass, effect->GetPass(effect->GetTechnique(0), 0));
  D3DXPASS_DESC p{};
  ASSERT_EQ(effect->GetPassDesc(pass, &p), D3D_OK);
  EXPECT_EQ(nameOf(p.Name), "P0");
  float scale = 0;
  // A pass handle works as the parent of an annotation just as a parameter does.
  EXPECT_EQ(effect->GetFloat(effect->GetAnnotationByName(pass, "fScaleX"), &scale), D3D_OK);
  EXPECT_EQ(scale, 0.5f);
  ASSERT_EQ(effect->GetPassDesc(effect->GetPass("Plain", 0), &p), D3D_OK);
  EXPECT_EQ(p.Name, nullptr) << "an unnamed pass";
}

// Render's shaders reach g_View and g_Projection (vertex), g_Strength
// through shade, g_Colors, the sampler and its texture (pixel); its states
// name g_Enabled. Plain's pass uses nothing.
TEST_F(EffectDeclarations, ATechniqueUsesWhatItsPassesReach) {
  ASSERT_EQ(create(kDeclarationsSource), D3D_OK);
  const std::vector<std::string> used = {"g_View",   "g_Projection", "g_Strength", "g_Enabled",
                                         "g_Colors", "g_Tex",        "g_Sampler"};
  // Stops at the null handle after the last parameter. The search compares std::string with the C
  // string by content, so the order of the list does not matter; the six parameters left out of it
  // must be reported as unused.
  for (UINT k = 0; D3DXHANDLE h = effect->GetParameter(nullptr, k); ++k) {
    D3DXPARAMETER_DESC d{};
    effect->GetParameterDesc(h, &d);
    const bool expected = std::find(used.begin(), used.end(), d.Name) != used.end();
    EXPECT_EQ(effect->IsParameterUsed(h, "Render") != FALSE, expected) << d.Name;
    EXPECT_FALSE(effect->IsParameterUsed(h, effect->GetTechnique(1))) << d.Name;
  }
  // PS reads only g_Colors[0], yet element 1 must count as used. No technique has been set, so the
  // null argument also shows that Render, the first one, is current from the start; Plain uses
  // nothing and would give FALSE.
  EXPECT_TRUE(effect->IsParameterUsed(effect->GetParameterElement("g_Colors", 1), nullptr))
      << "an element counts as its array, with the current technique";
}

TEST_F(EffectDeclarations, SourcesItCannotReadFailWithTheirLine) {
  struct Case {
    std::string source;
    std::string message;
  };
  const Case cases[] = {
      {"float a\nfloat b;", "effect(2): error: ';' expected, not 'float'\n"},
      {"floatx4 a;", "effect(1): error: unknown type 'floatx4'\n"},
      {"float a;\nint a;", "effect(2): error: 'a' is declared twice\n"},
      {"float4 v = {1, 2};", "effect(1): error: 2 values given for 'v', 4 expected\n"},
      {"float v = g;", "effect(1): error: 'g' is no constant value\n"},
      {"texture t = 1;", "effect(1): error: 't' takes no initial value\n"},
      {"float a[0];", "effect(1): error: an array size from 1 to 65536 expected\n"},
      {"float4 c : register(q1);", "effect(1): error: unsupported register 'q1'\n"},
      {"technique T {\n pass { Foo = 1; } }", "effect(2): error: unknown state 'Foo'\n"},
      {"technique T { pass {\n SrcBlend = Pink; } }",
       "effect(2): error: 'Pink' is no value of state 'SRCBLEND'\n"},
      {"technique T { pass { MinFilter[16] = Linear; } }",
       "effect(1): error: the index of 'MinFilter' is out of range\n"},
      {"technique T { pass { CullMode[1] = None; } }",
       "effect(1): error: 'CullMode' takes no index\n"},
      {"technique T { pass { PixelShader = compile vs_2_0 F(); } }",
       "effect(1): error: 'vs_2_0' is no pixel shader profile\n"},
      {"technique T { pass { VertexShader = asm { mov }; } }",
       "effect(1): error: assembly shaders are not supported\n"},
      {"sampler s = sampler_state { CullMode = None; };",
       "effect(1): error: 'CullMode' cannot be set in a sampler_state\n"},
      {"technique T { pass {\n\n VertexShader = compile vs_2_0 Missing(); } }",
       "effect(3): error: function 'Missing' is not defined\n"},
      {"float f;\ntechnique T { pass { Texture[0] = <f>; } }",
       "effect(2): error: 'f' is no texture\n"},
      {"technique T { pass { AlphaRef = <nothing>; } }",
       "effect(1): error: 'nothing' is no parameter\n"},
      {"technique T { pass {", "effect(1): error: '}' expected at the end of the source\n"},
  };
  for (const Case& c : cases) {
    std::string messages;
    EXPECT_EQ(create(c.source, &messages), E_FAIL) << c.source;
    // The whole text is compared, so a source must give exactly one message, without follow-up
    // errors.
    EXPECT_EQ(messages, c.message) << c.source;
    // A failed call must leave no effect behind, which also lets the next round reuse the member
    // without a release.
    EXPECT_EQ(effect, nullptr);
  }
}

}  // namespace
