#include <input/DirectInputInterface.h>

#include <core/ZelvoEngine.h>

namespace Zelvo {

DirectInputInterface* DirectInputInterface::getInstance() {
  static DirectInputInterface instance;
  return &instance;
}

// Built while the engine is: getInstance hands out the engine under
// construction, whose signals exist already.
DirectInputInterface::DirectInputInterface() {
  ZelvoEngine* engine = ZelvoEngine::getInstance();
  engine->windowMessage.connect(this, &DirectInputInterface::onWindowMessage);
  engine->consoleShown.connect(this, &DirectInputInterface::onConsoleShown);
}

bool DirectInputInterface::init(DInputInitParams* /*params*/) {
  return true;
}

// Mouse input from window messages arrives here once the devices exist.
void DirectInputInterface::onWindowMessage(HWND& /*hwnd*/, UINT& /*message*/, WPARAM& /*wParam*/,
                                           LPARAM& /*lParam*/) {}

}  // namespace Zelvo
