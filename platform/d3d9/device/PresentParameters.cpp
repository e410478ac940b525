/*
 * Fills in what the caller left open in the presentation parameters, then decides whether a device
 * can present with them. Completion comes first so that values taken from the window or desktop
 * pass the same checks as given ones. The structure is changed in place, and completed members
 * stay changed even when the answer is D3DERR_INVALIDCALL.
 */
#include "platform/d3d9/device/PresentParameters.h"

#include <algorithm>

#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/win32/Windows.h>

namespace platform::d3d9 {
namespace {

// Sides beyond this are refused before any memory is asked for.
constexpr UINT kMaxBackBufferSide = 16384;

bool isSwapEffect(DWORD effect) {
  return effect == D3DSWAPEFFECT_DISCARD || effect == D3DSWAPEFFECT_FLIP ||
         effect == D3DSWAPEFFECT_COPY;
}

bool isInterval(UINT interval, bool windowed) {
  switch (interval) {
    case D3DPRESENT_INTERVAL_DEFAULT:
    case D3DPRESENT_INTERVAL_ONE:
    case D3DPRESENT_INTERVAL_IMMEDIATE:
      return true;
    // Waiting for more than one refresh is accepted in full screen only.
    case D3DPRESENT_INTERVAL_TWO:
    case D3DPRESENT_INTERVAL_THREE:
    case D3DPRESENT_INTERVAL_FOUR:
      return !windowed;
    default:
      return false;
  }
}

void completeWindowed(D3DPRESENT_PARAMETERS& pp, HWND window) {
  RECT client{};
  // Only a side of 0 is replaced: 0 x 600 with a client area of 1024 x 768 becomes 1024 x 600. An
  // empty client area gives 1 rather than 0. If GetClientRect fails, the side stays 0 and the size
  // check refuses it.
  if ((pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) && GetClientRect(window, &client)) {
    if (pp.BackBufferWidth == 0) {
      pp.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
    }
    if (pp.BackBufferHeight == 0) {
      pp.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
    }
  }
  if (pp.BackBufferFormat == D3DFMT_UNKNOWN) {
    pp.BackBufferFormat =
        backend::current().desktopMode().bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
  }
}

bool formatsFit(const D3DPRESENT_PARAMETERS& pp) {
  const FormatInfo* back = formatInfo(pp.BackBufferFormat);
  if (!back || !back->display) {
    return false;
  }
  // The depth format is looked at only when the automatic depth buffer is wanted; otherwise it may
  // hold anything.
  if (!pp.EnableAutoDepthStencil) {
    return true;
  }
  const FormatInfo* depth = formatInfo(pp.AutoDepthStencilFormat);
  return depth && depth->kind == FormatKind::Depth;
}

}  // namespace

HRESULT completePresentParameters(D3DPRESENT_PARAMETERS& pp, HWND focusWindow) {
  const HWND window = pp.hDeviceWindow ? pp.hDeviceWindow : focusWindow;
  if (!window || win32::windowIdOf(window) == 0) {
    return D3DERR_INVALIDCALL;
  }
  if (pp.BackBufferCount == 0) {
    pp.BackBufferCount = 1;
  }
  if (pp.Windowed) {
    completeWindowed(pp, window);
  }
  // Full screen sizes are not completed, so a 0 there is refused.
  const bool sizeFits = pp.BackBufferWidth > 0 && pp.BackBufferHeight > 0 &&
                        pp.BackBufferWidth <= kMaxBackBufferSide &&
                        pp.BackBufferHeight <= kMaxBackBufferSide;
  // The COPY swap effect allows a single back buffer; a count of 0 has become 1 by now and passes.
  const bool countFits = pp.BackBufferCount <= D3DPRESENT_BACK_BUFFERS_MAX &&
                         (pp.SwapEffect != D3DSWAPEFFECT_COPY || pp.BackBufferCount == 1);
  // A windowed device must leave the refresh rate at 0; in full screen the rate is not checked
  // here.
  const bool refreshFits = !pp.Windowed || pp.FullScreen_RefreshRateInHz == 0;
  const bool multiSampleFits =
      pp.MultiSampleType == D3DMULTISAMPLE_NONE && pp.MultiSampleQuality == 0;
  if (!isSwapEffect(pp.SwapEffect) || !sizeFits || !countFits || !refreshFits || !multiSampleFits ||
      !isInterval(pp.PresentationInterval, pp.Windowed != FALSE) || !formatsFit(pp)) {
    return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

backend::WindowId presentWindow(HWND overrideWindow, const D3DPRESENT_PARAMETERS& parameters,
                                HWND focusWindow) {
  HWND window = overrideWindow ? overrideWindow : parameters.hDeviceWindow;
  return win32::windowIdOf(window ? window : focusWindow);
}

}  // namespace platform::d3d9
