/*
 * Checks and builds what a program asks of the device: textures, buffers, surfaces, declarations,
 * shaders and state blocks. Creation first nulls the output pointer, then tests the arguments.
 * Textures, buffers and surfaces go on to the memory cap and a failure planned through
 * failNextCreation_, and only then is the object made and its storage allocated. Declarations,
 * shaders and state blocks skip those two steps. BeginStateBlock and EndStateBlock work as a pair
 * around recording_, which lives on the device between the two calls.
 */
#include <algorithm>

#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3d9/device/Caps.h>
#include <platform/d3d9/device/Device.h>
#include <platform/d3d9/rasterizer/ShadingRoutines.h>

namespace platform::d3d9 {
namespace {

constexpr DWORD kTextureUsages = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC |
                                 D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP;
constexpr DWORD kBufferUsages = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC |
                                D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS |
                                D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES;

// The pools number from D3DPOOL_DEFAULT (0) up to D3DPOOL_SCRATCH (3), so comparing with the last
// one is enough.
bool isPool(D3DPOOL pool) {
  return pool <= D3DPOOL_SCRATCH;
}

// Pools and usages that go together: targets live in the default pool,
// dynamic resources are not managed.
bool usageFitsPool(DWORD usage, D3DPOOL pool) {
  const bool target = (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
  // The last condition refuses a resource that would be both a render target and a depth-stencil.
  return isPool(pool) && (!target || pool == D3DPOOL_DEFAULT) &&
         !((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) &&
         !((usage & D3DUSAGE_RENDERTARGET) && (usage & D3DUSAGE_DEPTHSTENCIL));
}

// Takes over a freshly made texture, whose first reference passes to the caller on success. If its
// storage cannot be allocated, that reference is released here and *out keeps the null that
// clearOut put there.
template <class T, class I>
HRESULT finish(T* texture, const FormatInfo& info, UINT width, UINT height, UINT depth, I** out) {
  if (!texture->allocate(info, width, height, depth)) {
    texture->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *out = texture;
  return D3D_OK;
}

// Must run before the other checks, so that a call refused for any later reason still leaves null
// in the caller's pointer. False means that there is nowhere to put the result or that a shared
// handle was asked for.
template <class I>
bool clearOut(I** out, HANDLE* shared) {
  if (out) {
    *out = nullptr;
  }
  // Resources are never shared between processes.
  return out && !shared;
}

}  // namespace

// Hands out the planned result once: reading it resets it to D3D_OK, so one setting fails one
// creation. Callers ask only after their own checks have passed; a call refused earlier leaves the
// planned failure for the next one.
HRESULT Device::creationFailure() {
  const HRESULT hr = failNextCreation_;
  failNextCreation_ = D3D_OK;
  return hr;
}

// Only the default pool counts against the cap, and a cap of 0 means no limit. Filling it exactly
// is allowed: with a cap of 100 and 60 in use, 40 more bytes pass and 41 fail.
HRESULT Device::checkMemory(D3DPOOL pool, std::uint64_t bytes) const {
  const std::uint64_t cap = videoMemoryCap();
  if (cap == 0 || pool != D3DPOOL_DEFAULT) {
    return D3D_OK;
  }
  // Summed afresh from the live resources on each call, so there is no running total to keep in
  // step when one is created or released.
  std::uint64_t used = 0;
  for (const ResourceCore* resource : resources_) {
    if (resource->pool() == D3DPOOL_DEFAULT) {
      used += resource->memoryBytes();
    }
  }
  return used + bytes > cap ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
}

// Shared by the three texture kinds. levels is read and written: on success it holds the real
// number of levels, which the callers then pass to the constructor. Flat and cube textures come
// with a depth of 1.
HRESULT Device::checkTexture(D3DRESOURCETYPE type, UINT width, UINT height, UINT depth,
                             UINT& levels, DWORD usage, D3DFORMAT format, D3DPOOL pool) const {
  const D3DCAPS9 caps = softwareCaps();
  const UINT maxSide = type == D3DRTYPE_VOLUMETEXTURE ? caps.MaxVolumeExtent : caps.MaxTextureWidth;
  // One limit serves all the sides, so only the largest needs comparing. The depth of 1 given for
  // flat and cube textures cannot tip the result.
  const UINT largest = std::max({width, height, depth});
  const bool volume = type == D3DRTYPE_VOLUMETEXTURE;
  const bool autoGen = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
  if (width == 0 || height == 0 || depth == 0 || largest > maxSide || (usage & ~kTextureUsages) ||
      !usageFitsPool(usage, pool) ||
      (volume && (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))) ||
      (autoGen && pool == D3DPOOL_SYSTEMMEM) || !supportsFormat(format, usage, type)) {
    return D3DERR_INVALIDCALL;
  }
  const UINT full = fullMipCount(width, height, depth);
  if (autoGen) {
    // The program sees the top level only; 0 or 1 levels may be asked for.
    if (levels > 1) {
      return D3DERR_INVALIDCALL;
    }
    // Both 0 and 1 end up as 1 here, so the size below covers the top level alone.
    levels = 1;
  } else if (levels == 0) {
    // Zero asks for the whole chain down to the smallest level.
    levels = full;
  } else if (levels > full) {
    return D3DERR_INVALIDCALL;
  }
  // The pointer is followed without a test: supportsFormat has accepted the format by this point.
  const FormatInfo& info = *formatInfo(format);
  const UINT faces = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
  // Kept in 64 bits, as the faces and levels are added up before the comparison with the cap.
  std::uint64_t bytes = 0;
  for (UINT level = 0; level < levels; ++level) {
    bytes += faces *
             imageBytes(info, mipSize(width, level), mipSize(height, level), mipSize(depth, level));
  }
  return checkMemory(pool, bytes);
}

// levels is the local copy of the argument, and checkTexture replaces a 0 in it. The constructor
// call must therefore stay after the check.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) {
  if (!clearOut(texture, shared)) {
    return D3DERR_INVALIDCALL;
  }
  HRESULT hr = checkTexture(D3DRTYPE_TEXTURE, width, height, 1, levels, usage, format, pool);
  if (SUCCEEDED(hr)) {
    hr = creationFailure();
  }
  if (FAILED(hr)) {
    return hr;
  }
  return finish(new Texture(*this, pool, usage, levels), *formatInfo(format), width, height, 1,
                texture);
}

HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DVolumeTexture9** texture, HANDLE* shared) {
  if (!clearOut(texture, shared)) {
    return D3DERR_INVALIDCALL;
  }
  // The depth counts here: it is held to MaxVolumeExtent like the other sides, and halves along
  // with them in the size of each level.
  HRESULT hr =
      checkTexture(D3DRTYPE_VOLUMETEXTURE, width, height, depth, levels, usage, format, pool);
  if (SUCCEEDED(hr)) {
    hr = creationFailure();
  }
  if (FAILED(hr)) {
    return hr;
  }
  return finish(new VolumeTexture(*this, pool, usage, levels), *formatInfo(format), width, height,
                depth, texture);
}

HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DCubeTexture9** texture, HANDLE* shared) {
  if (!clearOut(texture, shared)) {
    return D3DERR_INVALIDCALL;
  }
  // The edge serves as both width and height, so the faces are square by construction;
  // checkTexture multiplies the size by six.
  HRESULT hr = checkTexture(D3DRTYPE_CUBETEXTURE, edge, edge, 1, levels, usage, format, pool);
  if (SUCCEEDED(hr)) {
    hr = creationFailure();
  }
  if (FAILED(hr)) {
    return hr;
  }
  return finish(new CubeTexture(*this, pool, usage, levels), *formatInfo(format), edge, edge, 1,
                texture);
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
  if (!clearOut(buffer, shared)) {
    return D3DERR_INVALIDCALL;
  }
  std::vector<D3DVERTEXELEMENT9> elements;
  UINT vertexSize = 0;
  // The size of a vertex is where its last element ends, which relies on the elements being in
  // order of offset. For D3DFVF_XYZ | D3DFVF_DIFFUSE the colour starts at 12 and takes 4 bytes,
  // giving 16.
  if (fvf && elementsFromFvf(fvf, elements) && !elements.empty()) {
    vertexSize = elements.back().Offset + declTypeSize(elements.back().Type);
  }
  // An fvf of 0 means untyped data and skips the size test. Any other must be readable, and the
  // buffer must hold at least one whole vertex.
  if (length == 0 || (usage & ~kBufferUsages) || !usageFitsPool(usage, pool) ||
      (fvf && (vertexSize == 0 || length < vertexSize))) {
    return D3DERR_INVALIDCALL;
  }
  // Asked before creationFailure, so running into the cap does not use up a planned failure.
  if (const HRESULT hr = checkMemory(pool, length); FAILED(hr)) {
    return hr;
  }
  if (const HRESULT hr = creationFailure(); FAILED(hr)) {
    return hr;
  }
  auto* made = new VertexBuffer(*this, pool, usage, fvf);
  if (!made->allocate(length)) {
    made->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *buffer = made;
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
  if (!clearOut(buffer, shared)) {
    return D3DERR_INVALIDCALL;
  }
  // The format is the index type itself, and only the 16-bit and 32-bit ones are taken.
  if (length == 0 || (usage & ~kBufferUsages) || !usageFitsPool(usage, pool) ||
      (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) {
    return D3DERR_INVALIDCALL;
  }
  if (const HRESULT hr = checkMemory(pool, length); FAILED(hr)) {
    return hr;
  }
  if (const HRESULT hr = creationFailure(); FAILED(hr)) {
    return hr;
  }
  auto* made = new IndexBuffer(*this, pool, usage, format);
  if (!made->allocate(length)) {
    made->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *buffer = made;
  return D3D_OK;
}

// Common end of the three surface calls. They must have cleared *surface and settled the pool
// already, since neither is checked here.
HRESULT Device::makeSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                            IDirect3DSurface9** surface) {
  const UINT maxSide = softwareCaps().MaxTextureWidth;
  if (width == 0 || height == 0 || width > maxSide || height > maxSide ||
      !supportsFormat(format, usage, D3DRTYPE_SURFACE)) {
    return D3DERR_INVALIDCALL;
  }
  if (const HRESULT hr = checkMemory(pool, imageBytes(*formatInfo(format), width, height));
      FAILED(hr)) {
    return hr;
  }
  if (const HRESULT hr = creationFailure(); FAILED(hr)) {
    return hr;
  }
  // Holder::Program marks the first reference as the program's own, in contrast to declarations
  // the device keeps for itself.
  auto* made = new OwnSurface(*this, DeviceChild::Holder::Program, pool, usage);
  if (!made->allocate(*formatInfo(format), width, height)) {
    made->Release();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  *surface = made;
  return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                   D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                                   BOOL /*lockable*/, IDirect3DSurface9** surface, HANDLE* shared) {
  // clearOut stands first because || stops at the first true operand: placed later, it would be
  // skipped for a refused multisample type and leave the caller's pointer as it was.
  if (!clearOut(surface, shared) || multiSample != D3DMULTISAMPLE_NONE || quality != 0) {
    return D3DERR_INVALIDCALL;
  }
  return makeSurface(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, DWORD quality,
                                          BOOL /*discard*/, IDirect3DSurface9** surface,
                                          HANDLE* shared) {
  if (!clearOut(surface, shared) || multiSample != D3DMULTISAMPLE_NONE || quality != 0) {
    return D3DERR_INVALIDCALL;
  }
  return makeSurface(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, surface);
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* shared) {
  // Plain surfaces are not managed: they never go to the device's memory.
  if (!clearOut(surface, shared) || !isPool(pool) || pool == D3DPOOL_MANAGED) {
    return D3DERR_INVALIDCALL;
  }
  // With a usage of 0 the format is judged as a plain surface, neither target nor depth-stencil.
  return makeSurface(width, height, format, pool, 0, surface);
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                        IDirect3DVertexDeclaration9** declaration) {
  std::vector<D3DVERTEXELEMENT9> read;
  // There is no shared handle in this call, so null is passed and only the output pointer matters.
  // The same holds for shaders and state blocks.
  if (!clearOut(declaration, nullptr) || !readDeclaration(elements, read)) {
    return D3DERR_INVALIDCALL;
  }
  *declaration = new VertexDeclaration(*this, DeviceChild::Holder::Program, std::move(read), 0);
  return D3D_OK;
}

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  std::vector<DWORD> tokens;
  // 0xFFFE is the high word of a vertex shader's version token; pixel shaders carry 0xFFFF. A
  // shader of the other kind is thus told apart by its first token.
  if (!clearOut(shader, nullptr) || !readShaderTokens(function, 0xFFFE, tokens)) {
    return D3DERR_INVALIDCALL;
  }
  // Looked up before the constructor call, because the tokens are moved from there.
  const ShadingRoutine* routine = routineOfTokens(tokens);
  *shader = new VertexShader(*this, std::move(tokens), routine);
  return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  std::vector<DWORD> tokens;
  if (!clearOut(shader, nullptr) || !readShaderTokens(function, 0xFFFF, tokens)) {
    return D3DERR_INVALIDCALL;
  }
  const ShadingRoutine* routine = routineOfTokens(tokens);
  *shader = new PixelShader(*this, std::move(tokens), routine);
  return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
  const bool known = type == D3DSBT_ALL || type == D3DSBT_PIXELSTATE || type == D3DSBT_VERTEXSTATE;
  if (!clearOut(block, nullptr) || !known || isRecording()) {
    return D3DERR_INVALIDCALL;
  }
  // The block is filled at once with the present values of the states its type covers. Refusing
  // the call during recording keeps the two ways of making a block apart.
  auto* made = new StateBlock(*this, StateMask::forType(type));
  made->Capture();
  *block = made;
  return D3D_OK;
}

HRESULT Device::BeginStateBlock() {
  if (isRecording()) {
    return D3DERR_INVALIDCALL;
  }
  // Starts with an empty mask and no capture. While recording_ is set, the state setters write
  // into this block and mark what they touched, leaving the device's own state alone.
  recording_ = new StateBlock(*this, StateMask{});
  return D3D_OK;
}

// The reference from BeginStateBlock passes to the caller, so none is added. Clearing recording_
// sends later setters back to the device's state. A null block is refused and recording goes on.
HRESULT Device::EndStateBlock(IDirect3DStateBlock9** block) {
  if (!block || !isRecording()) {
    return D3DERR_INVALIDCALL;
  }
  *block = recording_;
  recording_ = nullptr;
  return D3D_OK;
}

}  // namespace platform::d3d9
