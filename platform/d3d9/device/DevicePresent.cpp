/*
 * Builds the device's back buffer and automatic depth buffer, takes the device through loss and
 * reset, and shows finished frames in a window. Reset validates and completes the parameters, then
 * makeSwapChain sizes the buffers and restoreDefaults puts the state and targets back. The shared
 * cooperation_ decides what is let through: Present works only while it is Operational, and Reset
 * refuses while it is Lost.
 */
#include <platform/d3d9/device/Device.h>
#include <platform/d3d9/device/PresentParameters.h>

namespace platform::d3d9 {

HRESULT Device::makeSwapChain(const D3DPRESENT_PARAMETERS& parameters) {
  // The back buffer and the automatic depth buffer are resized in place, so
  // pointers the program still holds stay valid.
  if (!backBuffer_) {
    backBuffer_ =
        new OwnSurface(*this, DeviceChild::Holder::Device, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  }
  if (!backBuffer_->allocate(*formatInfo(parameters.BackBufferFormat), parameters.BackBufferWidth,
                             parameters.BackBufferHeight)) {
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  if (parameters.EnableAutoDepthStencil) {
    if (!autoDepthStencil_) {
      autoDepthStencil_ = new OwnSurface(*this, DeviceChild::Holder::Device, D3DPOOL_DEFAULT,
                                         D3DUSAGE_DEPTHSTENCIL);
    }
    if (!autoDepthStencil_->allocate(*formatInfo(parameters.AutoDepthStencilFormat),
                                     parameters.BackBufferWidth, parameters.BackBufferHeight)) {
      return D3DERR_OUTOFVIDEOMEMORY;
    }
  } else if (autoDepthStencil_) {
    autoDepthStencil_->unbind();
    autoDepthStencil_ = nullptr;
  }
  // Stored only once both allocations have succeeded, and before restoreDefaults, which reads the
  // back buffer size from parameters_.
  parameters_ = parameters;
  restoreDefaults();
  return D3D_OK;
}

void Device::restoreDefaults() {
  setDefaultState(state_.change(), autoDepthStencil_ != nullptr, parameters_.BackBufferWidth,
                  parameters_.BackBufferHeight);
  renderTargets_[0].reset(backBuffer_);
  for (UINT i = 1; i < kRenderTargets; ++i) {
    renderTargets_[i].reset();
  }
  depthStencil_.reset(autoDepthStencil_);
  // Draws are refused after this until a new scene sets the flag again.
  inScene_ = false;
}

// Only default-pool resources that the program itself still references block a reset. Those the
// device makes for itself are implicit and pass, as do ones with no program references left.
HRESULT Device::checkResetAllowed() const {
  for (const ResourceCore* resource : resources_) {
    if (resource->pool() == D3DPOOL_DEFAULT && !resource->implicit() &&
        resource->programRefs() > 0) {
      return D3DERR_INVALIDCALL;
    }
  }
  return D3D_OK;
}

HRESULT Device::TestCooperativeLevel() {
  switch (cooperation_) {
    case Cooperation::Lost:
      return D3DERR_DEVICELOST;
    case Cooperation::NotReset:
      return D3DERR_DEVICENOTRESET;
    case Cooperation::Operational:
      break;
  }
  return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (!parameters) {
    return D3DERR_INVALIDCALL;
  }
  if (cooperation_ == Cooperation::Lost) {
    return D3DERR_DEVICELOST;
  }
  // Queued draws must end first, since makeSwapChain reallocates the images they may be writing
  // to.
  finishDraws();
  // From here on a failed reset leaves the device waiting for the next one.
  HRESULT hr = failNextReset_;
  // Cleared before use, so a failure set by a test hits one Reset only. It also skips the checks
  // and the reallocation below.
  failNextReset_ = D3D_OK;
  D3DPRESENT_PARAMETERS completed = *parameters;
  if (SUCCEEDED(hr)) {
    hr = checkResetAllowed();
  }
  if (SUCCEEDED(hr)) {
    hr = completePresentParameters(completed, creation_.hFocusWindow);
  }
  if (SUCCEEDED(hr)) {
    hr = makeSwapChain(completed);
  }
  if (FAILED(hr)) {
    // This applies even to a device that was working: Present then fails until a later Reset
    // succeeds.
    cooperation_ = Cooperation::NotReset;
    return hr;
  }
  *parameters = completed;
  cooperation_ = Cooperation::Operational;
  return D3D_OK;
}

HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const RGNDATA* /*dirtyRegion*/) {
  if (cooperation_ != Cooperation::Operational) {
    return D3DERR_DEVICELOST;
  }
  // Only a copying swap chain presents parts of the back buffer.
  if ((sourceRect || destRect) && parameters_.SwapEffect != D3DSWAPEFFECT_COPY) {
    return D3DERR_INVALIDCALL;
  }
  finishDraws();
  const backend::WindowId window =
      presentWindow(destWindowOverride, parameters_, creation_.hFocusWindow);
  const Image& image = backBuffer_->image();
  D3DBOX box{};
  if (!window || !boxFromRect(image, sourceRect, box)) {
    return D3DERR_INVALIDCALL;
  }
  const int width = static_cast<int>(box.Right - box.Left);
  const int height = static_cast<int>(box.Bottom - box.Top);
  // Rows are packed without padding. A source rectangle from (10, 20) to (110, 70) gives 100 x 50,
  // so 5000 pixels; row 2 starts at element 200 and the pitch passed on is 400 bytes.
  presentPixels_.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    toOpaqueArgb(image.info(), image.at(box.Left, box.Top + y), width,
                 presentPixels_.data() + static_cast<std::size_t>(y) * width);
  }
  backend::current().present(window, presentPixels_.data(), width, height, width * 4);
  return D3D_OK;
}

// With a BackBufferCount of 2, indexes 0 and 1 succeed and 2 fails. The caller owns the added
// reference and must release it.
HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** backBuffer) {
  if (!backBuffer || swapChain != 0 || index >= parameters_.BackBufferCount ||
      type != D3DBACKBUFFER_TYPE_MONO) {
    return D3DERR_INVALIDCALL;
  }
  // Frames are copied out at Present, so one buffer serves every index.
  backBuffer_->AddRef();
  *backBuffer = backBuffer_;
  return D3D_OK;
}

}  // namespace platform::d3d9
