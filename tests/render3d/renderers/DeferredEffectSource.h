#pragma once
// The deferred renderer's six effects as the tests build them: each draws a
// quad (and, for point and spot lights, the light's volume) through the
// deferred routine of its name.

#include <string>
#include <utility>

namespace pipeline_test {

// (routine, the routine drawing the light's volume or "") of the clear,
// point, directional, emissive, spot and compose effects; each effect is
// named after its routine.
constexpr std::pair<const char*, const char*> kDeferredRoutines[] = {
    {"DeferredClear", ""},
    {"DeferredPointLight", "DeferredPointLightVolume"},
    {"DeferredDirectionalLight", ""},
    {"DeferredEmissive", ""},
    {"DeferredSpotLight", "DeferredSpotLightVolume"},
    {"DeferredCompose", ""}};

// An effect drawing a quad through a deferred routine: the routines'
// registers, the five images on samplers 0-4 (point sampled); the shader
// functions name every parameter so that the effect loads them all.
// A second routine, when given, is the technique that draws the light's
// volume.
inline std::string deferredEffectSource(const std::string& routine,
                                        const std::string& volume = "") {
  std::string source = R"(float4x4 g_InverseView : register(c32);
float4 g_ViewScale : register(c36);
float4 g_DeferredLightPos : register(c37);
float4 g_DeferredLightDir : register(c38);
float4 g_DeferredLightColor : register(c39);
float4 g_DeferredLightShape : register(c40);
float4 g_DeferredAmbient : register(c41);
float4 g_DeferredClearColor : register(c42);
float4x4 g_DeferredShadowMatrix : register(c43);
float4 g_DeferredShadowDepth : register(c47);
float4 g_DeferredShadowParams : register(c48);
float4x4 g_DeferredVolume : register(c49);
float4 g_DeferredShadowFalloff : register(c53);
)";
  const char* images[] = {"Color", "Normal", "Depth", "Misc", "Light", "Shadow"};
  std::string reads;
  for (int s = 0; s < 6; ++s) {
    const std::string image = images[s];
    source += "texture g_Textur_Deferred_" + image + ";\nsampler2D sampler" + image +
              " : register(s" + std::to_string(s) +
              ") = sampler_state { Texture = <g_Textur_Deferred_" + image +
              ">; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };\n";
    reads += " + tex2D(sampler" + image + ", uv)";
  }
  source += R"(float4 VS(float4 p : POSITION) : POSITION { return mul(p, g_DeferredVolume); }
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return mul(float4(uv, 0, 1), g_InverseView) + g_ViewScale + g_DeferredLightPos
       + g_DeferredLightDir + g_DeferredLightColor + g_DeferredLightShape + g_DeferredAmbient
       + g_DeferredClearColor + mul(float4(uv, 0, 1), g_DeferredShadowMatrix)
       + g_DeferredShadowDepth + g_DeferredShadowParams + g_DeferredShadowFalloff)" +
            reads + ";\n}\n";
  for (const std::string& technique : {routine, volume}) {
    if (!technique.empty()) {
      source += "technique " + technique +
                " { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 "
                "PS(); } }\n";
    }
  }
  return source;
}

}  // namespace pipeline_test
