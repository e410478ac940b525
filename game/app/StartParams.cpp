#include "game/app/StartParams.h"

#include <core/ApplicationInfo.h>
#include <core/EngineParams.h>
#include <graphics/D3DInitParams.h>
#include <input/DInputInitParams.h>

namespace TimeManagement {

void useFirstStartDisplay(Zelvo::EngineParams& params) {
  auto* device = dynamic_cast<Zelvo::D3DInitParams*>(params.getDeviceParams());
  if (!device) {
    return;
  }
  // A size this large makes the nearest-mode choice take the largest mode.
  device->displayMode.Width = 0x80000000;
  device->displayMode.Height = 0x80000000;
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
