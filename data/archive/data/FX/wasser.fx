// The effect the lakes draw with: the bundle "Wasser" builds it with the
// "Water" routine (the refraction image blended with the reflection image
// by a Fresnel term, what lies below fogged towards the water's fog colour
// as it deepens), the bundle "Eis" with ROUTINE set to "Ice" (the water
// under the ice's surface texture g_Textur, blended by g_colorlerp). The
// water pass hands its projection into the images over as g_TexProj; the
// eye is g_ViewInv's translation. The shader functions name every
// parameter so that the effect hands them all over.
#ifndef ROUTINE
#define ROUTINE Water
#endif

float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4x4 g_WorldView : register(c8);
float4x4 g_WorldTransposeInv : register(c12);
float4x4 g_TexProj : register(c16);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21);
float4 g_LightAmbient : register(c22);
float4 g_CameraPosWorld : register(c23);
float g_time : register(c24);
float4 g_materialcolor : register(c25);
float4 g_MaskColor : register(c26) = {1, 1, 1, 1};
float g_SpecExpon : register(c27) = 24;
float g_Ks : register(c28) = 0.25;
float4 g_tiling_wave : register(c32) = {1, 1, 0, 0};
float4 g_height_wave : register(c33);
float4 g_geschwindigkeit : register(c34);
float4 g_tiling : register(c35) = {1, 1, 0, 0};
float4 g_WaterColor : register(c36) = {0.2, 0.45, 0.55, 1};
float4 g_WaterFogColor : register(c37) = {0.05, 0.15, 0.2, 1};
float g_FresnelFaktor : register(c38) = 2;
float g_fWaterHeight : register(c39);
float g_MaxWaterRefracDepth : register(c40);
float g_Kr : register(c42);
float4 g_colorlerp : register(c43);
float4x4 g_ViewInv : register(c44);

texture g_Textur;
texture g_ShadowTexture;
texture g_CubeMap;
texture g_ReflectionMap;
texture g_RefractionMap;
texture g_DepthMap;
sampler2D surfaceSampler : register(s0) = sampler_state {
  Texture = <g_Textur>; MinFilter = LINEAR; MagFilter = LINEAR; };
sampler2D shadowSampler : register(s2) = sampler_state {
  Texture = <g_ShadowTexture>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D reflectionSampler : register(s3) = sampler_state {
  Texture = <g_ReflectionMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D refractionSampler : register(s4) = sampler_state {
  Texture = <g_RefractionMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D depthSampler : register(s5) = sampler_state {
  Texture = <g_DepthMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
samplerCUBE cubeSampler : register(s6) = sampler_state {
  Texture = <g_CubeMap>; MinFilter = LINEAR; MagFilter = LINEAR; };

float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + mul(p, g_WorldView)
       + mul(p, g_WorldTransposeInv) + mul(p, g_TexProj) + g_CameraPosWorld
       + g_tiling_wave + g_tiling + g_geschwindigkeit + g_fWaterHeight + g_MaxWaterRefracDepth;
}

float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(shadowSampler, uv) + tex2D(reflectionSampler, uv) + tex2D(refractionSampler, uv)
       + tex2D(depthSampler, uv) + g_LightDir + g_LightDiffuse + g_LightAmbient + g_materialcolor
       + g_MaskColor + g_SpecExpon + g_Ks + g_height_wave + g_WaterColor + g_WaterFogColor
       + g_FresnelFaktor + g_colorlerp + mul(float4(uv, 0, 1), g_ViewInv) + g_time
       + tex2D(surfaceSampler, uv) + g_fWaterHeight + g_MaxWaterRefracDepth + g_CameraPosWorld
       + texCUBE(cubeSampler, g_LightDir.xyz) * g_Kr;
}

technique ROUTINE {
  pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
