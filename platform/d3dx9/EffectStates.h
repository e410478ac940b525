#pragma once
// The state names an effect pass or sampler_state block may assign, and the
// names of their values, as effect files write them (case does not matter):
//   AlphaBlendEnable = true;  SrcBlend = SrcAlpha;  CullMode = None;
//   MinFilter[0] = Linear;    ColorOp[0] = Modulate; Texture[0] = <g_Tex>;
//   ColorWriteEnable = Red | Green | Blue;
// A render state is named as its D3DRS_ constant without the prefix, a
// sampler state as its D3DSAMP_ one, a texture-stage state as its D3DTSS_
// one; values likewise (D3DBLEND_SRCALPHA is SrcAlpha).

#include <string_view>

#include <platform/d3dx9/EffectDescription.h>

namespace platform::d3dx9 {

// The names a state's value may be given by.
enum class ValueNames : std::uint8_t {
  Number,  // numbers only
  Bool,
  Float,
  Blend,
  BlendOp,
  Compare,
  Cull,
  Fill,
  Shade,
  ZBuffer,
  StencilOp,
  Fog,
  MaterialSource,
  Address,
  Filter,
  TextureOp,
  TextureArgument,
  ColorWrite,
};

struct StateInfo {
  std::string_view name;  // upper case
  StateTarget target;
  DWORD state;
  ValueNames values;
  DWORD indexLimit;  // the [n] must be below it; 0: no index
};

// Null for a name that is no state.
const StateInfo* findState(std::string_view name);
ValueFormat formatOf(ValueNames values);
// False for a name the state's values do not have.
bool valueByName(ValueNames values, std::string_view name, DWORD& value);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform::d3dx9
