// The effect the scene objects draw with. Each permutation of the bundle
// "Objekte" builds it with ROUTINE naming the shading routine of its pass;
// without it the lit mesh. The parameters sit at the registers the
// routines read, and the shader functions name each one so that the
// effect hands them all over.
#ifndef ROUTINE
#define ROUTINE Mesh
#endif

float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4x4 g_WorldView : register(c8);
float4x4 g_WorldTransposeInv : register(c12);
float4x4 g_ViewToLightProj : register(c16);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21) = {1, 1, 1, 1};
float4 g_LightAmbient : register(c22) = {0.3, 0.3, 0.3, 1};
float4 g_CameraPosWorld : register(c23);
float g_time : register(c24);
float4 g_materialcolor : register(c25) = {1, 1, 1, 1};
float4 g_MaskColor : register(c26) = {1, 1, 1, 1};
float g_SpecExpon : register(c27) = 24;
float g_Ks : register(c28);
float g_Emissive : register(c29);
float g_Bump : register(c30);
bool g_useDiffTextur : register(c31);
float4 g_depth : register(c32);
float4x4 g_View : register(c33);
float g_fWaterHeight : register(c39);
float g_MaxWaterRefracDepth : register(c40) = 1;
float4 g_fardist : register(c41);
float g_Kr : register(c42);

texture g_Textur;
texture g_BumpTextur;
texture g_ShadowTexture;
texture g_CubeMap;
sampler2D diffuseSampler : register(s0) = sampler_state {
  Texture = <g_Textur>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler2D bumpSampler : register(s1) = sampler_state {
  Texture = <g_BumpTextur>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; };
sampler2D shadowSampler : register(s2) = sampler_state {
  Texture = <g_ShadowTexture>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
samplerCUBE cubeSampler : register(s6) = sampler_state {
  Texture = <g_CubeMap>; MinFilter = LINEAR; MagFilter = LINEAR; };

float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + mul(p, g_WorldView)
       + mul(p, g_WorldTransposeInv) + mul(p, g_ViewToLightProj) + mul(p, g_View)
       + g_CameraPosWorld + g_time + g_depth + g_fWaterHeight + g_MaxWaterRefracDepth + g_fardist;
}

float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(diffuseSampler, uv) + tex2D(bumpSampler, uv) + tex2D(shadowSampler, uv)
       + texCUBE(cubeSampler, g_LightDir.xyz) * g_Kr + g_LightDiffuse + g_LightAmbient
       + g_materialcolor + g_MaskColor + g_SpecExpon + g_Ks + g_Emissive + g_Bump
       + g_useDiffTextur + g_CameraPosWorld + g_depth + g_fardist + mul(g_CameraPosWorld, g_View)
       + g_fWaterHeight + g_MaxWaterRefracDepth;
}

technique ROUTINE {
  pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
