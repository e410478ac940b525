/*
 * Moves the shared display counter and tells the backend only when visibility flips: 0 to -1 does,
 * -1 to -2 does not.
 */
#include "platform/win32/Cursor.h"

#include <platform/backend/Backend.h>
#include <platform/win32/EventTranslator.h>

int ShowCursor(BOOL show) {
  int& count = platform::win32::inputState().cursorCount;
  const bool wasVisible = count >= 0;
  count += show ? 1 : -1;
  const bool visible = count >= 0;
  if (visible != wasVisible) {
    platform::backend::current().setCursorVisible(visible);
  }
  return count;
}
