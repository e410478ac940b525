// The effect the sky's elements draw with (the bundle "Himmel"): the "Sky"
// routine draws, by g_Type, the background cube map, the sun's glow around
// g_LightDir (g_SunStrength strong) or the cloud layer of g_Clouds, turned
// by g_cloudrotation, thinned by g_clouddensityoffset and coloured by
// g_CloudColor. The shader functions name every parameter so that the
// effect hands them all over.
float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21);
float4 g_LightAmbient : register(c22);
float4 g_CameraPosWorld : register(c23);
float g_SunStrength : register(c32);
float g_cloudrotation : register(c33);
float4 g_clouddensityoffset : register(c34);
float4 g_CloudColor : register(c35);
float g_Type : register(c36);

texture g_Background;
texture g_Clouds;
samplerCUBE backgroundSampler : register(s0) = sampler_state {
  Texture = <g_Background>; MinFilter = LINEAR; MagFilter = LINEAR; };
samplerCUBE cloudSampler : register(s6) = sampler_state {
  Texture = <g_Clouds>; MinFilter = LINEAR; MagFilter = LINEAR; };

float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + g_CameraPosWorld;
}

float4 PS(float3 d : TEXCOORD0) : COLOR {
  return texCUBE(backgroundSampler, d) + texCUBE(cloudSampler, d) + g_LightDir + g_LightDiffuse
       + g_LightAmbient + g_SunStrength + g_cloudrotation + g_clouddensityoffset + g_CloudColor
       + g_Type;
}

technique Sky {
  pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
