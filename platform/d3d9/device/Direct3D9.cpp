/*
 * Answers what the single adapter can do and creates devices on it. Display modes are asked of the
 * backend on each call and format questions go to formatInfo, so the object itself holds nothing
 * but its reference count. Direct3DCreate9 hands out the object with one reference; CreateDevice
 * passes it on to Device::create, which does the real work. The checks tell a malformed question
 * (D3DERR_INVALIDCALL) from an unsupported combination (D3DERR_NOTAVAILABLE).
 */
#include "platform/d3d9/device/Direct3D9.h"

#include <string>

#include <platform/backend/Backend.h>
#include <platform/backend/PlatformLog.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3d9/device/Caps.h>
#include <platform/d3d9/device/Device.h>
#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3d9/state/DeviceChild.h>

namespace platform::d3d9 {
namespace {

// Makes one Direct3DCreate9 call return null; that call also clears the flag.
std::atomic<bool> gFailNextCreate{false};

// The backend reports colour depths; the adapter reports formats.
D3DFORMAT formatOf(const backend::DisplayMode& mode) {
  // Depths other than 16, such as 24 or 32, count as X8R8G8B8. Mode counting, enumeration and the
  // desktop mode share this rule and so agree with each other.
  return mode.bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

D3DDISPLAYMODE toD3D(const backend::DisplayMode& mode) {
  return {static_cast<UINT>(mode.width), static_cast<UINT>(mode.height),
          static_cast<UINT>(mode.refreshRate), formatOf(mode)};
}

bool isAdapter(UINT adapter, D3DDEVTYPE type) {
  return adapter == D3DADAPTER_DEFAULT && type == D3DDEVTYPE_HAL;
}

}  // namespace

void failNextDirect3DCreate() {
  gFailNextCreate = true;
}

void resetTestHooks() {
  gFailNextCreate = false;
  capTextureSize(0);
  capVideoMemory(0);
  limitRenderTargets(0);
  // Stops recording but keeps the events: recordPerfEvents drops old ones only when it is switched
  // on.
  recordPerfEvents(false);
}

bool supportsFormat(D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type) {
  // Buffers are answered by format alone, before formatInfo is asked; their usage bits play no
  // part.
  if (type == D3DRTYPE_VERTEXBUFFER) {
    return format == D3DFMT_VERTEXDATA;
  }
  if (type == D3DRTYPE_INDEXBUFFER) {
    return format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32;
  }
  const FormatInfo* info = formatInfo(format);
  if (!info) {
    return false;
  }
  const bool depth = info->kind == FormatKind::Depth;
  if ((usage & D3DUSAGE_RENDERTARGET) && !info->renderable()) {
    return false;
  }
  // Works both ways: a depth format without D3DUSAGE_DEPTHSTENCIL is refused, and so is a colour
  // format with it.
  if (depth != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)) {
    return false;
  }
  // Depth textures are 2D only; automatic mip levels need a format we can filter.
  if (depth && type != D3DRTYPE_TEXTURE && type != D3DRTYPE_SURFACE) {
    return false;
  }
  return !(usage & D3DUSAGE_AUTOGENMIPMAP) || info->kind == FormatKind::Color;
}

HRESULT Direct3D9::QueryInterface(REFIID riid, void** out) {
  return answerQuery<IDirect3D9>(this, riid, out);
}

ULONG Direct3D9::AddRef() {
  return ++refs_;
}

ULONG Direct3D9::Release() {
  // The count is kept in a local because refs_ is gone once the object has deleted itself. The
  // destructor is private, so owners let go through Release.
  const ULONG left = --refs_;
  if (left == 0) {
    delete this;
  }
  return left;
}

UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
  if (adapter != D3DADAPTER_DEFAULT) {
    return 0;
  }
  UINT count = 0;
  for (const backend::DisplayMode& mode : backend::current().displayModes()) {
    // Uses the same match as EnumAdapterModes, so that while the backend's list stays the same the
    // indices 0 to count - 1 all find a mode there.
    count += formatOf(mode) == format ? 1 : 0;
  }
  return count;
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index,
                                    D3DDISPLAYMODE* displayMode) {
  if (adapter != D3DADAPTER_DEFAULT || !displayMode) {
    return D3DERR_INVALIDCALL;
  }
  for (const backend::DisplayMode& mode : backend::current().displayModes()) {
    // The index counts down only at modes of the wanted format, thanks to the short circuit. For
    // index 1 in a list of 16, 32, 16 and 32 bits, asked for X8R8G8B8, the second mode lowers it
    // to 0 and the fourth is returned.
    if (formatOf(mode) == format && index-- == 0) {
      *displayMode = toD3D(mode);
      return D3D_OK;
    }
  }
  return D3DERR_INVALIDCALL;
}

HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) {
  if (adapter != D3DADAPTER_DEFAULT || !displayMode) {
    return D3DERR_INVALIDCALL;
  }
  *displayMode = toD3D(backend::current().desktopMode());
  return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT backBufferFormat, BOOL /*windowed*/) {
  if (!isAdapter(adapter, type)) {
    return D3DERR_INVALIDCALL;
  }
  const FormatInfo* display = formatInfo(adapterFormat);
  const FormatInfo* back =
      formatInfo(backBufferFormat == D3DFMT_UNKNOWN ? adapterFormat : backBufferFormat);
  // Both formats must be displayable, but they are not compared with each other. An unknown back
  // buffer format takes the adapter's.
  return display && display->display && back && back->display ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*adapterFormat*/,
                                     DWORD usage, D3DRESOURCETYPE resourceType,
                                     D3DFORMAT checkFormat) {
  if (!isAdapter(adapter, type)) {
    return D3DERR_INVALIDCALL;
  }
  constexpr DWORD kQueries = D3DUSAGE_QUERY_LEGACYBUMPMAP | D3DUSAGE_QUERY_SRGBREAD |
                             D3DUSAGE_QUERY_FILTER | D3DUSAGE_QUERY_SRGBWRITE |
                             D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING |
                             D3DUSAGE_QUERY_VERTEXTEXTURE | D3DUSAGE_QUERY_WRAPANDMIP;
  // The query bits are removed first and so never change the answer: RENDERTARGET with
  // QUERY_FILTER is answered like RENDERTARGET alone.
  return supportsFormat(checkFormat, usage & ~kQueries, resourceType) ? D3D_OK
                                                                      : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type,
                                              D3DFORMAT surfaceFormat, BOOL /*windowed*/,
                                              D3DMULTISAMPLE_TYPE multiSampleType,
                                              DWORD* qualityLevels) {
  // A format without an entry is an invalid call here, whereas CheckDeviceFormat reports it as not
  // available.
  if (!isAdapter(adapter, type) || !formatInfo(surfaceFormat)) {
    return D3DERR_INVALIDCALL;
  }
  // Every pixel is drawn once: no multisampling.
  if (multiSampleType != D3DMULTISAMPLE_NONE) {
    return D3DERR_NOTAVAILABLE;
  }
  if (qualityLevels) {
    *qualityLevels = 1;
  }
  return D3D_OK;
}

HRESULT Direct3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*adapter*/,
                                          D3DFORMAT renderTargetFormat,
                                          D3DFORMAT depthStencilFormat) {
  if (!isAdapter(adapter, type)) {
    return D3DERR_INVALIDCALL;
  }
  const FormatInfo* target = formatInfo(renderTargetFormat);
  const FormatInfo* depth = formatInfo(depthStencilFormat);
  // Each format is judged by itself, so any renderable target goes with any depth format, whatever
  // their bit counts.
  return target && target->renderable() && depth && depth->kind == FormatKind::Depth
             ? D3D_OK
             : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (!isAdapter(adapter, type) || !caps) {
    return D3DERR_INVALIDCALL;
  }
  *caps = softwareCaps();
  return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow,
                                DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                                IDirect3DDevice9** device) {
  if (!device) {
    return D3DERR_INVALIDCALL;
  }
  *device = nullptr;
  // The caller's pointer is already null here, so the failures from this point on leave no stale
  // device in it. A type other than HAL is reported as not available even when the adapter is
  // wrong too.
  if (!isAdapter(adapter, type)) {
    return type == D3DDEVTYPE_HAL ? D3DERR_INVALIDCALL : D3DERR_NOTAVAILABLE;
  }
  if (!parameters) {
    return D3DERR_INVALIDCALL;
  }
  Device* created = nullptr;
  const HRESULT hr = Device::create(*this, focusWindow, behaviorFlags, *parameters, &created);
  if (FAILED(hr)) {
    // HRESULT is signed, so failures are logged as negative decimals: D3DERR_INVALIDCALL appears
    // as -2005530516.
    backend::logLine("Direct3D: CreateDevice failed with " + std::to_string(hr));
    return hr;
  }
  *device = created;
  return D3D_OK;
}

}  // namespace platform::d3d9

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
  // The exchange stands first, so a pending test failure is used up even by a call with the wrong
  // SDK version.
  if (platform::d3d9::gFailNextCreate.exchange(false) || SDKVersion != D3D_SDK_VERSION) {
    return nullptr;
  }
  return new platform::d3d9::Direct3D9();
}
