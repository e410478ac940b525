#include "game/app/StartParams.h"

#include <algorithm>

#include <core/ApplicationInfo.h>
#include <core/EngineParams.h>
#include <graphics/D3DInitParams.h>
#include <input/DInputInitParams.h>
#include <platform/win32/SystemMetrics.h>

namespace TimeManagement {

void useFirstStartDisplay(Zelvo::EngineParams& params) {
  auto* device = dynamic_cast<Zelvo::D3DInitParams*>(params.getDeviceParams());
  if (!device) {
    return;
  }
  // The game's picture is 4:3: the largest such picture the screen holds
  // keeps the sun round on a wide screen too. Without a screen to measure,
  // a size this large makes the nearest-mode choice take the largest mode.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = std::min(screenWidth, screenHeight / 3 * 4);
  const bool measured = width > 0;
  device->displayMode.Width = measured ? static_cast<UINT>(width) : 0x80000000;
  device->displayMode.Height = measured ? static_cast<UINT>(width / 4 * 3) : 0x80000000;
  device->displayMode.RefreshRate = 75;
  device->presentParams.Windowed = FALSE;
}

void forceStartParams(Zelvo::EngineParams& params) {
  if (auto* input = dynamic_cast<Zelvo::DInputInitParams*>(params.getInputParams())) {
    input->bufferedKeyboard = true;
    input->bufferedMouse = true;
    input->mousePollInterval = 10;
    input->keyboardPollInterval = 10;
    input->keyRepeatDelay = 500;
    input->keyRepeatInterval = 100;
    input->useWindowMessages = true;
  }
  if (auto* device = dynamic_cast<Zelvo::D3DInitParams*>(params.getDeviceParams())) {
    device->autoDegrade = true;
    device->autoDegradeApply = true;
  }
}

std::wstring configFilePath() {
  return Zelvo::ApplicationInfo::getInstance()->getSaveDirectory() + L"\\config.cfg";
}

}  // namespace TimeManagement
