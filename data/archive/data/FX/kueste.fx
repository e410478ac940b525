// Clipmap terrains: the "TerrainClipmap" shading routine (the ground raised
// by each level's height map in the vertex part, then the layers as on
// grid terrains) with every parameter a clipmap hands over. Those the
// routine does not read (the views, shadow reception, the edge mode) are
// kept for effects that will.
float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4x4 g_WorldView : register(c8);
float4x4 g_WorldTransposeInv : register(c12);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21);
float4 g_LightAmbient : register(c22);
float4 g_CameraPosWorld : register(c23);
float4 g_MaskColor : register(c26) = {1, 1, 1, 1};
float g_Bump : register(c30);
float4 g_texscale03 : register(c32);
float4 g_texscale03_far : register(c33);
float2 g_nearfarblend : register(c34);
float4 Viewer : register(c35);
float g_texSize : register(c36);
float4 g_fardist : register(c41);
float4x4 g_WorldViewInv;
float g_Shadow;
int g_textyp;
texture g_heightmap;
sampler2D heightSampler : register(s0) = sampler_state {
  Texture = <g_heightmap>; MinFilter = POINT; MagFilter = POINT; AddressU = WRAP; AddressV = WRAP; };
texture g_Textur0;
texture g_Textur1;
texture g_Textur2;
texture g_Textur3;
texture g_TexturBlend03;
texture g_TexturLM;
texture g_BumpTextur0;
texture g_BumpTextur1;
texture g_BumpTextur2;
texture g_BumpTextur3;
sampler2D layer0 : register(s0) = sampler_state {
  Texture = <g_Textur0>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D layer1 : register(s1) = sampler_state {
  Texture = <g_Textur1>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D layer2 : register(s2) = sampler_state {
  Texture = <g_Textur2>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D layer3 : register(s3) = sampler_state {
  Texture = <g_Textur3>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D blendSampler : register(s4) = sampler_state {
  Texture = <g_TexturBlend03>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D lightMapSampler : register(s5) = sampler_state {
  Texture = <g_TexturLM>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D bump0 : register(s6) = sampler_state {
  Texture = <g_BumpTextur0>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D bump1 : register(s7) = sampler_state {
  Texture = <g_BumpTextur1>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D bump2 : register(s8) = sampler_state {
  Texture = <g_BumpTextur2>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
sampler2D bump3 : register(s9) = sampler_state {
  Texture = <g_BumpTextur3>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = WRAP; AddressV = WRAP; };
float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + mul(p, g_WorldView)
       + mul(p, g_WorldTransposeInv) + mul(p, g_WorldViewInv) + g_CameraPosWorld
       + tex2Dlod(heightSampler, float4(p.xy, 0, 0)) + Viewer + g_texSize + g_textyp;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(layer0, uv) + tex2D(layer1, uv) + tex2D(layer2, uv) + tex2D(layer3, uv)
       + tex2D(blendSampler, uv) + tex2D(lightMapSampler, uv) + tex2D(bump0, uv)
       + tex2D(bump1, uv) + tex2D(bump2, uv) + tex2D(bump3, uv) + g_LightDir + g_LightDiffuse
       + g_LightAmbient + g_MaskColor + g_Bump + g_texscale03 + g_texscale03_far
       + g_nearfarblend.x + g_fardist + g_Shadow;
}
technique TerrainClipmap { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
