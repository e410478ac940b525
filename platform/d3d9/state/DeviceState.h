#pragma once
// Everything SetXxx changes and GetXxx reads back, as one value: the
// device's current state and the contents of every state block. A mask of
// the same shape says which parts a state block holds.

#include <array>
#include <bitset>

#include <platform/d3d9/state/Buffer.h>
#include <platform/d3d9/state/DeviceChild.h>
#include <platform/d3d9/state/Shader.h>
#include <platform/d3d9/state/Texture.h>
#include <platform/d3d9/state/VertexDeclaration.h>

namespace platform::d3d9 {

constexpr UINT kRenderStateSlots = 256;
constexpr UINT kPixelSamplers = 16;
constexpr UINT kSamplerSlots = kPixelSamplers + 5;  // the displacement map and 4 vertex samplers
constexpr UINT kSamplerStateSlots = D3DSAMP_DMAPOFFSET + 1;
constexpr UINT kTextureStages = 8;
constexpr UINT kStageStateSlots = D3DTSS_CONSTANT + 1;
constexpr UINT kWorldMatrices = 256;
constexpr UINT kTransformSlots = 2 + 8 + kWorldMatrices;  // view, projection, texture 0-7, world
constexpr UINT kStreams = 16;
constexpr UINT kClipPlanes = D3DMAXUSERCLIPPLANES;
constexpr UINT kVertexShaderFloats = 256;
constexpr UINT kPixelShaderFloats = 224;
constexpr UINT kShaderInts = 16;
constexpr UINT kShaderBools = 16;
constexpr UINT kRenderTargets = 4;

// Slot of a sampler number (0-15, D3DDMAPSAMPLER, the vertex samplers), of
// a transform, or -1 when the number names none.
int samplerSlot(DWORD sampler);
int transformSlot(D3DTRANSFORMSTATETYPE state);

// Whether a render state, sampler state or stage state exists at all.
bool isRenderState(DWORD state);
bool isSamplerState(DWORD type);
bool isStageState(DWORD type);

struct StreamSource {
  Bound<VertexBuffer> buffer;
  UINT offset = 0;
  UINT stride = 0;
  UINT frequency = 1;  // SetStreamSourceFreq's setting
};

enum class ConstantKind { Float, Int, Bool };

template <UINT Floats>
struct ShaderConstants {
  std::array<std::array<float, 4>, Floats> f{};
  std::array<std::array<int, 4>, kShaderInts> i{};
  std::array<BOOL, kShaderBools> b{};
};

struct DeviceState {
  std::array<DWORD, kRenderStateSlots> renderStates{};
  std::array<std::array<DWORD, kSamplerStateSlots>, kSamplerSlots> samplerStates{};
  std::array<std::array<DWORD, kStageStateSlots>, kTextureStages> stageStates{};
  std::array<D3DMATRIX, kTransformSlots> transforms{};
  D3DVIEWPORT9 viewport{};
  RECT scissorRect{};
  std::array<std::array<float, 4>, kClipPlanes> clipPlanes{};
  std::array<Bound<TextureCore>, kSamplerSlots> textures;
  std::array<StreamSource, kStreams> streams;
  Bound<IndexBuffer> indices;
  Bound<VertexDeclaration> declaration;
  DWORD fvf = 0;  // the format the declaration was set from, 0 for a declaration of its own
  Bound<VertexShader> vertexShader;
  Bound<PixelShader> pixelShader;
  ShaderConstants<kVertexShaderFloats> vertexConstants;
  ShaderConstants<kPixelShaderFloats> pixelConstants;
};

template <UINT Floats>
struct ConstantMask {
  std::bitset<Floats> f;
  std::bitset<kShaderInts> i;
  std::bitset<kShaderBools> b;
};

struct StateMask {
  std::bitset<kRenderStateSlots> renderStates;
  std::array<std::bitset<kSamplerStateSlots>, kSamplerSlots> samplerStates;
  std::array<std::bitset<kStageStateSlots>, kTextureStages> stageStates;
  std::bitset<kTransformSlots> transforms;
  bool viewport = false;
  bool scissorRect = false;
  std::bitset<kClipPlanes> clipPlanes;
  std::bitset<kSamplerSlots> textures;
  std::bitset<kStreams> streams;  // buffer, offset and stride
  std::bitset<kStreams> frequencies;
  bool indices = false;
  bool declaration = false;  // with the flexible vertex format
  bool vertexShader = false;
  bool pixelShader = false;
  ConstantMask<kVertexShaderFloats> vertexConstants;
  ConstantMask<kPixelShaderFloats> pixelConstants;

  // The parts a state block of this type holds.
  static StateMask forType(D3DSTATEBLOCKTYPE type);
};

// The state of a new or reset device. zEnable: whether the device has an
// automatic depth buffer; target: the size of the back buffer.
void setDefaultState(DeviceState& state, bool zEnable, UINT targetWidth, UINT targetHeight);

// Copies the parts of `from` that `mask` names into `to`.
void copyState(const DeviceState& from, DeviceState& to, const StateMask& mask);

}  // namespace platform::d3d9
