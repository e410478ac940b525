/*
 * Answers size queries from the backend's current desktop mode and usable area, or from fixed
 * numbers for window parts.
 */
#include "platform/win32/SystemMetrics.h"

#include <platform/backend/Backend.h>

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return platform::backend::current().desktopMode().width;
    case SM_CYSCREEN:
      return platform::backend::current().desktopMode().height;
    case SM_CXFULLSCREEN:
      return platform::backend::current().usableArea().width;
    case SM_CYFULLSCREEN:
      // Asks itself for the caption height so that both answers stay in step: a usable height of
      // 1040 gives 1040 - 23 = 1017.
      return platform::backend::current().usableArea().height - GetSystemMetrics(SM_CYCAPTION);
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}
