#pragma once
// What a pass hands to the device, worked out once when the effect is made.
//
// Registers, as a compiler would give them: the number parameters the
// pass's vertex shader reaches go to vertex shader constants, those its
// pixel shader reaches to pixel shader constants, the samplers its pixel
// shader reaches to sampler registers and those its vertex shader reaches
// to the vertex samplers (D3DVERTEXTEXTURESAMPLER0 to 3; a register given
// as sN means the vertex sampler N there). A parameter with ": register(cN)" or
// ": register(sN)" takes that register; the others take, in declaration
// order, the lowest registers still free. A number parameter takes one
// register per row of each element (ParameterTable::putRegisters);
// 256 vertex, 224 pixel constants and 16 samplers are there.
//
// Applying a pass: first each bound sampler's sampler_state (its texture
// and sampler states at its register), then the pass's state assignments
// in source order (a parameter named in one gives its current value), then
// the constants. Committing a pass applied before, where the device's
// state is as the pass left it, sends again only what reads values
// written since: the samplers and states where any value they read was,
// the constants of each parameter that was.
//
// The pass's shaders are shading routines; a routine's vertex part may read
// a parameter that the effect's vertex shader does not name
// (ShadingRoutine::vertexConstants), which the runtime then shares with it
// once the routine is chosen.

#include <bitset>
#include <string>
#include <vector>

#include <platform/d3d9/device/Device.h>
#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <platform/d3dx9/EffectParameters.h>

namespace platform::d3dx9 {

struct ConstantBinding {
  std::uint32_t node;  // a top-level parameter's node
  std::uint32_t firstRegister;
  std::uint32_t registers;  // how many it takes
  // Its block, whose writes every commit reads: at hand, not through the
  // table's nodes.
  const ValueBlock* block;
};

struct SamplerBinding {
  std::uint32_t parameter;  // top-level index of the sampler
  std::uint32_t sampler;    // register: a pixel sampler, or D3DVERTEXTEXTURESAMPLER0 + n
};

struct PassBinding {
  std::vector<ConstantBinding> vertexConstants;  // in register order
  std::vector<ConstantBinding> pixelConstants;   // in register order
  // Pixel constants given to the vertex stage too (shareWithVertexStage).
  std::vector<ConstantBinding> sharedConstants;
  std::vector<SamplerBinding> samplers;
  // By top-level parameter: for each of its sampler states, the node of
  // the parameter that state names, or kNoParameter.
  std::vector<std::vector<std::uint32_t>> samplerSources;
  std::vector<std::uint32_t> stateParameters;  // per state: top-level index, or kNoParameter
  // The nodes whose values the samplers and states read.
  std::vector<std::uint32_t> stateNodes;
  std::vector<std::uint32_t> used;  // every top-level parameter the pass uses
};

// What applying a pass sent last: the device it went to (null for one that
// is not ours) and its state version right after (d3d9::Device::
// stateVersion), and the writes (ParameterTable::writes) of the values
// sent: those of PassBinding::stateNodes, and those of the vertex, shared
// and pixel constants in turn.
struct PassSent {
  const d3d9::Device* device = nullptr;
  std::uint64_t deviceVersion = 0;
  std::vector<std::uint64_t> stateWrites;
  std::vector<std::uint64_t> constantWrites;
};

// False with a message when a state names no parameter of the effect or
// the parameters do not fit in the registers.
bool bindPass(const Pass& pass, const std::vector<Parameter>& parameters,
              const ParameterTable& table, PassBinding& out, std::string& error);

// The pixel constants at registers that a vertex stage reading `reads`
// (bit r: vertex register r) reads too, where the pass's vertex shader
// has none of its own, become the binding's shared constants: applying the
// pass gives them to the vertex stage as well, at the same registers, as a
// compiler gives a parameter both shaders read to both.
void shareWithVertexStage(PassBinding& binding,
                          const std::bitset<d3d9::kRoutineVertexConstants>& reads);

// Sends the whole pass, as `sent` then records.
void applyPass(IDirect3DDevice9* device, const Pass& pass, const PassBinding& binding,
               const std::vector<Parameter>& parameters, const ParameterTable& table,
               PassSent& sent);
// Sends what the pass reads of values written since `sent` where the
// device's state is as the pass left it, else the whole pass.
void commitPass(IDirect3DDevice9* device, const Pass& pass, const PassBinding& binding,
                const std::vector<Parameter>& parameters, const ParameterTable& table,
                PassSent& sent);

}  // namespace platform::d3dx9
