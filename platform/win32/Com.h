#pragma once
// COM initialisation. Nothing here needs COM's machinery, so initialising
// only counts: S_OK for a thread's first call, S_FALSE for the others.

#include <platform/win32/WinTypes.h>

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
