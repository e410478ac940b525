/*
 * Creates and tears down the Direct3D 9 device, counts its references and answers questions about
 * its caps, display mode and creation. A device is made in steps: the flags and window are
 * checked, the present parameters completed, the object built and its swap chain made. The free
 * functions at the end are hooks that take a plain interface pointer and turn it into a Device
 * through Device::from. Where that gives null they change nothing and return false, 0 or an empty
 * record.
 */
#include "platform/d3d9/device/Device.h"

#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/d3d9/device/Caps.h>
#include <platform/d3d9/device/PresentParameters.h>
#include <platform/win32/Windows.h>

namespace platform::d3d9 {

// On failure neither the caller's parameters nor the device pointer is written; both are set at
// the end, once the swap chain exists.
HRESULT Device::create(Direct3D9& d3d, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS& parameters, Device** device) {
  // Exactly one of the three flags must be set. Software and hardware together match none of the
  // comparisons below, and neither does no flag at all, so both are refused.
  const DWORD processing =
      behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                       D3DCREATE_MIXED_VERTEXPROCESSING);
  const bool oneProcessing = processing == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
                             processing == D3DCREATE_HARDWARE_VERTEXPROCESSING ||
                             processing == D3DCREATE_MIXED_VERTEXPROCESSING;
  // A full-screen device needs a focus window; a given one must be alive.
  const bool focusFits =
      focusWindow ? win32::windowIdOf(focusWindow) != 0 : parameters.Windowed != 0;
  if (!oneProcessing || !focusFits) {
    return D3DERR_INVALIDCALL;
  }
  // Completed on a copy, so that a failure in a later step leaves the caller's values as they
  // were.
  D3DPRESENT_PARAMETERS completed = parameters;
  HRESULT hr = completePresentParameters(completed, focusWindow);
  if (FAILED(hr)) {
    return hr;
  }
  auto* made = new Device(d3d, focusWindow, behaviorFlags);
  hr = made->makeSwapChain(completed);
  if (FAILED(hr)) {
    // Gives the device up through its reference count, as a caller would. The destructor allows
    // for this early end by testing the back buffer and depth stencil for null.
    made->Release();
    return hr;
  }
  // Hands the completed values back, so the caller can see what was filled in.
  parameters = completed;
  *device = made;
  return D3D_OK;
}

Device::Device(Direct3D9& d3d, HWND focusWindow, DWORD behaviorFlags)
    : d3d_(d3d), creation_{D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focusWindow, behaviorFlags} {
  // Keeps the Direct3D object alive for as long as the device, which refers to it by reference.
  // The destructor gives this reference back as its last step.
  d3d_.AddRef();
}

Device::~Device() {
  // Held draws are drawn while their targets live. Then every reference
  // the device holds is dropped; objects only the device still held go
  // away now, while the list of resources is alive.
  finishDraws();
  state_.release();
  for (auto& target : renderTargets_) {
    target.reset();
  }
  depthStencil_.reset();
  for (auto& [fvf, declaration] : fvfDeclarations_) {
    declaration->unbind();
  }
  if (autoDepthStencil_) {
    autoDepthStencil_->unbind();
  }
  if (backBuffer_) {
    backBuffer_->unbind();
  }
  d3d_.Release();
}

HRESULT Device::QueryInterface(REFIID riid, void** out) {
  return answerQuery<IDirect3DDevice9>(this, riid, out);
}

ULONG Device::AddRef() {
  return ++refs_;
}

ULONG Device::Release() {
  // A Release at a count of 0, such as one that arrives while the destructor runs, must not wrap
  // the unsigned count or start a second delete.
  if (refs_.load() == 0) {
    return 0;
  }
  // The result is kept in a local because the object, and refs_ with it, may be gone by the
  // return.
  const ULONG left = --refs_;
  if (left == 0) {
    delete this;
  }
  return left;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d) {
  if (!d3d) {
    return D3DERR_INVALIDCALL;
  }
  // The caller receives a reference of its own and has to release it, as COM requires.
  d3d_.AddRef();
  *d3d = &d3d_;
  return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) {
    return D3DERR_INVALIDCALL;
  }
  *caps = softwareCaps();
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  // Only swap chain 0 is accepted here.
  if (swapChain != 0 || !mode) {
    return D3DERR_INVALIDCALL;
  }
  // Windowed, the display keeps the desktop's mode; full screen, the back
  // buffer's (the window covers the desktop and the backend scales).
  if (parameters_.Windowed) {
    return d3d_.GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode);
  }
  *mode = {parameters_.BackBufferWidth, parameters_.BackBufferHeight,
           parameters_.FullScreen_RefreshRateInHz, parameters_.BackBufferFormat};
  return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
  if (!parameters) {
    return D3DERR_INVALIDCALL;
  }
  *parameters = creation_;
  return D3D_OK;
}

// Moves a lost device on to NotReset, not straight back to working order. In any other state the
// call changes nothing, so repeating it does no harm.
void Device::endDeviceLoss() {
  if (cooperation_ == Cooperation::Lost) {
    cooperation_ = Cooperation::NotReset;
  }
}

bool loseDevice(IDirect3DDevice9* device) {
  Device* ours = Device::from(device);
  if (ours) {
    ours->loseDevice();
  }
  return ours != nullptr;
}

bool endDeviceLoss(IDirect3DDevice9* device) {
  Device* ours = Device::from(device);
  if (ours) {
    ours->endDeviceLoss();
  }
  return ours != nullptr;
}

bool failNextReset(IDirect3DDevice9* device, HRESULT result) {
  Device* ours = Device::from(device);
  if (ours) {
    ours->failNextReset(result);
  }
  return ours != nullptr;
}

bool failNextCreation(IDirect3DDevice9* device, HRESULT result) {
  Device* ours = Device::from(device);
  if (ours) {
    ours->failNextCreation(result);
  }
  return ours != nullptr;
}

void Device::recordDraws(bool on) {
  // Starting clears the log, even when recording is already on. Stopping keeps it, so the draws
  // can still be fetched with recordedDraws afterwards.
  if (on) {
    drawLog_ = {};
  }
  recordingDraws_ = on;
}

bool recordDraws(IDirect3DDevice9* device, bool on) {
  Device* ours = Device::from(device);
  if (ours) {
    ours->recordDraws(on);
  }
  return ours != nullptr;
}

// The recording is returned by value, so it stays as it is when the device draws more or starts a
// new log.
DrawRecording recordedDraws(IDirect3DDevice9* device) {
  const Device* ours = Device::from(device);
  return ours ? ours->drawLog() : DrawRecording{};
}

// A result of 0 can mean either that nothing is alive or that the device is not one of ours.
std::size_t liveResources(IDirect3DDevice9* device) {
  const Device* ours = Device::from(device);
  return ours ? ours->liveResources() : 0;
}

std::size_t cachedTexelWords(IDirect3DDevice9* device) {
  const Device* ours = Device::from(device);
  return ours ? ours->rasterizer().cachedWords() : 0;
}

DrawStats drawStats(IDirect3DDevice9* device) {
  const Device* ours = Device::from(device);
  if (!ours) {
    return {};
  }
  const Rasterizer::Stats& stats = ours->rasterizer().stats();
  // Copied out of the rasterizer's counters, so the numbers are a snapshot; to measure one stretch
  // of drawing, take them before and after and subtract.
  return {stats.draws, stats.primitives};
}

}  // namespace platform::d3d9
