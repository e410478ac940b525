/*
 * Abstract COM-style classes through which a program reaches the renderer. Control starts at the
 * factory, whose CreateDevice yields the device; the device then creates textures, buffers,
 * shaders and state blocks, is told which of them to use, and draws with whatever is set at that
 * moment. Results are mostly an HRESULT, with new or fetched objects handed back through a
 * pointer-to-pointer that carries a reference the caller must release. Since methods are left out,
 * the virtual slots do not line up with the Windows binary interface, so callers have to be
 * compiled against these declarations.
 */
#pragma once
// The Direct3D 9 interfaces: the factory, the device and the objects it
// makes. Our device implements every method declared here; methods that
// this system never calls are left out.

#include <platform/d3d9/D3D9Caps.h>
#include <platform/d3d9/D3D9Errors.h>
#include <platform/d3d9/D3D9Formats.h>
#include <platform/d3d9/D3D9States.h>
#include <platform/d3d9/D3D9Types.h>
#include <platform/d3d9/D3D9Vertex.h>
#include <platform/d3d9/D3DBaseTypes.h>
#include <platform/win32/IUnknown.h>

// Left incomplete because Present merely passes a pointer to it.
struct RGNDATA;

// Declared ahead because the classes refer to each other in a circle: a resource names its device,
// and the device names the resources it creates.
class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DVolume9;

// Identifiers differ in n alone, so two interfaces sharing a number could not be told apart by
// QueryInterface. For n = 10 the second field is 0x000A and the rest stays the same.
constexpr IID makeD3D9Iid(WORD n) {
  return {0x5A4C0D39, n, 0x0009, {'z', 'e', 'l', 'v', 'o', 'd', '3', 'd'}};
}
// Numbers 1 to 15 are taken below; a further interface needs a fresh one.
constexpr IID IID_IDirect3D9 = makeD3D9Iid(1);
constexpr IID IID_IDirect3DDevice9 = makeD3D9Iid(2);
constexpr IID IID_IDirect3DResource9 = makeD3D9Iid(3);
constexpr IID IID_IDirect3DBaseTexture9 = makeD3D9Iid(4);
constexpr IID IID_IDirect3DTexture9 = makeD3D9Iid(5);
constexpr IID IID_IDirect3DVolumeTexture9 = makeD3D9Iid(6);
constexpr IID IID_IDirect3DCubeTexture9 = makeD3D9Iid(7);
constexpr IID IID_IDirect3DSurface9 = makeD3D9Iid(8);
constexpr IID IID_IDirect3DVolume9 = makeD3D9Iid(9);
constexpr IID IID_IDirect3DVertexBuffer9 = makeD3D9Iid(10);
constexpr IID IID_IDirect3DIndexBuffer9 = makeD3D9Iid(11);
constexpr IID IID_IDirect3DStateBlock9 = makeD3D9Iid(12);
constexpr IID IID_IDirect3DVertexDeclaration9 = makeD3D9Iid(13);
constexpr IID IID_IDirect3DVertexShader9 = makeD3D9Iid(14);
constexpr IID IID_IDirect3DPixelShader9 = makeD3D9Iid(15);

// Answers what an adapter can do before any device exists. Adapter is an ordinal from 0 to
// GetAdapterCount() - 1.
class IDirect3D9 : public IUnknown {
 public:
  virtual UINT GetAdapterCount() = 0;
  // Bounds the Mode argument of EnumAdapterModes for the same Format: a count of 5 allows modes 0
  // to 4.
  virtual UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) = 0;
  virtual HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode,
                                   D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
  // Asks about the display and back buffer formats as a pair, since each may be usable while the
  // combination is not.
  virtual HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                  D3DFORMAT BackBufferFormat, BOOL bWindowed) = 0;
  // Usage and RType belong to the question: a format that can be sampled as a texture need not
  // work as a render target. A query for automatic mip generation may get D3DOK_NOAUTOGEN, which
  // is a success code yet unequal to D3D_OK, so test it with SUCCEEDED.
  virtual HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                    DWORD Usage, D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
  // The number written to pQualityLevels bounds MultisampleQuality in the create calls: 3 levels
  // allow 0, 1 and 2.
  virtual HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType,
                                             D3DFORMAT SurfaceFormat, BOOL Windowed,
                                             D3DMULTISAMPLE_TYPE MultiSampleType,
                                             DWORD* pQualityLevels) = 0;
  // A depth format may be supported by itself and still not work beside a given render target
  // format, hence the separate question.
  virtual HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType,
                                         D3DFORMAT AdapterFormat, D3DFORMAT RenderTargetFormat,
                                         D3DFORMAT DepthStencilFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) = 0;
  // The presentation parameters are not const because the call may write back what it settled on,
  // such as the back buffer size of a window when width and height were given as 0.
  virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                               DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};

// Common part of textures, surfaces and buffers. Volumes, state blocks, declarations and shaders
// derive from IUnknown directly and cannot be passed where a resource is expected.
class IDirect3DResource9 : public IUnknown {
 public:
  // The device comes back with a reference added; forgetting to release it keeps the device alive.
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // Returns the previous priority, not a result code, so do not test it with FAILED.
  virtual DWORD SetPriority(DWORD PriorityNew) = 0;
  virtual DWORD GetPriority() = 0;
  virtual void PreLoad() = 0;
  // Tells which derived interface a base pointer stands for, which a caller holding just an
  // IDirect3DBaseTexture9 needs before casting it down.
  virtual D3DRESOURCETYPE GetType() = 0;
};

// The type SetTexture and UpdateTexture take, so flat, cube and volume textures go through the
// same calls.
class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  // Sets the most detailed level that may be used and returns the old setting. With 2, a
  // 256-texel-wide managed texture is sampled from its 64-texel level downwards.
  virtual DWORD SetLOD(DWORD LODNew) = 0;
  virtual DWORD GetLOD() = 0;
  virtual DWORD GetLevelCount() = 0;
  virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE FilterType) = 0;
  virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType() = 0;
  virtual void GenerateMipSubLevels() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
 public:
  // Level 0 is the largest; each further level halves the sides, rounding down but not below 1, so
  // level 3 of a 64x4 texture is 8x1.
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  // The surface is a view of the texture's own level, not a copy: writing through it changes the
  // texture.
  virtual HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) = 0;
  // A null pRect locks the whole level. Step from row to row by the returned Pitch, which may
  // exceed the width in bytes. In DXT formats a row is a row of 4x4 blocks, so a 64-texel-high
  // level has 16 of them.
  virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                           DWORD Flags) = 0;
  virtual HRESULT UnlockRect(UINT Level) = 0;
};

// Six square faces with the same edge length and level count; face and level together pick one
// image.
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                                    IDirect3DSurface9** ppCubeMapSurface) = 0;
  virtual HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect,
                           const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) = 0;
};

// Depth halves along with width and height: level 1 of 32x32x8 is 16x16x4.
class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
 public:
  virtual HRESULT GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc) = 0;
  virtual HRESULT GetVolumeLevel(UINT Level, IDirect3DVolume9** ppVolumeLevel) = 0;
  // Two strides come back: the texel at x, y, z starts z * SlicePitch + y * RowPitch + x * texel
  // size bytes after the pointer.
  virtual HRESULT LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox,
                          DWORD Flags) = 0;
  virtual HRESULT UnlockBox(UINT Level) = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  // The texture this surface is a level or face of, or the device for a
  // surface of its own.
  virtual HRESULT GetContainer(REFIID riid, void** ppContainer) = 0;
  virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

// Not a resource, unlike a surface, so it has no type or priority and declares GetDevice itself.
class IDirect3DVolume9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetContainer(REFIID riid, void** ppContainer) = 0;
  virtual HRESULT GetDesc(D3DVOLUME_DESC* pDesc) = 0;
  virtual HRESULT LockBox(D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) = 0;
  virtual HRESULT UnlockBox() = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  // SizeToLock 0 locks from OffsetToLock to the end.
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  // Ends the access begun by Lock; the pointer it gave must not be used afterwards.
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
 public:
  // Offset and size are in bytes, not indices: index 100 of a 16-bit buffer starts at byte 200,
  // that of a 32-bit one at byte 400.
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

// Which states a block covers is settled when it is made, by CreateStateBlock or by recording
// between BeginStateBlock and EndStateBlock; later captures refresh the values, not the selection.
class IDirect3DStateBlock9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // Takes the device's current values of the states in this block.
  virtual HRESULT Capture() = 0;
  // Sets the states of this block on the device.
  virtual HRESULT Apply() = 0;
};

class IDirect3DVertexDeclaration9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // With pElement null answers the count (end element included) only.
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) = 0;
};

// Shaders are kept as the token stream they were made from; the device
// hands them to the rasterizer, which decides what to run for them.
class IDirect3DVertexShader9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // Called twice as a rule: with pData null for the size in bytes, then with a buffer of that
  // size.
  virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};

// Shaped like the vertex shader interface but a separate type, so the compiler rejects setting one
// kind in place of the other.
class IDirect3DPixelShader9 : public IUnknown {
 public:
  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetFunction(void* pData, UINT* pSizeOfData) = 0;
};

class IDirect3DDevice9 : public IUnknown {
 public:
  // Device, loss and presentation.
  virtual HRESULT TestCooperativeLevel() = 0;
  // Adds a reference to the factory, which the caller must release.
  virtual HRESULT GetDirect3D(IDirect3D9** ppD3D9) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
  virtual HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) = 0;
  // Allowed once TestCooperativeLevel answers D3DERR_DEVICENOTRESET, not while it still answers
  // D3DERR_DEVICELOST. Release default-pool resources first, fetched back buffer references
  // included, or it fails; afterwards recreate them and set the states again, since they return to
  // their defaults.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
  // Null rectangles mean the whole back buffer and the whole window. A loss of the device can show
  // up here as D3DERR_DEVICELOST, so the result needs checking.
  virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                          const RGNDATA* pDirtyRegion) = 0;
  virtual HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                IDirect3DSurface9** ppBackBuffer) = 0;

  // Resources. pSharedHandle must be null.
  virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                D3DPOOL Pool, IDirect3DTexture9** ppTexture,
                                HANDLE* pSharedHandle) = 0;
  // Levels 0 asks for the full chain, whose length follows the largest side: 64x16x8 gives 7
  // levels, from 64 down to 1.
  virtual HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage,
                                      D3DFORMAT Format, D3DPOOL Pool,
                                      IDirect3DVolumeTexture9** ppVolumeTexture,
                                      HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                    D3DPOOL Pool, IDirect3DCubeTexture9** ppCubeTexture,
                                    HANDLE* pSharedHandle) = 0;
  // Length is in bytes. FVF is 0 when the layout is described by a vertex declaration instead.
  virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer9** ppVertexBuffer,
                                     HANDLE* pSharedHandle) = 0;
  // The index width is fixed here by D3DFMT_INDEX16 or D3DFMT_INDEX32, which is why
  // DrawIndexedPrimitive takes no format.
  virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer9** ppIndexBuffer,
                                    HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format,
                                     D3DMULTISAMPLE_TYPE MultiSample, DWORD MultisampleQuality,
                                     BOOL Lockable, IDirect3DSurface9** ppSurface,
                                     HANDLE* pSharedHandle) = 0;
  // The multisample settings must agree with those of the render target it is used with.
  virtual HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                            D3DMULTISAMPLE_TYPE MultiSample,
                                            DWORD MultisampleQuality, BOOL Discard,
                                            IDirect3DSurface9** ppSurface,
                                            HANDLE* pSharedHandle) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                              D3DPOOL Pool, IDirect3DSurface9** ppSurface,
                                              HANDLE* pSharedHandle) = 0;
  // No count is passed, so the array must finish with the end element; without it the reader runs
  // past the array.
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                          IDirect3DVertexDeclaration9** ppDecl) = 0;
  // The token stream carries its own end token, hence no length argument.
  virtual HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) = 0;
  virtual HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) = 0;
  virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) = 0;
  // From here to EndStateBlock, state-setting calls are recorded into the block instead of taking
  // effect on the device.
  virtual HRESULT BeginStateBlock() = 0;
  virtual HRESULT EndStateBlock(IDirect3DStateBlock9** ppSB) = 0;

  // Copies between surfaces.
  virtual HRESULT UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                IDirect3DSurface9* pDestinationSurface,
                                const POINT* pDestPoint) = 0;
  // Copies from a system-memory texture to a default-pool one, the usual way to fill textures that
  // cannot be locked.
  virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* pSourceTexture,
                                IDirect3DBaseTexture9* pDestinationTexture) = 0;
  // Brings rendered pixels into a system-memory surface that can be locked; both must have the
  // same size and format, as nothing is scaled or converted.
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                      IDirect3DSurface9* pDestSurface) = 0;
  virtual HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                              IDirect3DSurface9* pDestSurface, const RECT* pDestRect,
                              D3DTEXTUREFILTERTYPE Filter) = 0;
  virtual HRESULT ColorFill(IDirect3DSurface9* pSurface, const RECT* pRect, D3DCOLOR color) = 0;

  // Targets and scenes.
  virtual HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) = 0;
  virtual HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) = 0;
  // Null detaches the depth buffer, leaving depth and stencil tests nothing to work on.
  virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) = 0;
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Flags choose among colour, depth and stencil, and the values of the others are ignored. Count
  // 0 with null pRects clears the whole viewport, not necessarily the whole target.
  virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                        DWORD Stencil) = 0;

  // States.
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
  // Puts pMatrix in front of the current matrix, so with row vectors it acts first: v * pMatrix *
  // current.
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  // Setting render target 0 resets the viewport to the full target, so a smaller viewport has to
  // be set after the target.
  virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
  // Four floats a, b, c, d; points with ax + by + cz + dw >= 0 are kept. For example (0, 1, 0, -2)
  // keeps y >= 2 where w is 1. The plane has no effect until its bit is set in
  // D3DRS_CLIPPLANEENABLE.
  virtual HRESULT SetClipPlane(DWORD Index, const float* pPlane) = 0;
  virtual HRESULT GetClipPlane(DWORD Index, float* pPlane) = 0;
  // Float states travel as their bit pattern, not converted: 1.0f is passed as 0x3F800000.
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
  // Null empties the stage. The device holds a reference to a set texture, so releasing it
  // elsewhere does not destroy it while it is bound.
  virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) = 0;
  virtual HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) = 0;
  virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                       DWORD* pValue) = 0;
  // Filtering and addressing live here, apart from the stage states that combine colours.
  virtual HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) = 0;
  // Right and bottom are exclusive, and the rectangle counts only while D3DRS_SCISSORTESTENABLE is
  // on.
  virtual HRESULT SetScissorRect(const RECT* pRect) = 0;
  virtual HRESULT GetScissorRect(RECT* pRect) = 0;

  // Vertex input and shaders.
  virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                  UINT OffsetInBytes, UINT Stride) = 0;
  virtual HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData,
                                  UINT* pOffsetInBytes, UINT* pStride) = 0;
  // For instancing, Setting combines a flag with a number: the indexed-data flag with the instance
  // count on stream 0, the instance-data flag with a step on the per-instance stream. Put it back
  // to 1 afterwards, or later draws are still instanced.
  virtual HRESULT SetStreamSourceFreq(UINT StreamNumber, UINT Setting) = 0;
  virtual HRESULT GetStreamSourceFreq(UINT StreamNumber, UINT* pSetting) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) = 0;
  virtual HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) = 0;
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
  virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) = 0;
  // Shares one slot with SetVertexDeclaration: whichever was called last decides the vertex
  // layout.
  virtual HRESULT SetFVF(DWORD FVF) = 0;
  virtual HRESULT GetFVF(DWORD* pFVF) = 0;
  // Null returns to fixed-function vertex processing.
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
  virtual HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
  virtual HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) = 0;
  // Counts registers of four floats, not floats: start 4 with count 4 reads 16 floats into c4 to
  // c7.
  virtual HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData,
                                           UINT Vector4fCount) = 0;
  virtual HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData,
                                           UINT Vector4fCount) = 0;
  virtual HRESULT SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData,
                                           UINT Vector4iCount) = 0;
  virtual HRESULT GetVertexShaderConstantI(UINT StartRegister, int* pConstantData,
                                           UINT Vector4iCount) = 0;
  // Here the count is of single BOOLs, one per register, unlike the float and integer calls.
  virtual HRESULT SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData,
                                           UINT BoolCount) = 0;
  virtual HRESULT GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData,
                                           UINT BoolCount) = 0;
  // Pixel shader registers are separate from the vertex shader's, so a value both need must be set
  // twice.
  virtual HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData,
                                          UINT Vector4fCount) = 0;
  virtual HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData,
                                          UINT Vector4fCount) = 0;
  virtual HRESULT SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData,
                                          UINT Vector4iCount) = 0;
  virtual HRESULT GetPixelShaderConstantI(UINT StartRegister, int* pConstantData,
                                          UINT Vector4iCount) = 0;
  virtual HRESULT SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData,
                                          UINT BoolCount) = 0;
  virtual HRESULT GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData,
                                          UINT BoolCount) = 0;

  // Drawing.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                UINT PrimitiveCount) = 0;
  // BaseVertexIndex is added to each index read: base 100 and index 5 fetch vertex 105.
  // MinVertexIndex and NumVertices bound the indices before that addition. For 12 triangles a list
  // reads 36 indices from startIndex, a strip 14.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                                       UINT MinVertexIndex, UINT NumVertices, UINT startIndex,
                                       UINT primCount) = 0;
  // Vertices come straight from the caller's memory, which may be reused once the call returns.
  // Stream 0 is left unset, so set it again before the next buffer draw.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                  const void* pVertexStreamZeroData,
                                  UINT VertexStreamZeroStride) = 0;
  // With no index buffer to tell the width, IndexDataFormat must say it. The index buffer setting
  // is cleared along with stream 0.
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                         UINT NumVertices, UINT PrimitiveCount,
                                         const void* pIndexData, D3DFORMAT IndexDataFormat,
                                         const void* pVertexStreamZeroData,
                                         UINT VertexStreamZeroStride) = 0;
};
