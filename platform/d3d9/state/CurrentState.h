#pragma once
// The device's current state. Anything may read it; it changes only
// through the calls below. change() counts: it is for the states a draw
// compiles once and the rasterizer keeps for the next draws (render and
// stage states, viewport, scissor rect, shaders; PipelineCache), and for
// changes of the state as a whole (state blocks, reset). What every draw
// reads afresh has setters of its own that do not count: textures and
// their sampler states, transforms, clip planes, streams, indices, the
// vertex declaration, shader constants. A frame of sprites from many
// textures, a draw each, or of meshes each with its own world transform,
// keeps its compiled states from draw to draw.

#include <array>
#include <cstdint>
#include <memory>

#include <platform/d3d9/state/DeviceState.h>

namespace platform::d3d9 {

class CurrentState {
 public:
  CurrentState() : state_(std::make_unique<DeviceState>()) {}

  const DeviceState& get() const { return *state_; }
  const DeviceState* operator->() const { return state_.get(); }

  // Changes with every call to change(); draws compiled at the same
  // generation saw the same states.
  std::uint64_t generation() const { return generation_; }

  // Changes whenever the pixel shader's float constants may have changed:
  // with every generation, and where a setter wrote other bits
  // (pixelConstantsChanged). Draws that saw the same number saw the same
  // constants; never 0.
  std::uint64_t pixelConstantsVersion() const { return pixelConstantsVersion_; }
  void pixelConstantsChanged() { ++pixelConstantsVersion_; }

  // For a change of what draws keep, or of anything at once; counted.
  DeviceState& change() {
    ++generation_;
    ++pixelConstantsVersion_;
    boundKnown_ = false;  // the change may bind or unbind textures
    return *state_;
  }

  // What every draw reads afresh; not counted.
  void bindTexture(std::size_t slot, TextureCore* texture) {
    state_->textures[slot].reset(texture);
    const std::uint32_t bit = 1u << slot;
    bound_ = texture ? bound_ | bit : bound_ & ~bit;
  }
  // The sampler slots that hold a texture, a bit each: a draw looks at
  // those only.
  std::uint32_t boundTextures() {
    if (!boundKnown_) {
      bound_ = 0;
      for (std::size_t slot = 0; slot < kSamplerSlots; ++slot) {
        bound_ |= state_->textures[slot] ? 1u << slot : 0u;
      }
      boundKnown_ = true;
    }
    return bound_;
  }
  std::array<DWORD, kSamplerStateSlots>& samplerStates(std::size_t slot) {
    return state_->samplerStates[slot];
  }
  D3DMATRIX& transform(std::size_t slot) { return state_->transforms[slot]; }
  std::array<float, 4>& clipPlane(std::size_t index) { return state_->clipPlanes[index]; }
  StreamSource& stream(std::size_t index) { return state_->streams[index]; }
  void bindIndices(IndexBuffer* indices) { state_->indices.reset(indices); }
  void bindDeclaration(VertexDeclaration* declaration, DWORD fvf) {
    state_->declaration.reset(declaration);
    state_->fvf = fvf;
  }
  ShaderConstants<kVertexShaderFloats>& vertexConstants() { return state_->vertexConstants; }
  ShaderConstants<kPixelShaderFloats>& pixelConstants() { return state_->pixelConstants; }

  // Drops every reference the state holds; nothing may read it afterwards.
  void release() { state_.reset(); }

 private:
  std::unique_ptr<DeviceState> state_;  // large: kept off the device object
  std::uint64_t generation_ = 0;
  std::uint64_t pixelConstantsVersion_ = 1;
  std::uint32_t bound_ = 0;
  bool boundKnown_ = false;
};

}  // namespace platform::d3d9
