#pragma once
// What the effect compiler reads from a source and what a compiled effect
// holds (EffectBinary.h stores it): the parameters with their values, the
// techniques with their passes and state assignments, in source order.

#include <cstdint>
#include <string>
#include <vector>

#include <platform/d3dx9/D3DXShader.h>

namespace platform::d3dx9 {

// What a state assignment sets.
enum class StateTarget : std::uint8_t {
  Render,          // SetRenderState(state, value)
  Sampler,         // SetSamplerState(index, state, value)
  Stage,           // SetTextureStageState(index, state, value)
  Texture,         // SetTexture(index, the texture parameter named)
  SamplerBinding,  // the sampler parameter named, at sampler register `index`
  VertexShader,    // the shader function named (empty: none)
  PixelShader,
};

// How a parameter's value becomes the 32-bit state value.
enum class ValueFormat : std::uint8_t {
  Dword,  // an integer
  Float,  // the bits of a float
  Bool,   // 0 or 1
};

enum class ValueSource : std::uint8_t {
  Literal,    // `value`
  Parameter,  // the current value of the parameter `name`
  Shader,     // the function `name`
};

struct StateAssignment {
  StateTarget target = StateTarget::Render;
  std::uint32_t state = 0;  // the D3DRS_, D3DSAMP_ or D3DTSS_ number
  std::uint32_t index = 0;  // the [n] of sampler, stage, texture and sampler assignments
  ValueFormat format = ValueFormat::Dword;
  ValueSource source = ValueSource::Literal;
  std::uint32_t value = 0;
  std::string name;
  // Where it stands in the source; for messages only, not compiled.
  int file = 0;
  int line = 0;
};

// Registers a parameter asks for with ": register(c4)" or ": register(s1)".
enum class RegisterSet : std::uint8_t { None, Float, Sampler };

struct Parameter {
  std::string name;
  std::string semantic;
  D3DXPARAMETER_CLASS parameterClass = D3DXPC_SCALAR;
  D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
  std::uint32_t rows = 1;
  std::uint32_t columns = 1;
  std::uint32_t elements = 0;  // 0: not an array
  std::uint32_t flags = 0;     // D3DX_PARAMETER_SHARED, _LITERAL, _ANNOTATION
  RegisterSet registerSet = RegisterSet::None;
  std::uint32_t registerIndex = 0;
  std::vector<Parameter> annotations;
  std::vector<Parameter> members;  // of a structure
  // The initial value of a number parameter: rows x columns values per
  // element, row by row, as floats' bits, integers or 0/1; empty is zero.
  std::vector<std::uint32_t> values;
  std::vector<std::string> strings;            // of a string parameter, one per element
  std::vector<StateAssignment> samplerStates;  // of a sampler: its sampler_state block
  int file = 0;
  int line = 0;
};

struct Pass {
  std::string name;
  std::vector<Parameter> annotations;
  std::vector<StateAssignment> states;
  std::string vertexShader;  // the functions compiled for the pass; empty: none
  std::string pixelShader;
  // The top-level parameters each shader reaches through its function, the
  // functions that calls and the call's arguments, in declaration order.
  std::vector<std::uint32_t> vertexParameters;
  std::vector<std::uint32_t> pixelParameters;
};

struct Technique {
  std::string name;
  std::vector<Parameter> annotations;
  std::vector<Pass> passes;
};

struct EffectDescription {
  std::vector<Parameter> parameters;  // top level, in source order; static variables are none
  std::vector<Technique> techniques;
  std::vector<std::string> functions;  // defined functions, in source order
};

// The most values one parameter may hold (16 MiB of them).
constexpr std::uint64_t kMaxValues = std::uint64_t{1} << 22;

// Values of a number parameter (all elements, all members); above
// kMaxValues it may be any larger number.
std::uint64_t valueCount(const Parameter& p);
bool isNumber(const Parameter& p);
bool isTexture(D3DXPARAMETER_TYPE type);
bool isSampler(D3DXPARAMETER_TYPE type);

}  // namespace platform::d3dx9
