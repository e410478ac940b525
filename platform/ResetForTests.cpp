/*
 * Runs each platform folder's own reset in turn. The hooks, clock, message boxes and version block
 * go first; the windows are reset last, once the new null backend is in place.
 */
#include "platform/ResetForTests.h"

#include <platform/backend/null/NullBackend.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/dinput8/DInputTestHooks.h>
#include <platform/win32/Clock.h>
#include <platform/win32/MessageBox.h>
#include <platform/win32/VersionInfo.h>
#include <platform/win32/Windows.h>

namespace platform {

backend::NullBackend& resetForTests() {
  d3d9::resetTestHooks();
  dinput8::resetTestHooks();
  win32::setClock(nullptr);
  win32::clearMessageBoxes();
  win32::restoreVersionBlock();
  backend::NullBackend& backend = backend::installNullBackend();
  win32::resetWindowsForTest();
  return backend;
}

}  // namespace platform
