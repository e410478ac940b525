#pragma once
// Presentation parameters as CreateDevice and Reset check and complete them.

#include <platform/backend/Backend.h>
#include <platform/d3d9/D3D9Interfaces.h>

namespace platform::d3d9 {

// Completes `parameters` the way Direct3D does (back buffer count 0 -> 1;
// windowed: size 0 -> the window's client size, format UNKNOWN -> the
// desktop's) and checks them: a live window to present into, a swap effect
// (0 is none), a back-buffer format the display can show, an automatic
// depth format that is one, no multisampling, intervals and refresh rates
// that fit the mode. D3DERR_INVALIDCALL for anything else.
HRESULT completePresentParameters(D3DPRESENT_PARAMETERS& parameters, HWND focusWindow);

// The backend window frames go to: the override, else the device window,
// else the focus window; 0 when that window is gone.
backend::WindowId presentWindow(HWND overrideWindow, const D3DPRESENT_PARAMETERS& parameters,
                                HWND focusWindow);

}  // namespace platform::d3d9
