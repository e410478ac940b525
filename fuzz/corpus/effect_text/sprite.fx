// The batching sprite renderer's effect. Each vertex carries the slot of
// its quad's texture (texture coordinate set 1), which picks one of four.
// The passes draw through the device's routines of the techniques' names;
// the functions below say what those routines compute.

float4x4 g_View : register(c0);
float4x4 g_Projection : register(c4);
float4x4 g_ViewInv : register(c8);

texture g_Textur0;
texture g_Textur1;
texture g_Textur2;
texture g_Textur3;

#define SPRITE_SAMPLER(n)                                          \
  sampler2D g_Sampler##n : register(s##n) = sampler_state {        \
    Texture = <g_Textur##n>;                                       \
    AddressU = Clamp;                                              \
    AddressV = Clamp;                                              \
    MinFilter = Linear;                                            \
    MagFilter = Linear;                                            \
    MipFilter = None;                                              \
  };
SPRITE_SAMPLER(0)
SPRITE_SAMPLER(1)
SPRITE_SAMPLER(2)
SPRITE_SAMPLER(3)

struct VertexOut {
  float4 position : POSITION;
  float4 colour : COLOR0;
  float2 uv : TEXCOORD0;
  float slot : TEXCOORD1;
};

VertexOut VS2D(float4 position : POSITIONT, float4 colour : COLOR0, float2 uv : TEXCOORD0,
               float slot : TEXCOORD1) {
  VertexOut o;
  o.position = float4(position.xy - 0.5, position.zw);
  o.colour = colour;
  o.uv = uv;
  o.slot = slot;
  return o;
}

// A quad turns about its centre by the inverse view (a billboard) before
// it is seen.
VertexOut VS3D(float4 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0,
               float slot : TEXCOORD1, float4 centre : TEXCOORD2) {
  VertexOut o;
  float4 turned = mul(float4(position.xyz - centre.xyz, 0), g_ViewInv) + float4(centre.xyz, 1);
  o.position = mul(mul(turned, g_View), g_Projection);
  o.colour = colour;
  o.uv = uv;
  o.slot = slot;
  return o;
}

float4 PS(VertexOut i) : COLOR0 {
  float4 texel = i.slot < 0.5 ? tex2D(g_Sampler0, i.uv)
               : i.slot < 1.5 ? tex2D(g_Sampler1, i.uv)
               : i.slot < 2.5 ? tex2D(g_Sampler2, i.uv)
                              : tex2D(g_Sampler3, i.uv);
  return texel * i.colour;
}

float4 PSAlphaTest(VertexOut i) : COLOR0 {
  float4 colour = PS(i);
  clip(colour.a - 0.5);
  return colour;
}

#define FLAT_STATES \
  CullMode = None; AlphaTestEnable = false; ZEnable = false; ZWriteEnable = false;
#define BLENDING \
  AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; BlendOp = Add;

technique Render2D {
  pass P0 {
    VertexShader = compile vs_2_0 VS2D();
    PixelShader = compile ps_2_0 PS();
    FLAT_STATES
    AlphaBlendEnable = false;
  }
}

technique Render2DAlpha {
  pass P0 {
    VertexShader = compile vs_2_0 VS2D();
    PixelShader = compile ps_2_0 PS();
    FLAT_STATES
    BLENDING
  }
}

technique Render3D {
  pass P0 {
    VertexShader = compile vs_2_0 VS3D();
    PixelShader = compile ps_2_0 PS();
    CullMode = None; AlphaTestEnable = false; ZEnable = true; ZWriteEnable = true;
    AlphaBlendEnable = false;
  }
}

technique Render3DAlpha {
  pass P0 {
    VertexShader = compile vs_2_0 VS3D();
    PixelShader = compile ps_2_0 PS();
    CullMode = None; AlphaTestEnable = false; ZEnable = true; ZWriteEnable = false;
    BLENDING
  }
}

technique Render3DAlphaTest {
  pass P0 {
    VertexShader = compile vs_2_0 VS3D();
    PixelShader = compile ps_2_0 PSAlphaTest();
    CullMode = None; AlphaTestEnable = false; ZEnable = true; ZWriteEnable = true;
    BLENDING
  }
}
