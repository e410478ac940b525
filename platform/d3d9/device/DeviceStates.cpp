/*
 * Sets and reads the device's state: render, sampler and stage states, transforms, textures,
 * streams, shaders and their constants. Setters check their arguments, then write either to the
 * device's state or, while a state block is being recorded, to that block together with a mark in
 * its mask. Getters read the device's state in both cases, so a recorded value does not show until
 * its block is applied. Changes to samplers, textures and constants also move bindingChanges_.
 */
#include <algorithm>
#include <cstring>
#include <type_traits>

#include <platform/d3d9/device/Device.h>
#include <platform/d3d9/rasterizer/MatrixProduct.h>

namespace platform::d3d9 {
namespace {

// The caller receives a reference of its own and must release it. Nothing bound is no error: the
// result is then null with D3D_OK.
template <class I, class T>
HRESULT handOut(const Bound<T>& bound, I** out) {
  if (!out) {
    return D3DERR_INVALIDCALL;
  }
  *out = bound.get();
  if (*out) {
    (*out)->AddRef();
  }
  return D3D_OK;
}

// The registers of one constant kind. BOOL and int are one type here, so
// the kind is named rather than deduced.
template <ConstantKind K>
auto& registersOf(auto& constants) {
  // Works on the constants and on their mask alike, since both name their members f, i and b. That
  // lets setConstants write a register and mark it through the same helper.
  if constexpr (K == ConstantKind::Float) {
    return constants.f;
  } else if constexpr (K == ConstantKind::Int) {
    return constants.i;
  } else {
    return constants.b;
  }
}

// The count is compared with the room left after start, because start + count could wrap: with 256
// registers, start 10 and count 0xFFFFFFFF add up to 9, yet 246 is the most that fits.
template <ConstantKind K, class Registers, class T>
HRESULT readConstants(const Registers& registers, UINT start, T* data, UINT count) {
  if (!data || start > registers.size() || count > registers.size() - start) {
    return D3DERR_INVALIDCALL;
  }
  for (UINT r = 0; r < count; ++r) {
    // A BOOL register is one value; float and int registers are four, so register r lands at data
    // + 4 * r.
    if constexpr (K == ConstantKind::Bool) {
      data[r] = registers[start + r];
    } else {
      std::copy(registers[start + r].begin(), registers[start + r].end(), data + 4 * r);
    }
  }
  return D3D_OK;
}

}  // namespace

// Tells a setter where to write. The mask is null when the device itself is the target, which is
// how setters know that there is nothing to mark. Getting the device's state goes through
// change(), so setters call this only after their arguments have passed.
Device::StateTarget Device::target() {
  if (recording_) {
    return {recording_->values(), &recording_->mask()};
  }
  return {state_.change(), nullptr};
}

// Copies only what the mask marks. The target is the device's state even during a recording, as
// this does not go through target().
void Device::applyState(const DeviceState& values, const StateMask& mask) {
  copyState(values, state_.change(), mask);
}

// One body for the six constant setters: K picks the register kind and vertex picks the shader
// stage. The range rule is that of readConstants.
template <ConstantKind K, class T>
HRESULT Device::setConstants(bool vertex, UINT start, const T* data, UINT count) {
  // Generic because the constants and the mask have types of their own. The mask is null outside a
  // recording.
  const auto write = [&](auto& constants, auto* mask) {
    auto& registers = registersOf<K>(constants);
    if (!data || start > registers.size() || count > registers.size() - start) {
      return D3DERR_INVALIDCALL;
    }
    for (UINT r = 0; r < count; ++r) {
      if constexpr (K == ConstantKind::Bool) {
        registers[start + r] = data[r];
      } else {
        std::copy(data + 4 * r, data + 4 * r + 4, registers[start + r].begin());
      }
      // Each register is marked by itself, so applying the block later leaves its neighbours
      // untouched.
      if (mask) {
        registersOf<K>(*mask).set(start + r);
      }
    }
    return D3D_OK;
  };
  // Draws read the constants afresh: a change of them is a binding.
  ++bindingChanges_;
  // block and mask are set together or not at all, so testing one tells about the other.
  DeviceState* block = recording_ ? &recording_->values() : nullptr;
  StateMask* mask = recording_ ? &recording_->mask() : nullptr;
  if (vertex) {
    return write(block ? block->vertexConstants : state_.vertexConstants(),
                 mask ? &mask->vertexConstants : nullptr);
  }
  if constexpr (K == ConstantKind::Float) {
    // Held draws tell the constants they were drawn with unchanged by
    // their number: it changes only where other bits are written.
    const auto& now = state_->pixelConstants.f;
    // Must come before the write, or the old and new values would already be equal. The range is
    // tested here as well since memcmp would otherwise read past the registers. Bits are compared,
    // not numbers: 0.0 and -0.0 count as a change, while a NaN with the same bits does not.
    // Recording is left out because it does not alter the device's constants.
    if (!block && data && start <= now.size() && count <= now.size() - start &&
        std::memcmp(now.data() + start, data, sizeof(now[0]) * count) != 0) {
      state_.pixelConstantsChanged();
    }
  }
  return write(block ? block->pixelConstants : state_.pixelConstants(),
               mask ? &mask->pixelConstants : nullptr);
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (!isRenderState(state)) {
    return D3DERR_INVALIDCALL;
  }
  // From here to the return is the pattern of most setters below: write the value through the
  // target, then mark it if there is a mask. A recorded value without its mark would not be copied
  // when the block is applied.
  StateTarget t = target();
  t.state.renderStates[state] = value;
  if (t.mask) {
    t.mask->renderStates.set(state);
  }
  return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || !isRenderState(state)) {
    return D3DERR_INVALIDCALL;
  }
  *value = state_->renderStates[state];
  return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  // Sampler numbers are turned into array indices; a negative one means there is no such sampler.
  // The test must precede any indexing with it.
  const int slot = samplerSlot(sampler);
  if (slot < 0 || !isSamplerState(type)) {
    return D3DERR_INVALIDCALL;
  }
  ++bindingChanges_;
  // Writes through samplerStates(slot) instead of target(), so the device's state is told which
  // sampler is touched. SetTransform, SetClipPlane and the binding setters do likewise with their
  // own accessors.
  if (recording_) {
    recording_->values().samplerStates[slot][type] = value;
    recording_->mask().samplerStates[slot].set(type);
  } else {
    state_.samplerStates(static_cast<std::size_t>(slot))[type] = value;
  }
  return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  const int slot = samplerSlot(sampler);
  if (!value || slot < 0 || !isSamplerState(type)) {
    return D3DERR_INVALIDCALL;
  }
  *value = state_->samplerStates[slot][type];
  return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  // The stage is used as an index directly, so it is bounded here; stages need no mapping as
  // samplers do.
  if (stage >= kTextureStages || !isStageState(type)) {
    return D3DERR_INVALIDCALL;
  }
  StateTarget t = target();
  t.state.stageStates[stage][type] = value;
  if (t.mask) {
    t.mask->stageStates[stage].set(type);
  }
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || stage >= kTextureStages || !isStageState(type)) {
    return D3DERR_INVALIDCALL;
  }
  *value = state_->stageStates[stage][type];
  return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  // Transform states are mapped to slots like samplers, and a negative slot is refused.
  const int slot = transformSlot(state);
  if (!matrix || slot < 0) {
    return D3DERR_INVALIDCALL;
  }
  if (recording_) {
    recording_->values().transforms[slot] = *matrix;
    recording_->mask().transforms.set(slot);
  } else {
    state_.transform(static_cast<std::size_t>(slot)) = *matrix;
  }
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  const int slot = transformSlot(state);
  if (!matrix || slot < 0) {
    return D3DERR_INVALIDCALL;
  }
  *matrix = state_->transforms[slot];
  return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  const int slot = transformSlot(state);
  if (!matrix || slot < 0) {
    return D3DERR_INVALIDCALL;
  }
  // The given matrix comes first: with row vectors it acts before the
  // transform already set.
  const D3DMATRIX product = multiply(*matrix, state_->transforms[slot]);
  // Going through SetTransform makes the product land in the block during a recording, although
  // its second factor is the device's own transform and not one recorded earlier.
  return SetTransform(state, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
  // Read ahead of the argument checks, so render target 0 has to be bound whenever a viewport is
  // set.
  const Image& target0 = renderTarget(0)->image();
  // The viewport must lie within render target 0. X is tested first so that the unsigned
  // subtraction cannot wrap: on a target 800 wide, X = 600 leaves room for a Width of 200. The
  // depth range is written as a negated condition so that a NaN, for which every comparison is
  // false, is refused too.
  if (!viewport || viewport->Width == 0 || viewport->Height == 0 || viewport->X > target0.width() ||
      viewport->Width > target0.width() - viewport->X || viewport->Y > target0.height() ||
      viewport->Height > target0.height() - viewport->Y ||
      !(viewport->MinZ >= 0.0f && viewport->MaxZ <= 1.0f && viewport->MinZ <= viewport->MaxZ)) {
    return D3DERR_INVALIDCALL;
  }
  StateTarget t = target();
  t.state.viewport = *viewport;
  if (t.mask) {
    t.mask->viewport = true;
  }
  return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
  if (!viewport) {
    return D3DERR_INVALIDCALL;
  }
  *viewport = state_->viewport;
  return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
  // An empty rectangle, with left equal to right, is accepted; only reversed edges are refused.
  // Unlike the viewport, it is not held to the size of the render target.
  if (!rect || rect->left > rect->right || rect->top > rect->bottom) {
    return D3DERR_INVALIDCALL;
  }
  StateTarget t = target();
  t.state.scissorRect = *rect;
  if (t.mask) {
    t.mask->scissorRect = true;
  }
  return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
  if (!rect) {
    return D3DERR_INVALIDCALL;
  }
  *rect = state_->scissorRect;
  return D3D_OK;
}

HRESULT Device::SetClipPlane(DWORD index, const float* plane) {
  if (!plane || index >= kClipPlanes) {
    return D3DERR_INVALIDCALL;
  }
  // A plane is four floats, copied out of the caller's array into whichever state is being
  // written.
  std::array<float, 4>& to =
      recording_ ? recording_->values().clipPlanes[index] : state_.clipPlane(index);
  std::copy(plane, plane + 4, to.begin());
  if (recording_) {
    recording_->mask().clipPlanes.set(index);
  }
  return D3D_OK;
}

HRESULT Device::GetClipPlane(DWORD index, float* plane) {
  if (!plane || index >= kClipPlanes) {
    return D3DERR_INVALIDCALL;
  }
  std::copy(state_->clipPlanes[index].begin(), state_->clipPlanes[index].end(), plane);
  return D3D_OK;
}

// Textures in the system memory and scratch pools cannot be sampled, so they give null just like a
// texture that TextureCore::from does not recognise.
TextureCore* Device::samplable(IDirect3DBaseTexture9* texture) {
  TextureCore* ours = TextureCore::from(texture);
  return ours && (ours->pool() == D3DPOOL_DEFAULT || ours->pool() == D3DPOOL_MANAGED) ? ours
                                                                                      : nullptr;
}

HRESULT Device::SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) {
  const int slot = samplerSlot(sampler);
  // Null unbinds the sampler and is valid. The test below therefore has to tell a null argument
  // from a texture that samplable turned down.
  TextureCore* ours = texture ? samplable(texture) : nullptr;
  if (slot < 0 || (texture && !ours)) {
    return D3DERR_INVALIDCALL;
  }
  ++bindingChanges_;
  if (recording_) {
    recording_->values().textures[slot].reset(ours);
    recording_->mask().textures.set(slot);
  } else {
    state_.bindTexture(static_cast<std::size_t>(slot), ours);
  }
  return D3D_OK;
}

HRESULT Device::GetTexture(DWORD sampler, IDirect3DBaseTexture9** texture) {
  const int slot = samplerSlot(sampler);
  if (!texture || slot < 0) {
    return D3DERR_INVALIDCALL;
  }
  // The core is not itself the interface the program expects, so it is reached by a cast across
  // from the object's IUnknown. The reference is added by hand for the same reason: handOut needs
  // a direct conversion.
  TextureCore* bound = state_->textures[slot].get();
  *texture = bound ? dynamic_cast<IDirect3DBaseTexture9*>(&bound->unknown()) : nullptr;
  if (*texture) {
    (*texture)->AddRef();
  }
  return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                UINT stride) {
  VertexBuffer* ours = buffer ? VertexBuffer::from(buffer) : nullptr;
  if (stream >= kStreams || (buffer && !ours)) {
    return D3DERR_INVALIDCALL;
  }
  // The frequency sits in the same StreamSource but is left alone here. It has its own mark in the
  // mask, so a block that recorded only a buffer does not bring a frequency with it.
  StreamSource& source = recording_ ? recording_->values().streams[stream] : state_.stream(stream);
  source.buffer.reset(ours);
  source.offset = offset;
  source.stride = stride;
  if (recording_) {
    recording_->mask().streams.set(stream);
  }
  return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                UINT* stride) {
  if (stream >= kStreams || !offset || !stride) {
    return D3DERR_INVALIDCALL;
  }
  const StreamSource& source = state_->streams[stream];
  *offset = source.offset;
  *stride = source.stride;
  return handOut<IDirect3DVertexBuffer9>(source.buffer, buffer);
}

// The two top bits are flags and the low 30 hold a count, which may not be zero.
// D3DSTREAMSOURCE_INDEXEDDATA | 3 is 0x40000003 and passes; the flag alone, 0x40000000, is
// refused.
HRESULT Device::SetStreamSourceFreq(UINT stream, UINT setting) {
  const bool indexed = (setting & D3DSTREAMSOURCE_INDEXEDDATA) != 0;
  const bool instanced = (setting & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
  // Stream 0 cannot hold instance data; no stream is both.
  if (stream >= kStreams || (indexed && instanced) || (stream == 0 && instanced) ||
      (setting & 0x3FFFFFFF) == 0) {
    return D3DERR_INVALIDCALL;
  }
  StreamSource& source = recording_ ? recording_->values().streams[stream] : state_.stream(stream);
  source.frequency = setting;
  if (recording_) {
    recording_->mask().frequencies.set(stream);
  }
  return D3D_OK;
}

HRESULT Device::GetStreamSourceFreq(UINT stream, UINT* setting) {
  if (stream >= kStreams || !setting) {
    return D3DERR_INVALIDCALL;
  }
  *setting = state_->streams[stream].frequency;
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices) {
  IndexBuffer* ours = indices ? IndexBuffer::from(indices) : nullptr;
  if (indices && !ours) {
    return D3DERR_INVALIDCALL;
  }
  // Null indices are stored as well and unbind the buffer; the mark is set either way, so a block
  // can record the unbinding.
  if (recording_) {
    recording_->values().indices.reset(ours);
    recording_->mask().indices = true;
  } else {
    state_.bindIndices(ours);
  }
  return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indices) {
  return handOut<IDirect3DIndexBuffer9>(state_->indices, indices);
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  VertexDeclaration* ours = declaration ? VertexDeclaration::from(declaration) : nullptr;
  if (declaration && !ours) {
    return D3DERR_INVALIDCALL;
  }
  // The declaration's own fvf goes along, so GetFVF answers with it afterwards, or with 0 when
  // nothing is bound.
  bindDeclaration(ours, ours ? ours->fvf() : 0);
  return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  return handOut<IDirect3DVertexDeclaration9>(state_->declaration, declaration);
}

// Common end of SetVertexDeclaration and SetFVF. The declaration and its fvf change together under
// one mark, which keeps them from drifting apart. The draw log counts the call whether or not a
// state block is being recorded.
void Device::bindDeclaration(VertexDeclaration* declaration, DWORD fvf) {
  if (recording_) {
    recording_->values().declaration.reset(declaration);
    recording_->values().fvf = fvf;
    recording_->mask().declaration = true;
  } else {
    state_.bindDeclaration(declaration, fvf);
  }
  if (recordingDraws_) {
    ++drawLog_.declarationsSet;
  }
}

// Makes a declaration for each fvf on first use and finds it again later, so setting the same fvf
// repeatedly binds the same object. An fvf that cannot be turned into elements gives null and is
// not remembered.
VertexDeclaration* Device::fvfDeclaration(DWORD fvf) {
  auto found = fvfDeclarations_.find(fvf);
  if (found != fvfDeclarations_.end()) {
    return found->second;
  }
  std::vector<D3DVERTEXELEMENT9> elements;
  if (!elementsFromFvf(fvf, elements)) {
    return nullptr;
  }
  // Held by the device (its first reference) for as long as it lives.
  auto* made = new VertexDeclaration(*this, DeviceChild::Holder::Device, std::move(elements), fvf);
  fvfDeclarations_.emplace(fvf, made);
  return made;
}

HRESULT Device::SetFVF(DWORD fvf) {
  // An fvf of 0 clears the declaration; for any other, null means that it could not be read.
  VertexDeclaration* declaration = fvf ? fvfDeclaration(fvf) : nullptr;
  if (fvf && !declaration) {
    return D3DERR_INVALIDCALL;
  }
  bindDeclaration(declaration, fvf);
  return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
  if (!fvf) {
    return D3DERR_INVALIDCALL;
  }
  *fvf = state_->fvf;
  return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  VertexShader* ours = shader ? VertexShader::from(shader) : nullptr;
  if (shader && !ours) {
    return D3DERR_INVALIDCALL;
  }
  StateTarget t = target();
  // Null is valid and leaves no shader bound. The mark is set for it too, as it is in
  // SetPixelShader.
  t.state.vertexShader.reset(ours);
  if (t.mask) {
    t.mask->vertexShader = true;
  }
  return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
  return handOut<IDirect3DVertexShader9>(state_->vertexShader, shader);
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  PixelShader* ours = shader ? PixelShader::from(shader) : nullptr;
  if (shader && !ours) {
    return D3DERR_INVALIDCALL;
  }
  StateTarget t = target();
  t.state.pixelShader.reset(ours);
  if (t.mask) {
    t.mask->pixelShader = true;
  }
  return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
  return handOut<IDirect3DPixelShader9>(state_->pixelShader, shader);
}

// The setters from here on differ only in kind and stage: true selects the vertex constants, false
// the pixel ones. start and count are in registers, so a float or int call reads 4 * count values.
HRESULT Device::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  return setConstants<ConstantKind::Float>(true, start, data, count);
}
HRESULT Device::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
  return readConstants<ConstantKind::Float>(state_->vertexConstants.f, start, data, count);
}
HRESULT Device::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
  return setConstants<ConstantKind::Int>(true, start, data, count);
}
HRESULT Device::GetVertexShaderConstantI(UINT start, int* data, UINT count) {
  return readConstants<ConstantKind::Int>(state_->vertexConstants.i, start, data, count);
}
// Here count is also the number of values, since a BOOL register holds just one.
HRESULT Device::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  return setConstants<ConstantKind::Bool>(true, start, data, count);
}
HRESULT Device::GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) {
  return readConstants<ConstantKind::Bool>(state_->vertexConstants.b, start, data, count);
}
// The one setter of the six whose values are first compared with the present ones, because held
// draws go by the number of the pixel float constants.
HRESULT Device::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  return setConstants<ConstantKind::Float>(false, start, data, count);
}
HRESULT Device::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
  return readConstants<ConstantKind::Float>(state_->pixelConstants.f, start, data, count);
}
HRESULT Device::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
  return setConstants<ConstantKind::Int>(false, start, data, count);
}
HRESULT Device::GetPixelShaderConstantI(UINT start, int* data, UINT count) {
  return readConstants<ConstantKind::Int>(state_->pixelConstants.i, start, data, count);
}
HRESULT Device::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  return setConstants<ConstantKind::Bool>(false, start, data, count);
}
HRESULT Device::GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) {
  return readConstants<ConstantKind::Bool>(state_->pixelConstants.b, start, data, count);
}

}  // namespace platform::d3d9
