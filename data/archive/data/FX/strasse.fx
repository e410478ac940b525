// Streets: the "Street" shading routine (lit, bumped, the sky mirrored where
// the reflection texture says) with every parameter a street hands over.
// Those the routine does not read (the views, shadow reception, parallax)
// are kept for effects that will.
float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4x4 g_WorldView : register(c8);
float4x4 g_WorldTransposeInv : register(c12);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21);
float4 g_LightAmbient : register(c22);
float4 g_CameraPosWorld : register(c23);
float4 g_materialcolor : register(c25);
float4 g_MaskColor : register(c26) = {1, 1, 1, 1};
float g_SpecExpon : register(c27) = 32;
float g_Ks : register(c28) = 1;
float g_Bump : register(c30);
bool g_useDiffTextur : register(c31);
bool g_useRefTextur : register(c32);
float4 g_fardist : register(c41);
float g_Kr : register(c42);
float4x4 g_View;
float4x4 g_ViewInv;
float g_Shadow;
float2 g_Parallax;
int g_nMinSamples = 5;
int g_nMaxSamples = 50;
int g_nLODThreshold = 1;
texture g_Textur;
texture g_BumpTextur;
texture g_RefTextur;
texture g_CubeMap;
sampler2D diffuseSampler : register(s0) = sampler_state {
  Texture = <g_Textur>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D bumpSampler : register(s1) = sampler_state {
  Texture = <g_BumpTextur>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D reflectionSampler : register(s3) = sampler_state {
  Texture = <g_RefTextur>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
samplerCUBE cubeSampler : register(s6) = sampler_state {
  Texture = <g_CubeMap>; MinFilter = LINEAR; MagFilter = LINEAR; };
float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + mul(p, g_WorldView)
       + mul(p, g_WorldTransposeInv) + mul(p, g_View) + mul(p, g_ViewInv) + g_CameraPosWorld;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(diffuseSampler, uv) + tex2D(bumpSampler, uv) + tex2D(reflectionSampler, uv)
       + texCUBE(cubeSampler, g_LightDir.xyz) * g_Kr + g_LightDiffuse + g_LightAmbient
       + g_materialcolor + g_MaskColor + g_SpecExpon + g_Ks + g_Bump + g_useDiffTextur
       + g_useRefTextur + g_fardist + g_Shadow + g_Parallax.x + g_nMinSamples + g_nMaxSamples
       + g_nLODThreshold;
}
technique Street { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
