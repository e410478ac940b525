#pragma once
// Vertex and pixel shaders, kept as the token stream they were made from.
// The device does not run programs; a stream that names a built-in shading
// routine (ShadingRoutines.h) makes the rasterizer run that routine, any
// other is kept and ignored. The device finds the routine when it makes
// the shader.

#include <algorithm>
#include <vector>

#include <platform/d3d9/state/DeviceChild.h>

namespace platform::d3d9 {

struct ShadingRoutine;

// Copies a token stream up to and including its end token. False when the
// first token is not a version token of the wanted kind (0xFFFE vertex,
// 0xFFFF pixel) or no end token comes within a sane length.
bool readShaderTokens(const DWORD* function, DWORD kind, std::vector<DWORD>& tokens);

template <class I>
class Shader final : public I, public DeviceChild {
 public:
  // `routine`: the one the stream names (routineOfTokens), or null.
  Shader(ParentDevice& device, std::vector<DWORD> tokens, const ShadingRoutine* routine)
      : DeviceChild(device, Holder::Program), tokens_(std::move(tokens)), routine_(routine) {}

  static Shader* from(I* shader) { return dynamic_cast<Shader*>(shader); }

  const std::vector<DWORD>& tokens() const { return tokens_; }
  // The routine the stream names; null for none.
  const ShadingRoutine* routine() const { return routine_; }

  IUnknown& unknown() override { return *this; }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    return answerQuery<I>(this, riid, out);
  }
  ULONG AddRef() override { return addRef(); }
  ULONG Release() override { return release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return getDevice(device); }
  HRESULT GetFunction(void* data, UINT* size) override {
    if (!size) {
      return D3DERR_INVALIDCALL;
    }
    const UINT bytes = static_cast<UINT>(tokens_.size() * sizeof(DWORD));
    if (data) {
      if (*size < bytes) {
        return D3DERR_INVALIDCALL;
      }
      std::copy(tokens_.begin(), tokens_.end(), static_cast<DWORD*>(data));
    }
    *size = bytes;
    return D3D_OK;
  }

 private:
  std::vector<DWORD> tokens_;
  const ShadingRoutine* routine_;
};

using VertexShader = Shader<IDirect3DVertexShader9>;
using PixelShader = Shader<IDirect3DPixelShader9>;

}  // namespace platform::d3d9
