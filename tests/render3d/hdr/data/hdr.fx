// The HDR renderer's effect: one technique per HDR routine of the device,
// named after it, and the routines' parameters at their registers.
float g_fMiddleGray : register(c32) = 1;
float4 g_vBrightPass : register(c33);
float4 g_vLuminanceRange : register(c34);
float g_fAdaptation : register(c35) = 1;
float4 g_vBloomStarScale : register(c36);
float4 g_vToneMap : register(c37);
float4 g_vSampleStep : register(c38);
float4 g_vSampleScale : register(c39);
float4 g_avStarWeights[8] : register(c40);
float4 g_avGhosts[8] : register(c48);
float4 g_vGhostShape : register(c56);
float4 g_vDispersion : register(c57);
float4 g_vAfterImage : register(c58);
texture g_HdrTexture0;
texture g_HdrTexture1;
texture g_HdrTexture2;
texture g_HdrTexture3;
texture g_HdrTexture4;
texture g_HdrTexture5;
texture g_HdrTexture6;
texture g_HdrTexture7;
sampler2D s0 : register(s0) = sampler_state { Texture = <g_HdrTexture0>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D s1 : register(s1) = sampler_state { Texture = <g_HdrTexture1>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D s2 : register(s2) = sampler_state { Texture = <g_HdrTexture2>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D s3 : register(s3) = sampler_state { Texture = <g_HdrTexture3>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D s4 : register(s4) = sampler_state { Texture = <g_HdrTexture4>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D s5 : register(s5) = sampler_state { Texture = <g_HdrTexture5>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D s6 : register(s6) = sampler_state { Texture = <g_HdrTexture6>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D s7 : register(s7) = sampler_state { Texture = <g_HdrTexture7>; MinFilter = LINEAR; MagFilter = LINEAR; MipFilter = NONE; AddressU = CLAMP; AddressV = CLAMP; };
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(s0, uv) + tex2D(s1, uv) + tex2D(s2, uv) + tex2D(s3, uv) + tex2D(s4, uv)
       + tex2D(s5, uv) + tex2D(s6, uv) + tex2D(s7, uv) + g_fMiddleGray + g_vBrightPass
       + g_vLuminanceRange + g_fAdaptation + g_vBloomStarScale + g_vToneMap + g_vSampleStep
       + g_vSampleScale + g_avStarWeights[0] + g_avGhosts[0] + g_vGhostShape + g_vDispersion
       + g_vAfterImage;
}
technique HdrDownScale4x4 { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrDownScale2x2 { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrSampleLumInitial { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrSampleLumFinal { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrCalculateAdaptedLum { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrBrightPassFilter { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrGaussBlur5x5 { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrBloom { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrStar { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrMergeTextures { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrGhost { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrAfterImage { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique HdrFinalScenePass { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
