#pragma once
// The device. Its methods are spread over several files by subject:
//   Device.cpp          creation, lifetime, caps, the list of live resources
//   DeviceResources.cpp Create... of textures, surfaces, buffers, declarations,
//                       shaders, state blocks
//   DeviceStates.cpp    Set/Get of states, transforms, viewport, bindings
//   DeviceTargets.cpp   render targets, scenes, Clear and the surface copies
//   DeviceDraw.cpp      the draw calls and the hand-over to the rasterizer
//   DevicePresent.cpp   Present, loss, TestCooperativeLevel and Reset

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3d9/TextureRun.h>
#include <platform/d3d9/device/Direct3D9.h>
#include <platform/d3d9/device/VertexFetch.h>
#include <platform/d3d9/device/VertexSources.h>
#include <platform/d3d9/rasterizer/Rasterizer.h>
#include <platform/d3d9/state/Buffer.h>
#include <platform/d3d9/state/CurrentState.h>
#include <platform/d3d9/state/DeviceState.h>
#include <platform/d3d9/state/StateBlock.h>
#include <platform/d3d9/state/Surface.h>
#include <platform/d3d9/state/Texture.h>

namespace platform::d3d9 {

class Device final : public ParentDevice {
 public:
  // Checks the parameters as Direct3D does, completes them (a back buffer
  // count of 0 means 1, a size of 0 the window's client size, an unknown
  // windowed format the desktop's) and makes the device with its back
  // buffer and automatic depth buffer.
  static HRESULT create(Direct3D9& d3d, HWND focusWindow, DWORD behaviorFlags,
                        D3DPRESENT_PARAMETERS& parameters, Device** device);

  static Device* from(IDirect3DDevice9* device) { return dynamic_cast<Device*>(device); }

  // For the objects the device makes (ParentDevice.h).
  const DeviceState& state() const override { return state_.get(); }
  void applyState(const DeviceState& values, const StateMask& mask) override;
  bool isRecording() const override { return recording_ != nullptr; }
  void registerResource(ResourceCore& resource) override { resources_.insert(&resource); }
  void unregisterResource(ResourceCore& resource) override { resources_.erase(&resource); }
  void forgetTexture(const Image* images, std::size_t count) override {
    rasterizer_.forgetTexture(images, count);
  }
  void finishDraws() override { rasterizer_.finish(); }
  // Changes whenever the state may have changed in anything an effect's
  // pass sends: the states draws compile (CurrentState::generation),
  // textures, sampler states and shader constants. A pass that finds it
  // as it left it sends only what it changed since.
  std::uint64_t stateVersion() const { return state_.generation() + bindingChanges_; }
  // For drawTextureRuns (TextureRun.h).
  HRESULT drawTextureRuns(const std::uint32_t* indices, const void* vertices, UINT vertexCount,
                          UINT stride, const std::vector<TextureRun>& runs);

  // Test hooks (DeviceTestHooks.h).
  void loseDevice() {
    finishDraws();
    cooperation_ = Cooperation::Lost;
  }
  void endDeviceLoss();
  void failNextReset(HRESULT result) { failNextReset_ = result; }
  void failNextCreation(HRESULT result) { failNextCreation_ = result; }
  const Rasterizer& rasterizer() const { return rasterizer_; }
  void recordDraws(bool on);
  const DrawRecording& drawLog() const { return drawLog_; }
  std::size_t liveResources() const { return resources_.size(); }

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Device, loss and presentation
  HRESULT TestCooperativeLevel() override;
  HRESULT GetDirect3D(IDirect3D9** d3d) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
  HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                  const RGNDATA* dirtyRegion) override;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                        IDirect3DSurface9** backBuffer) override;

  // Resources
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                              D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                              HANDLE* shared) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                             D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL lockable,
                             IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                    D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                    IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;

  // Copies between surfaces
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const POINT* destPoint) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override;
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                      const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;

  // Targets and scenes
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* target) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** target) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil) override;

  // States
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetClipPlane(DWORD index, const float* plane) override;
  HRESULT GetClipPlane(DWORD index, float* plane) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTexture(DWORD sampler, IDirect3DBaseTexture9** texture) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetScissorRect(const RECT* rect) override;
  HRESULT GetScissorRect(RECT* rect) override;

  // Vertex input and shaders
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                          UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                          UINT* stride) override;
  HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
  HRESULT GetStreamSourceFreq(UINT stream, UINT* setting) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override;
  HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT count) override;
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override;
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override;
  HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT count) override;
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override;

  // Drawing
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                               UINT numVertices, UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                          UINT vertexStride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                 UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                 const void* vertexData, UINT vertexStride) override;

 private:
  enum class Cooperation { Operational, Lost, NotReset };

  // Where Set... writes a state: the current state (the change counted),
  // or the block being recorded together with its mask.
  struct StateTarget {
    DeviceState& state;
    StateMask* mask;
  };

  Device(Direct3D9& d3d, HWND focusWindow, DWORD behaviorFlags);
  ~Device() override;

  // DevicePresent.cpp
  HRESULT makeSwapChain(const D3DPRESENT_PARAMETERS& parameters);
  void restoreDefaults();
  HRESULT checkResetAllowed() const;
  // DeviceResources.cpp
  HRESULT creationFailure();
  HRESULT checkTexture(D3DRESOURCETYPE type, UINT width, UINT height, UINT depth, UINT& levels,
                       DWORD usage, D3DFORMAT format, D3DPOOL pool) const;
  HRESULT checkMemory(D3DPOOL pool, std::uint64_t bytes) const;
  HRESULT makeSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                      IDirect3DSurface9** surface);
  // DeviceStates.cpp
  StateTarget target();
  // `texture` as the device's own when the device may sample it (not from
  // system memory); null otherwise.
  static TextureCore* samplable(IDirect3DBaseTexture9* texture);
  template <ConstantKind K, class T>
  HRESULT setConstants(bool vertex, UINT start, const T* data, UINT count);
  VertexDeclaration* fvfDeclaration(DWORD fvf);
  // DeviceTargets.cpp
  SurfaceBase* renderTarget(UINT index) const { return renderTargets_[index].get(); }
  // DeviceDraw.cpp
  // With `runs`, the rasterizer draws the primitives in those runs. A
  // `vertexSource` (VertexSources) whose vertices the rasterizer holds
  // already leaves them unread, and `indices` with them.
  HRESULT draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const StreamInputs& streams, UINT first,
               UINT count, const std::vector<std::uint32_t>& indices, UINT instances,
               const std::vector<Rasterizer::TextureRun>* runs = nullptr,
               std::uint64_t vertexSource = 0);
  // The targets and depth buffer bound, as draws see them.
  HeldTargets boundTargets() const;
  bool fillTargets(DrawCall& call);
  void record(DrawRecord::Call call, D3DPRIMITIVETYPE type, UINT primitiveCount,
              const DrawRecord& arguments = {});
  // Sets the declaration (from `fvf`, or 0 for one of its own) and counts
  // the setting for the draw log.
  void bindDeclaration(VertexDeclaration* declaration, DWORD fvf);
  StreamInputs streamInputs() const;
  // After a draw from the program's memory: stream 0 holds nothing.
  void unbindProgramStream();

  std::atomic<ULONG> refs_{1};
  Direct3D9& d3d_;
  D3DDEVICE_CREATION_PARAMETERS creation_;
  D3DPRESENT_PARAMETERS parameters_{};
  Cooperation cooperation_ = Cooperation::Operational;
  HRESULT failNextReset_ = D3D_OK;
  HRESULT failNextCreation_ = D3D_OK;
  bool inScene_ = false;

  CurrentState state_;
  StateBlock* recording_ = nullptr;
  OwnSurface* backBuffer_ = nullptr;        // the device's own; never null once made
  OwnSurface* autoDepthStencil_ = nullptr;  // null without an automatic depth buffer
  std::array<Bound<SurfaceBase>, kRenderTargets> renderTargets_;
  Bound<SurfaceBase> depthStencil_;
  std::map<DWORD, VertexDeclaration*> fvfDeclarations_;  // held by the device
  std::unordered_set<ResourceCore*> resources_;
  Rasterizer rasterizer_;
  bool recordingDraws_ = false;
  DrawRecording drawLog_;
  // DeviceDraw.cpp's, kept from draw to draw with their memory.
  DrawCall drawCall_;
  std::uint32_t filledTextures_ = 0;  // drawCall_'s slots with a texture's view
  std::uint64_t bindingChanges_ = 0;  // calls that set textures, sampler states, constants
  std::vector<std::uint32_t> drawIndices_;
  VertexSources vertexSources_;
  std::vector<Rasterizer::TextureRun> textureRuns_;
  std::vector<std::uint32_t> presentPixels_;
};

}  // namespace platform::d3d9
