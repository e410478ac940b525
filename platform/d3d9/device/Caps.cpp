/*
 * Keeps process-wide limits on texture size, video memory and render targets, and builds the
 * capability record that a device reports. The setters store into atomics, and softwareCaps reads
 * the texture and render target limits afresh on each call, so a change shows in the next record
 * but not in one already handed out. The video memory cap has no place in the record and is read
 * through videoMemoryCap. Setting a limit to 0 brings back its starting value.
 */
#include "platform/d3d9/device/Caps.h"

#include <algorithm>
#include <atomic>

#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3d9/state/DeviceState.h>

namespace platform::d3d9 {
namespace {

// Serves as the starting limit and as the one a cap of 0 restores.
constexpr UINT kDefaultMaxTextureSize = 8192;
// Atomic so that one thread may set a limit while another reads it. Each stands alone: nothing
// ties a change of one to a change of another.
std::atomic<UINT> gMaxTextureSize{kDefaultMaxTextureSize};
std::atomic<std::size_t> gVideoMemory{0};
std::atomic<UINT> gRenderTargets{kRenderTargets};

}  // namespace

void capVideoMemory(std::size_t bytes) {
  gVideoMemory = bytes;
}

std::size_t videoMemoryCap() {
  return gVideoMemory;
}

void limitRenderTargets(UINT count) {
  // Whatever is passed, the stored count lies between 1 and kRenderTargets, so callers need not
  // check it again.
  gRenderTargets = count == 0 ? kRenderTargets : std::min(count, kRenderTargets);
}

UINT simultaneousRenderTargets() {
  return gRenderTargets;
}

void capTextureSize(UINT maxSide) {
  // A non-zero side is taken as it is, so 16384 raises the limit above the default just as 1024
  // lowers it.
  gMaxTextureSize = maxSide ? maxSide : kDefaultMaxTextureSize;
}

UINT maxTextureSize() {
  return gMaxTextureSize;
}

D3DCAPS9 softwareCaps() {
  // Read once, so that the width, height, volume and aspect limits in one record agree even if the
  // cap changes meanwhile.
  const UINT maxSide = maxTextureSize();
  // Starts zeroed: a capability or limit not set below is reported as absent or 0. New support has
  // to be added here before callers can discover it.
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
  caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
  caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  // Transforming vertices costs us the same either way; saying "hardware"
  // lets callers pick the plain path.
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                 D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                 D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_CANRENDERAFTERFLIP;
  caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                           D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE |
                           D3DPMISCCAPS_TSSARGTEMP | D3DPMISCCAPS_BLENDOP |
                           D3DPMISCCAPS_INDEPENDENTWRITEMASKS | D3DPMISCCAPS_SEPARATEALPHABLEND |
                           D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS;
  caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SCISSORTEST;
  // No POW2 bit: textures of any size, with mip levels and every address mode.
  caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                     D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_CUBEMAP |
                     D3DPTEXTURECAPS_VOLUMEMAP | D3DPTEXTURECAPS_MIPMAP |
                     D3DPTEXTURECAPS_MIPVOLUMEMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                           D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                           D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
  caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR |
                            D3DPTADDRESSCAPS_CLAMP | D3DPTADDRESSCAPS_BORDER |
                            D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
  caps.MaxTextureWidth = maxSide;
  caps.MaxTextureHeight = maxSide;
  // Volumes have a lower ceiling: the default of 8192 gives 2048 here, while a cap of 1024 gives
  // 1024.
  caps.MaxVolumeExtent = std::min<UINT>(maxSide, 2048);
  // Equal to the largest side, so that even a texture of maxSide x 1 is within the ratio.
  caps.MaxTextureAspectRatio = maxSide;
  // 1 means no anisotropic filtering, in keeping with the filter bits above, which name only point
  // and linear.
  caps.MaxAnisotropy = 1;
  caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE |
                     D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT |
                     D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR | D3DSTENCILCAPS_TWOSIDED;
  caps.MaxTextureBlendStages = kTextureStages;
  caps.MaxSimultaneousTextures = kTextureStages;
  caps.MaxUserClipPlanes = kClipPlanes;
  caps.MaxPointSize = 64.0f;
  caps.MaxPrimitiveCount = 0xFFFFF;
  // A value above 0xFFFF tells callers that they may use 32-bit indices.
  caps.MaxVertexIndex = 0xFFFFFF;
  caps.MaxStreams = kStreams;
  caps.MaxStreamStride = 512;
  caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
  caps.MaxVertexShaderConst = kVertexShaderFloats;
  caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
  // Reports the limited count rather than kRenderTargets, so callers see what limitRenderTargets
  // set.
  caps.NumSimultaneousRTs = simultaneousRenderTargets();
  caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                               D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
  return caps;
}

}  // namespace platform::d3d9
