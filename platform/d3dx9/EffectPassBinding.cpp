/*
 * Decides which device registers and states the parameters of an effect pass feed, and sends their
 * values to a Direct3D 9 device. bindPass works out the layout once; shareWithVertexStage may then
 * add pixel constants for the vertex stage, and has to run after bindPass, which resets the
 * binding. applyPass sends everything and notes in PassSent the write counters of the values and
 * the device's state version. commitPass compares those notes with the present counters and sends
 * what changed, or falls back to applyPass when the notes no longer describe the device.
 */
#include "platform/d3dx9/EffectPassBinding.h"

#include <algorithm>
#include <array>
#include <set>

namespace platform::d3dx9 {
namespace {

constexpr std::uint32_t kVertexConstants = 256;
constexpr std::uint32_t kPixelConstants = 224;
constexpr std::uint32_t kSamplerRegisters = 16;
constexpr std::uint32_t kVertexSamplers = 4;  // D3DVERTEXTEXTURESAMPLER0 to 3

// An exact, case-sensitive search from the front, so of two parameters with the same name the
// first one is found.
std::uint32_t indexOf(const std::vector<Parameter>& parameters, const std::string& name) {
  for (std::uint32_t k = 0; k < parameters.size(); ++k) {
    if (parameters[k].name == name) {
      return k;
    }
  }
  return kNoParameter;
}

// Registers for the parameters `wanted` (top-level indices, in declaration
// order) of set `set`, each taking size(p) registers of `limit`; false
// when they do not fit. `place` gets each index and its first register.
template <class Size, class Place>
bool allocate(const std::vector<Parameter>& parameters, const std::vector<std::uint32_t>& wanted,
              RegisterSet set, std::uint32_t limit, Size size, Place place) {
  // Explicit registers are claimed in a first round, so that a parameter without one cannot be
  // given a register that a later declaration asks for. Explicit claims are not compared with each
  // other, so two parameters may share a register.
  std::vector<bool> taken(limit, false);
  const auto claim = [&taken](std::uint32_t first, std::uint32_t n) {
    for (std::uint32_t r = first; r < first + n; ++r) {
      taken[r] = true;
    }
  };
  for (std::uint32_t k : wanted) {
    const Parameter& p = parameters[k];
    const std::uint32_t n = size(p);
    // A register given in another set counts as none here and leaves the parameter to the second
    // round. A size of 0 means that the parameter takes nothing from this set, as a number does
    // when samplers are placed.
    if (p.registerSet != set || n == 0) {
      continue;
    }
    // The sum is made in 64 bits so that a huge index cannot wrap round and pass. A four-row
    // matrix at c254 would end at 258, past 256, and fails.
    if (std::uint64_t{p.registerIndex} + n > limit) {
      return false;
    }
    claim(p.registerIndex, n);
    place(k, p.registerIndex);
  }
  for (std::uint32_t k : wanted) {
    const Parameter& p = parameters[k];
    const std::uint32_t n = size(p);
    if (p.registerSet == set || n == 0) {
      continue;
    }
    // The first gap of n registers in a row is taken. With c1 claimed, a four-row matrix is tried
    // at 0 and 1, which both cover c1, and lands on c2 to c5; a one-register parameter after it
    // still gets c0.
    std::uint32_t first = 0;
    while (first + n <= limit && std::any_of(taken.begin() + first, taken.begin() + first + n,
                                             [](bool t) { return t; })) {
      ++first;
    }
    if (first + n > limit) {
      return false;
    }
    claim(first, n);
    place(k, first);
  }
  return true;
}

void applySampler(IDirect3DDevice9* device, DWORD sampler, const Parameter& decl,
                  const std::vector<std::uint32_t>& sources, const ParameterTable& table) {
  // `sources` runs parallel to decl.samplerStates: entry k is the node that state k reads, or
  // kNoParameter where the state carries its own value.
  for (std::size_t k = 0; k < decl.samplerStates.size(); ++k) {
    const StateAssignment& a = decl.samplerStates[k];
    const std::uint32_t node = sources[k];
    if (a.target == StateTarget::Texture) {
      // A texture state without a node unbinds the stage, so that no texture of an earlier pass
      // stays there.
      device->SetTexture(sampler, node == kNoParameter ? nullptr : table.texture(node));
    } else if (a.target == StateTarget::Sampler) {
      const DWORD value = node == kNoParameter ? a.value : table.stateValue(node, a.format);
      device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(a.state), value);
    }
  }
}

// Bindings that follow one another in the registers go to the device in
// one call; `bindings` are in register order. `writes` holds, by binding,
// the writes of the values it sent last, which take those sent now; with
// `changedOnly` a binding whose values were not written since is passed
// over.
void uploadConstants(IDirect3DDevice9* device, const std::vector<ConstantBinding>& bindings,
                     const ParameterTable& table, bool pixel, std::uint64_t* writes,
                     bool changedOnly) {
  std::array<std::array<float, 4>, kVertexConstants> run;  // as many as either stage has
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  // Sends the registers gathered so far and empties the run; the caller sets `first` for the next
  // one.
  const auto send = [&] {
    if (count == 0) {
      return;
    }
    if (pixel) {
      device->SetPixelShaderConstantF(first, run[0].data(), count);
    } else {
      device->SetVertexShaderConstantF(first, run[0].data(), count);
    }
    count = 0;
  };
  for (std::size_t b = 0; b < bindings.size(); ++b) {
    const ConstantBinding& c = bindings[b];
    const std::uint64_t written = c.block->writes;
    // The counter is compared before it is overwritten on the next line. It is recorded on a full
    // upload too, so that a later changed-only upload has something to compare with.
    const bool unchanged = changedOnly && writes[b] == written;
    writes[b] = written;
    if (unchanged) {
      continue;
    }
    // A gap, or a binding passed over, ends the run. With bindings at c0 (four registers), c4 and
    // c6, one call sends c0 to c4 and a second sends c6; if c4 is unchanged, the calls send c0 to
    // c3 and c6.
    if (c.firstRegister != first + count) {
      send();
      first = c.firstRegister;
    }
    count += table.putRegisters(c.node, run.data() + count);
  }
  send();
}

void uploadPassConstants(IDirect3DDevice9* device, const PassBinding& binding,
                         const ParameterTable& table, PassSent& sent, bool changedOnly) {
  const std::size_t vertex = binding.vertexConstants.size();
  const std::size_t shared = binding.sharedConstants.size();
  // One array serves the three lists, vertex, then shared, then pixel, and the offsets below
  // depend on that order. The pointer is taken after the resize, which may move the storage.
  sent.constantWrites.resize(vertex + shared + binding.pixelConstants.size());
  std::uint64_t* writes = sent.constantWrites.data();
  uploadConstants(device, binding.vertexConstants, table, false, writes, changedOnly);
  // Shared constants come from the pixel list but go to the vertex stage, hence `false` for
  // `pixel`.
  uploadConstants(device, binding.sharedConstants, table, false, writes + vertex, changedOnly);
  uploadConstants(device, binding.pixelConstants, table, true, writes + vertex + shared,
                  changedOnly);
}

// Each bound sampler's sampler_state, then the state assignments.
void applyStates(IDirect3DDevice9* device, const Pass& pass, const PassBinding& binding,
                 const std::vector<Parameter>& parameters, const ParameterTable& table) {
  // The sampler states go first so that a state assignment of the pass for the same register has
  // the last word.
  for (const SamplerBinding& s : binding.samplers) {
    applySampler(device, s.sampler, parameters[s.parameter], binding.samplerSources[s.parameter],
                 table);
  }
  for (std::size_t k = 0; k < pass.states.size(); ++k) {
    const StateAssignment& a = pass.states[k];
    const std::uint32_t ref = binding.stateParameters[k];
    // A state refers to a parameter by top-level index, while the table reads values by node, so
    // the index is translated here.
    const std::uint32_t node = ref == kNoParameter ? kNoParameter : table.topLevel()[ref];
    const DWORD value = node == kNoParameter ? a.value : table.stateValue(node, a.format);
    switch (a.target) {
      case StateTarget::Render:
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(a.state), value);
        break;
      case StateTarget::Sampler:
        device->SetSamplerState(a.index, static_cast<D3DSAMPLERSTATETYPE>(a.state), value);
        break;
      case StateTarget::Stage:
        device->SetTextureStageState(a.index, static_cast<D3DTEXTURESTAGESTATETYPE>(a.state),
                                     value);
        break;
      case StateTarget::Texture:
        device->SetTexture(a.index, node == kNoParameter ? nullptr : table.texture(node));
        break;
      case StateTarget::SamplerBinding:
        if (ref != kNoParameter) {
          // A whole sampler assigned to a register puts its states at a.index, whatever register
          // the sampler was given when the pass was bound.
          applySampler(device, a.index, parameters[ref], binding.samplerSources[ref], table);
        }
        break;
      case StateTarget::VertexShader:
      case StateTarget::PixelShader:
        break;  // the routine is chosen when the pass begins
    }
  }
}

// Whether any of `nodes` was written since `writes` (by node) were taken;
// takes them anew.
bool writtenSince(const std::vector<std::uint32_t>& nodes, const ParameterTable& table,
                  std::vector<std::uint64_t>& writes) {
  writes.resize(nodes.size());
  bool written = false;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const std::uint64_t now = table.writes(nodes[n]);
    // The loop does not stop at the first difference, because each counter has to be brought up to
    // date; one left behind would report the same write again next time.
    written = written || writes[n] != now;
    writes[n] = now;
  }
  return written;
}

// The nodes whose values the samplers and states of a bound pass read.
std::vector<std::uint32_t> stateNodesOf(const PassBinding& binding, const ParameterTable& table) {
  std::vector<std::uint32_t> nodes;
  const auto addSources = [&](std::uint32_t parameter) {
    // Both the sampler itself and the parameters its states name matter: writing a texture
    // parameter has to trigger the states of the sampler that shows it. A node may be listed
    // twice, which costs only a second comparison.
    for (std::uint32_t node : binding.samplerSources[parameter]) {
      if (node != kNoParameter) {
        nodes.push_back(node);
      }
    }
  };
  for (const SamplerBinding& s : binding.samplers) {
    addSources(s.parameter);
  }
  for (std::uint32_t ref : binding.stateParameters) {
    if (ref != kNoParameter) {
      nodes.push_back(table.topLevel()[ref]);
      addSources(ref);
    }
  }
  return nodes;
}

// Register order, so that neighbours are sent together.
void sortByRegister(std::vector<ConstantBinding>& bindings) {
  std::sort(bindings.begin(), bindings.end(),
            [](const ConstantBinding& a, const ConstantBinding& b) {
              return a.firstRegister < b.firstRegister;
            });
}

}  // namespace

bool bindPass(const Pass& pass, const std::vector<Parameter>& parameters,
              const ParameterTable& table, PassBinding& out, std::string& error) {
  // Earlier results are dropped first, shared constants included. After a failure `out` is partly
  // filled.
  out = PassBinding{};
  // A set, so that a parameter reached by both shaders and by states is listed once, in ascending
  // index order.
  std::set<std::uint32_t> used(pass.vertexParameters.begin(), pass.vertexParameters.end());
  used.insert(pass.pixelParameters.begin(), pass.pixelParameters.end());
  for (const StateAssignment& a : pass.states) {
    std::uint32_t k = kNoParameter;
    if (a.source == ValueSource::Parameter) {
      k = indexOf(parameters, a.name);
      if (k == kNoParameter) {
        error = "a state of pass '" + pass.name + "' names '" + a.name + "', no parameter";
        return false;
      }
      used.insert(k);
      // A sampler named in a state brings in the parameters its own states name, such as its
      // texture. A name that is not found is passed over here and does not fail the pass.
      for (const StateAssignment& s : parameters[k].samplerStates) {
        if (s.source == ValueSource::Parameter && indexOf(parameters, s.name) != kNoParameter) {
          used.insert(indexOf(parameters, s.name));
        }
      }
    }
    // Pushed for states without a parameter too, since applyStates looks the entry up by the
    // state's position.
    out.stateParameters.push_back(k);
  }
  out.used.assign(used.begin(), used.end());
  // Filled for each parameter, used or not, so that a top-level index can be used directly as the
  // index into samplerSources.
  for (const Parameter& p : parameters) {
    std::vector<std::uint32_t>& sources = out.samplerSources.emplace_back();
    for (const StateAssignment& s : p.samplerStates) {
      sources.push_back(s.source == ValueSource::Parameter ? table.topLevelNamed(s.name)
                                                           : kNoParameter);
    }
  }

  const auto numbers = [](const Parameter& p) { return registerCount(p); };
  const auto samplers = [](const Parameter& p) { return isSampler(p.type) ? 1u : 0u; };
  const auto constantsOf = [&table, &parameters](std::vector<ConstantBinding>& list) {
    return [&table, &parameters, &list](std::uint32_t k, std::uint32_t first) {
      const std::uint32_t node = table.topLevel()[k];
      // The block pointer is borrowed from the table, so the binding is valid only as long as the
      // table keeps that block.
      list.push_back({node, first, registerCount(parameters[k]), table.nodes()[node].block.get()});
    };
  };
  // The four allocations are independent, each with its own registers, and the first that does not
  // fit stops the rest.
  const bool fits =
      allocate(parameters, pass.vertexParameters, RegisterSet::Float, kVertexConstants, numbers,
               constantsOf(out.vertexConstants)) &&
      allocate(parameters, pass.pixelParameters, RegisterSet::Float, kPixelConstants, numbers,
               constantsOf(out.pixelConstants)) &&
      allocate(parameters, pass.pixelParameters, RegisterSet::Sampler, kSamplerRegisters, samplers,
               [&out](std::uint32_t k, std::uint32_t first) {
                 out.samplers.push_back({k, first});
               }) &&
      allocate(parameters, pass.vertexParameters, RegisterSet::Sampler, kVertexSamplers, samplers,
               [&out](std::uint32_t k, std::uint32_t first) {
                 // Vertex samplers are numbered from D3DVERTEXTEXTURESAMPLER0, which is 257 in
                 // Direct3D 9, so a vertex sampler at s2 becomes 259.
                 out.samplers.push_back({k, D3DVERTEXTEXTURESAMPLER0 + first});
               });
  if (!fits) {
    error = "the parameters of pass '" + pass.name + "' do not fit in the registers";
    return false;
  }
  sortByRegister(out.vertexConstants);
  sortByRegister(out.pixelConstants);
  // Has to come after the samplers, their sources and the state parameters are filled in, as it
  // gathers its nodes from them.
  out.stateNodes = stateNodesOf(out, table);
  return true;
}

void shareWithVertexStage(PassBinding& binding,
                          const std::bitset<d3d9::kRoutineVertexConstants>& reads) {
  // Emptied first, so that the call can be repeated for another routine without keeping the last
  // one's constants.
  binding.sharedConstants.clear();
  std::bitset<d3d9::kRoutineVertexConstants> taken;
  for (const ConstantBinding& c : binding.vertexConstants) {
    for (std::uint32_t r = c.firstRegister; r < c.firstRegister + c.registers; ++r) {
      taken.set(r);
    }
  }
  // A parameter is shared whole or not at all. One at c4 to c7 is shared if the routine reads just
  // c5, but not if the vertex shader has a parameter of its own at c7.
  const auto shared = [&reads, &taken](const ConstantBinding& c) {
    bool read = false;
    for (std::uint32_t r = c.firstRegister; r < c.firstRegister + c.registers; ++r) {
      if (taken[r]) {
        return false;  // the vertex shader's own parameter lies there
      }
      read = read || reads[r];
    }
    return read;
  };
  for (const ConstantBinding& c : binding.pixelConstants) {
    if (shared(c)) {
      // Taken in the order of pixelConstants, so the shared list is in register order as well,
      // which uploadConstants needs to join neighbours.
      binding.sharedConstants.push_back(c);
    }
  }
}

void applyPass(IDirect3DDevice9* device, const Pass& pass, const PassBinding& binding,
               const std::vector<Parameter>& parameters, const ParameterTable& table,
               PassSent& sent) {
  applyStates(device, pass, binding, parameters, table);
  // Called for its recording alone; the states have just been sent whatever the answer.
  writtenSince(binding.stateNodes, table, sent.stateWrites);
  uploadPassConstants(device, binding, table, sent, false);
  if (!sent.device) {
    sent.device = d3d9::Device::from(device);  // an effect keeps its device
  }
  // Read last, so that the version includes the changes made by this call. Read earlier, it would
  // make the next commit see a foreign change and send everything again.
  sent.deviceVersion = sent.device ? sent.device->stateVersion() : 0;
}

void commitPass(IDirect3DDevice9* device, const Pass& pass, const PassBinding& binding,
                const std::vector<Parameter>& parameters, const ParameterTable& table,
                PassSent& sent) {
  const std::size_t constants = binding.vertexConstants.size() + binding.sharedConstants.size() +
                                binding.pixelConstants.size();
  // The last test catches a list that has grown or shrunk since, as shareWithVertexStage can
  // cause: the recorded counters would then belong to other bindings. A device that is not ours
  // has no version to compare, so its passes are sent whole.
  if (!sent.device || sent.device->stateVersion() != sent.deviceVersion ||
      sent.constantWrites.size() != constants) {
    applyPass(device, pass, binding, parameters, table, sent);
    return;
  }
  if (writtenSince(binding.stateNodes, table, sent.stateWrites)) {
    // States are sent all together even if one value changed, since a later assignment may
    // override an earlier one and the order has to be kept.
    applyStates(device, pass, binding, parameters, table);
  }
  uploadPassConstants(device, binding, table, sent, true);
  // The commit's own calls may have moved the version on, so it is taken again.
  sent.deviceVersion = sent.device->stateVersion();
}

}  // namespace platform::d3dx9
