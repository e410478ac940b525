#include "graphics/D3DInterface.h"

#include <sstream>

#include <core/GOBManager.h>
#include <core/LogScope.h>
#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <graphics/EffectManager.h>
#include <graphics/MeshManager.h>
#include <graphics/RenderInterfaceLog.h>
#include <graphics/SpritePair.h>
#include <graphics/TextureManager.h>
#include <platform/win32/Win32.h>

namespace Zelvo {
namespace {

constexpr wchar_t kBoxCaption[] = L"Fehler!";

void errorBox(const wchar_t* text) {
  MessageBoxW(nullptr, text, kBoxCaption, MB_ICONERROR);
}

// The device part of the engine's start parameters; null when the program
// runs with a set of services that does not know the device.
D3DInitParams* engineDeviceParams() {
  return dynamic_cast<D3DInitParams*>(ZelvoEngine::getInstance()->params.getDeviceParams());
}

}  // namespace

D3DInterface* D3DInterface::getInstance() {
  static D3DInterface instance;
  return &instance;
}

D3DInterface::D3DInterface() {
  // Made first, so that it outlives the interface: effects built later
  // still find the device's signals until the interface goes.
  effectManager_ = EffectManager::getInstance();
  registerCommands();
  renderlog::line(LogLevel::Trace, LogType::Information, L"Zelvo::D3DInterface::D3DInterface");
  // The general textures are mostly the menus': most of them are not on the
  // first screen, so each is decoded when it is first shown.
  textureManager_ = new TextureManager(getTextureContext(), TextureDecoding::OnFirstUse);
  meshManager_ = new MeshManager();
  sprites_ = new SpritePair(*this);
  // During the engine's own construction this hands out the engine being
  // built, whose signals already exist.
  ZelvoEngine::getInstance()->windowMessage.connect(this, &D3DInterface::onWindowMessage);
  measureWorkArea();
}

TextureContext D3DInterface::getTextureContext() {
  return TextureContext{*this, GOBManager::getInstance()};
}

D3DInterface::~D3DInterface() {
  renderlog::line(LogLevel::Trace, LogType::Information, L"Zelvo::D3DInterface::~D3DInterface");
  releaseInterfaces();
  // What they still hold of the device goes with them; the device itself
  // stays until its last object is gone.
  delete textureManager_;
  delete meshManager_;
  delete sprites_;
}

D3DXSprite* D3DInterface::getSprite() const {
  return &sprites_->d3dxSprite;
}

void D3DInterface::releaseInterfaces() {
  device_.reset();
  direct3D_.reset();
  created_ = false;
}

bool D3DInterface::failStart(const wchar_t* errorLine, const wchar_t* boxText) {
  if (errorLine) {
    renderlog::line(LogLevel::Essential, LogType::Error, errorLine);
  }
  errorBox(boxText);
  return false;
}

bool D3DInterface::init(D3DInitParams& params) {
  LogScope scope(renderlog::log(), L"Zelvo::D3DInterface::init", LogLevel::Trace);
  params_ = &params;
  CoInitialize(nullptr);
  createDisplayModeList();
  // Without a single mode there is nothing to size the window and the back
  // buffer by; starting would only fail later and less clearly.
  if (displayModes_.empty()) {
    return failStart(L"no display mode to start the device in", L"CreateDevice() schlug fehl");
  }

  D3DPRESENT_PARAMETERS& present = params.presentParams;
  if (params.autoDegrade) {
    degradeToWorkArea(present.Windowed != FALSE);
  }
  createWindow();  // a failure shows its own box; creating the device then fails as well

  requestedMode_ = params.displayMode;
  const D3DDISPLAYMODE best = *getBestDisplayMode(&params.displayMode);
  params.displayMode = best;
  present.BackBufferWidth = best.Width;
  present.BackBufferHeight = best.Height;
  present.BackBufferFormat = best.Format;
  present.FullScreen_RefreshRateInHz = present.Windowed ? 0 : best.RefreshRate;
  const HWND window = params.window ? params.window->getHWND() : nullptr;
  present.hDeviceWindow = window;

  releaseInterfaces();  // a second start begins afresh
  direct3D_ = Retained<IDirect3D9>::adopt(Direct3DCreate9(D3D_SDK_VERSION));
  if (!direct3D_) {
    return failStart(L"Direct3DCreate9 failed", L"Direct3DCreate9() schlug fehl");
  }
  DWORD flags = D3DCREATE_MULTITHREADED;
  chooseVertexProcessing(flags);
  chooseMultisampling();
  if (FAILED(direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, flags, &present,
                                     device_.out()))) {
    device_.reset();
    return failStart(L"CreateDevice failed", L"CreateDevice() schlug fehl");
  }

  params.window->setSize(static_cast<int>(best.Width), static_cast<int>(best.Height), false);
  params.window->setFullscreen(!present.Windowed, true);
  if (!params.window->show()) {
    return failStart(nullptr, L"showWindow() schlug fehl");
  }

  created_ = true;
  deviceCreated.emit();
  scope.leave();
  renderlog::line(LogLevel::Essential, LogType::Information,
                  L"Zelvo::D3DInterface::init succeded!");
  std::wostringstream size;
  size << L"Created ScreenSize: " << present.BackBufferWidth << L"x" << present.BackBufferHeight;
  renderlog::line(LogLevel::Essential, LogType::Information, size.str());
  sprites_->init();
  return true;
}

void D3DInterface::chooseVertexProcessing(DWORD& flags) {
  D3DCAPS9 caps{};
  const bool hardware =
      SUCCEEDED(direct3D_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps)) &&
      (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
  flags |= hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

// The highest quality level that both the back buffer and the depth buffer
// support for the wanted sample count; no multisampling when either refuses.
void D3DInterface::chooseMultisampling() {
  D3DPRESENT_PARAMETERS& present = params_->presentParams;
  const auto check = [&](D3DFORMAT format) {
    return SUCCEEDED(direct3D_->CheckDeviceMultiSampleType(
        D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format, present.Windowed, present.MultiSampleType,
        &present.MultiSampleQuality));
  };
  if (check(present.BackBufferFormat) && check(present.AutoDepthStencilFormat)) {
    if (present.MultiSampleQuality > 0) {
      --present.MultiSampleQuality;
    }
  } else {
    present.MultiSampleType = D3DMULTISAMPLE_NONE;
    present.MultiSampleQuality = 0;
  }
}

bool D3DInterface::createWindow() {
  if (!params_) {
    // The program's entry creates the window before the engine starts the
    // device: the engine's start parameters are the ones to use.
    createDisplayModeList();
    params_ = engineDeviceParams();
    if (!params_) {
      return failStart(L"createWindow: no device start parameters", L"createWindow() schlug fehl");
    }
    if (params_->autoDegrade && params_->presentParams.Windowed) {
      degradeToWorkArea(true);
    }
  }
  if (displayModes_.empty()) {
    return failStart(L"createWindow: no display mode to size the window by",
                     L"createWindow() schlug fehl");
  }
  Window* window = params_->window;
  if (!window || !window->createWindow()) {
    return failStart(nullptr, L"createWindow() schlug fehl");
  }
  const D3DDISPLAYMODE* best = getBestDisplayMode(&params_->displayMode);
  window->setSize(static_cast<int>(best->Width), static_cast<int>(best->Height), false);
  window->setFullscreen(!params_->presentParams.Windowed, true);
  return true;
}

void D3DInterface::applyWindowFromPresentParams(UINT width, UINT height) {
  if (!params_->window) {
    return;
  }
  params_->window->setSize(static_cast<int>(width), static_cast<int>(height), false);
  params_->window->setFullscreen(!params_->presentParams.Windowed, true);
}

D3DPRESENT_PARAMETERS* D3DInterface::setPresenterParams(const D3DPRESENT_PARAMETERS& params) {
  if (!params_) {
    return nullptr;
  }
  LogScope scope(renderlog::log(), L"Zelvo::D3DInterface::setPresenterParams", LogLevel::Trace);
  D3DPRESENT_PARAMETERS& present = params_->presentParams;
  if (!device_) {
    // Nothing to reset yet: the parameters wait for the device's creation.
    present = params;
    renderlog::line(LogLevel::Essential, LogType::Error, L"setPresenterParams: no device");
    return &present;
  }
  deviceLost.emit();
  present = params;
  const HRESULT result = device_->Reset(&present);
  std::wostringstream text;
  text << L"Reset D3DDevice with HRESULT:" << result;
  renderlog::line(LogLevel::Detail, LogType::Information, text.str());
  if (FAILED(result)) {
    std::wostringstream error;
    error << L"Reset D3DDevice Failed HRESULT:" << result;
    renderlog::line(LogLevel::Essential, LogType::Error, error.str());
  }
  applyWindowFromPresentParams(present.BackBufferWidth, present.BackBufferHeight);
  deviceReset.emit();
  screenSizeChanged.emit(present.BackBufferWidth, present.BackBufferHeight);
  return &present;
}

bool D3DInterface::TestCooperative() {
  if (!device_ || !params_) {
    return false;
  }
  const HRESULT state = device_->TestCooperativeLevel();
  if (state == D3DERR_DEVICELOST) {
    return false;  // resources stay while the device cannot be reset
  }
  if (state == D3DERR_DEVICENOTRESET) {
    LogScope scope(renderlog::log(), L"Zelvo::D3DInterface::TestCooperative", LogLevel::Trace);
    const D3DPRESENT_PARAMETERS stored = params_->presentParams;
    setPresenterParams(stored);
    return false;
  }
  return true;
}

D3DPRESENT_PARAMETERS* D3DInterface::getPresentParams() const {
  return params_ ? &params_->presentParams : nullptr;
}

UINT D3DInterface::getScreenWidth() const {
  return params_ ? params_->displayMode.Width : 0;
}

UINT D3DInterface::getScreenHeight() const {
  return params_ ? params_->displayMode.Height : 0;
}

RECT D3DInterface::getScreenRect() const {
  return RECT{0, 0, static_cast<LONG>(getScreenWidth()), static_cast<LONG>(getScreenHeight())};
}

void D3DInterface::flipCullMode() {
  if (!device_) {
    return;
  }
  DWORD cull = 0;
  if (FAILED(device_->GetRenderState(D3DRS_CULLMODE, &cull))) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  } else if (cull == D3DCULL_CCW) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  } else if (cull == D3DCULL_CW) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  }
}

}  // namespace Zelvo
