#pragma once
// Direct3D 9 in software: everything a caller of the device needs.

#include <platform/d3d9/D3D9Interfaces.h>

// The factory of the device. Null when it cannot be made; SDKVersion must be
// D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);

// Markers around parts of a frame for frame debuggers. We have none, so they
// only keep the nesting level that BeginEvent and EndEvent answer.
int D3DPERF_BeginEvent(D3DCOLOR col, LPCWSTR wszName);
int D3DPERF_EndEvent();
void D3DPERF_SetMarker(D3DCOLOR col, LPCWSTR wszName);
