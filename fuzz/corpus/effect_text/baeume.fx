// The trees' effect: the "Trees" shading routine, its records of up to 75
// trees and the tree object's other values at the registers the routine
// reads (those it does not read kept apart from the records).
float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4x4 g_WorldView : register(c8);
float4x4 g_WorldTransposeInv : register(c12);
float4 g_fardist : register(c16);
float g_Shadow : register(c17);
bool g_scale : register(c18);
bool g_blend : register(c19);
float4 g_LightDir : register(c20) = {0.4, 0.8, -0.45, 0};
float4 g_LightDiffuse : register(c21) = {0.75, 0.75, 0.7, 1};
float4 g_LightAmbient : register(c22) = {0.4, 0.4, 0.45, 1};
float3 g_CameraPosWorld : register(c23);
float g_time : register(c24);
float4 g_materialcolor : register(c25) = {1, 1, 1, 1};
float4 g_MaskColor : register(c26) = {1, 1, 1, 1};
float g_Bump : register(c30);
float4 g_Positionen[75] : register(c31);
float4 g_Scales[75] : register(c106);
float4 g_Wind[75] : register(c181);
texture g_Textur0;
texture g_Textur1;
texture g_Textur2;
texture g_Textur3;
sampler2D tree0 : register(s0) = sampler_state {
  Texture = <g_Textur0>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D tree1 : register(s1) = sampler_state {
  Texture = <g_Textur1>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D tree2 : register(s2) = sampler_state {
  Texture = <g_Textur2>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D tree3 : register(s3) = sampler_state {
  Texture = <g_Textur3>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + mul(p, g_WorldView)
       + mul(p, g_WorldTransposeInv) + g_Positionen[0] + g_Scales[0] + g_Wind[0] + g_time
       + g_CameraPosWorld.x;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(tree0, uv) + tex2D(tree1, uv) + tex2D(tree2, uv) + tex2D(tree3, uv) + g_LightDir
       + g_LightDiffuse + g_LightAmbient + g_materialcolor + g_MaskColor + g_fardist + g_Shadow
       + g_Bump + g_scale + g_blend;
}
technique Trees { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
