#include "input/DirectInputInterface.h"

#include <cwchar>
#include <utility>

#include <core/ScopedMeasure.h>
#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInterface.h>
#include <input/DInputInitParams.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Cursor.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Module.h>

namespace Zelvo {

namespace {

// Enough for any device that answers DIERR_INPUTLOST only while it is being
// taken back.
constexpr int kMaxAcquireTries = 16;

constexpr DWORD kKeyboardBufferSize = 8;
constexpr DWORD kMouseBufferSize = 256;

bool setBufferSize(IDirectInputDevice8W* device, DWORD entries) {
  DIPROPDWORD property{};
  property.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
  property.dwData = entries;
  return SUCCEEDED(device->SetProperty(DIPROP_BUFFERSIZE, &property.diph));
}

// A device gives its input back before it goes.
void unacquireAndDrop(Retained<IDirectInputDevice8W>& device) {
  if (!device) {
    return;
  }
  device->Unacquire();
  device.reset();
}

BOOL addEnumeratedJoystick(LPCDIDEVICEINSTANCEW instance, LPVOID input) {
  const std::wstring name(instance->tszProductName, wcsnlen(instance->tszProductName, MAX_PATH));
  static_cast<DirectInputInterface*>(input)->addJoystick(instance->guidInstance, name);
  return DIENUM_CONTINUE;
}

}  // namespace

void reacquire(IDirectInputDevice8W* device) {
  for (int i = 0; i < kMaxAcquireTries && device->Acquire() == DIERR_INPUTLOST; ++i) {
  }
}

DirectInputInterface* DirectInputInterface::getInstance() {
  static DirectInputInterface instance;
  return &instance;
}

InputState& DirectInputInterface::getInputState() {
  return getInstance()->state_;
}

KeyState& DirectInputInterface::getKeyState() {
  return getInstance()->state_.keyboard;
}

// Built while the engine is: only the device interface is touched here, the
// engine's signals are connected in init.
DirectInputInterface::DirectInputInterface()
    : lastMousePoll_(GetTickCount()), lastKeyboardPoll_(GetTickCount()) {
  D3DInterface::getInstance()->deviceReset.connect(this, &DirectInputInterface::onDeviceReset);
}

DirectInputInterface::~DirectInputInterface() {
  if (!directInput_) {
    return;
  }
  unacquireAndDrop(keyboard_);
  unacquireAndDrop(mouse_);
  for (Controller& controller : controllers_) {
    unacquireAndDrop(controller.device);
  }
  controllers_.clear();
  directInput_.reset();
}

bool DirectInputInterface::init(DInputInitParams* params) {
  if (!params) {
    return false;
  }
  settings_ = params;
  applySettings();

  ZelvoEngine* engine = ZelvoEngine::getInstance();
  engine->windowMessage.connect(this, &DirectInputInterface::onWindowMessage);
  consoleOpen_ = engine->isConsoleOpen();
  engine->consoleShown.connect(this, &DirectInputInterface::onConsoleShown);

  readScreenSize();
  if (FAILED(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                reinterpret_cast<LPVOID*>(directInput_.out()), nullptr))) {
    return false;
  }
  if (!createKeyboard()) {
    return false;
  }
  if (!settings_->useWindowMessages && !createMouse()) {
    return false;
  }
  return setUpControllers();
}

void DirectInputInterface::applySettings() {
  state_.setSwapMouse(settings_->swapMouse);
  state_.repeatDelay = settings_->keyRepeatDelay;
  state_.repeatInterval = settings_->keyRepeatInterval;
  state_.keyRepeatChanged.emit(state_.repeatDelay, state_.repeatInterval);
  state_.keyboardPollInterval = settings_->keyboardPollInterval;
  state_.keyboardPollRateChanged.emit(state_.keyboardPollInterval);
  state_.mousePollInterval = settings_->mousePollInterval;
  state_.mousePollRateChanged.emit(state_.mousePollInterval);
  state_.configuredSensitivity = settings_->mouseSensitivity;
  state_.sensitivity = state_.sensitivityFactor * settings_->mouseSensitivity;
  state_.sensitivityChanged.emit(settings_->mouseSensitivity);
}

void DirectInputInterface::readScreenSize() {
  const D3DInterface* device = D3DInterface::getInstance();
  screenWidth_ = device->getScreenWidth();
  screenHeight_ = device->getScreenHeight();
}

namespace {

HWND mainWindow(const DInputInitParams& settings) {
  return settings.getWindow() ? settings.getWindow()->getHWND() : nullptr;
}

}  // namespace

// A keyboard that refuses its buffer is read immediately instead, and the
// configuration then records it so.
bool DirectInputInterface::createKeyboard() {
  if (FAILED(directInput_->CreateDevice(GUID_SysKeyboard, keyboard_.out(), nullptr)) ||
      FAILED(keyboard_->SetDataFormat(&c_dfDIKeyboard)) ||
      FAILED(keyboard_->SetCooperativeLevel(mainWindow(*settings_),
                                            DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
    return false;
  }
  if (settings_->bufferedKeyboard && !setBufferSize(keyboard_.get(), kKeyboardBufferSize)) {
    settings_->bufferedKeyboard = false;
  }
  keyboard_->Acquire();
  return true;
}

// The mouse is acquired by its first read.
bool DirectInputInterface::createMouse() {
  if (FAILED(directInput_->CreateDevice(GUID_SysMouse, mouse_.out(), nullptr)) ||
      FAILED(mouse_->SetDataFormat(&c_dfDIMouse2)) ||
      FAILED(mouse_->SetCooperativeLevel(mainWindow(*settings_),
                                         DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
    return false;
  }
  if (settings_->bufferedMouse && !setBufferSize(mouse_.get(), kMouseBufferSize)) {
    settings_->bufferedMouse = false;
  }
  return true;
}

// A controller that cannot be created is skipped; one that is not attached
// stays in the list as not present. Controllers are acquired by their first
// read.
bool DirectInputInterface::setUpControllers() {
  if (FAILED(directInput_->EnumDevices(DI8DEVCLASS_GAMECTRL, addEnumeratedJoystick, this,
                                       DIEDFL_ATTACHEDONLY))) {
    return false;
  }
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    state_.controllers.emplace_back();
    IDirectInputDevice8W* device = controllers_[i].device.get();
    if (!device) {
      continue;
    }
    // Reached through the index: the list may grow while it is filled.
    state_.controllers[i].present =
        directInput_->GetDeviceStatus(controllers_[i].instance) == DI_OK;
    state_.controllers[i].name = controllerNames_[i];
    DIDEVCAPS caps{};
    caps.dwSize = sizeof(caps);
    if (FAILED(device->SetDataFormat(&c_dfDIJoystick2)) ||
        FAILED(device->SetCooperativeLevel(mainWindow(*settings_),
                                           DISCL_EXCLUSIVE | DISCL_FOREGROUND)) ||
        FAILED(device->GetCapabilities(&caps)) ||
        FAILED(device->EnumObjects(setAxisRange, device, DIDFT_ALL))) {
      return false;
    }
  }
  return true;
}

BOOL DirectInputInterface::setAxisRange(LPCDIDEVICEOBJECTINSTANCEW object, LPVOID device) {
  if ((DIDFT_GETTYPE(object->dwType) & DIDFT_AXIS) == 0) {
    return DIENUM_CONTINUE;
  }
  DIPROPRANGE range{};
  range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID};
  range.lMin = -1000;
  range.lMax = 1000;
  if (FAILED(static_cast<IDirectInputDevice8W*>(device)->SetProperty(DIPROP_RANGE, &range.diph))) {
    return DIENUM_STOP;
  }
  return DIENUM_CONTINUE;
}

bool DirectInputInterface::addJoystick(const GUID& instance, const std::wstring& productName) {
  Retained<IDirectInputDevice8W> device;
  if (!directInput_ || FAILED(directInput_->CreateDevice(instance, device.out(), nullptr)) ||
      !device) {
    return false;
  }
  controllers_.push_back({std::move(device), instance});
  controllerNames_.push_back(productName);
  return true;
}

void DirectInputInterface::update() {
  const ScopedMeasure measure(L"UpdateLoop.DirectInputInterface");
  updateMouse();
  updateKeyBoard();
  updateJoysticks();
}

void DirectInputInterface::centerMouse() {
  if (!settings_ || !settings_->getWindow()) {
    return;
  }
  const Window& window = *settings_->getWindow();
  MouseState& mouse = state_.mouse;
  mouse.relX = mouse.relY = 0.5f;
  mouse.absX = mouse.freeX = static_cast<float>(window.getWidth()) / 2.0f;
  mouse.absY = mouse.freeY = static_cast<float>(window.getHeight()) / 2.0f;
  // The game's own cursor shows there from the first frame, before the
  // mouse first moves: with the mouse from window messages the system's
  // pointer goes, as it does over the client area.
  if (settings_->useWindowMessages) {
    updateCursor(WM_MOUSEMOVE);
  }
}

void DirectInputInterface::onDeviceReset() {
  readScreenSize();
}

// Controllers are enumerated once, at start-up: device changes are let
// pass. The mouse messages are kept for the next mouse poll, a double click
// as the release and press it stands for.
void DirectInputInterface::onWindowMessage(HWND& hwnd, UINT& message, WPARAM& wParam,
                                           LPARAM& lParam) {
  if (!settings_ || !settings_->useWindowMessages) {
    return;
  }
  updateCursor(message);
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      queueMouseMessage(hwnd, message, wParam, lParam);
      break;
    case WM_LBUTTONDBLCLK:
      queueMouseMessage(hwnd, WM_LBUTTONUP, wParam, lParam);
      queueMouseMessage(hwnd, WM_LBUTTONDOWN, wParam, lParam);
      break;
    case WM_RBUTTONDBLCLK:
      queueMouseMessage(hwnd, WM_RBUTTONUP, wParam, lParam);
      queueMouseMessage(hwnd, WM_RBUTTONDOWN, wParam, lParam);
      break;
    case WM_MBUTTONDBLCLK:
      queueMouseMessage(hwnd, WM_MBUTTONUP, wParam, lParam);
      queueMouseMessage(hwnd, WM_MBUTTONDOWN, wParam, lParam);
      break;
    default:
      break;
  }
}

// The system pointer disappears over the client area, where the game draws
// its own, and comes back over the frame.
void DirectInputInterface::updateCursor(UINT message) {
  if (message == WM_MOUSEMOVE && systemCursorShown_) {
    while (ShowCursor(FALSE) >= 0) {
    }
    systemCursorShown_ = false;
  } else if (message == WM_NCMOUSEMOVE && !systemCursorShown_) {
    while (ShowCursor(TRUE) < 0) {
    }
    systemCursorShown_ = true;
  }
}

void DirectInputInterface::queueMouseMessage(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  queuedMessages_.push_back({hwnd, message, wParam, lParam});
}

}  // namespace Zelvo
