#pragma once
// The sound engine, everything a caller needs: the interfaces, their types
// and codes, 3D placement, and XACT3CreateEngine.

#include <platform/xact3/X3DAudio.h>
#include <platform/xact3/XACT3Interfaces.h>

// Makes a sound engine (one reference). The creation flags
// (XACT_FLAG_API_AUDITION_MODE, XACT_FLAG_API_DEBUG_MODE) are accepted and
// have no effect. E_POINTER without `ppEngine`.
HRESULT XACT3CreateEngine(DWORD dwCreationFlags, IXACT3Engine** ppEngine);
