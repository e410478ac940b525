/*
 * Redirects a device's drawing into a caller's surface between BeginScene and EndScene, then puts
 * the previous target, depth-stencil surface and viewport back. BeginScene checks the surface,
 * clips the viewport, saves the three bindings and sets its own; restore undoes that, both in
 * EndScene and when a binding fails halfway. inScene_ says that saved bindings are held, while
 * ownScene_ says that the device scene was opened here and must be closed here. The optional depth
 * buffer exists from creation to OnLostDevice and again from OnResetDevice on.
 */
#include "platform/d3dx9/D3DXRenderToSurface.h"

#include <algorithm>

#include <platform/d3dx9/D3DXDeviceObject.h>

namespace platform::d3dx9 {
namespace {

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing.
template <class T>
void releaseAndClear(T*& object) {
  if (object) {
    object->Release();
  }
  object = nullptr;
}

// The part of `asked` that lies on a width x height surface; false when
// nothing does.
bool clipViewport(const D3DVIEWPORT9& asked, UINT width, UINT height, D3DVIEWPORT9& out) {
  // Rejecting X and Y at or past the edge first keeps the unsigned subtractions below from
  // wrapping round.
  if (asked.X >= width || asked.Y >= height || asked.Width == 0 || asked.Height == 0) {
    return false;
  }
  out = asked;
  // On a surface 1024 wide, X = 1000 with Width = 100 leaves min(100, 24) = 24 columns. X, Y and
  // the depth range stay as asked.
  out.Width = std::min<DWORD>(asked.Width, width - asked.X);
  out.Height = std::min<DWORD>(asked.Height, height - asked.Y);
  return true;
}

class RenderToSurface final : public D3DXDeviceObject<ID3DXRenderToSurface> {
 public:
  RenderToSurface(IDirect3DDevice9* device, const D3DXRTS_DESC& desc)
      : D3DXDeviceObject(device), desc_(desc) {}

  HRESULT GetDesc(D3DXRTS_DESC* desc) override {
    if (!desc) {
      return D3DERR_INVALIDCALL;
    }
    *desc = desc_;
    return D3D_OK;
  }

  HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override;

  HRESULT EndScene(DWORD /*mipFilter*/) override {
    if (!inScene_) {
      return D3DERR_INVALIDCALL;
    }
    HRESULT result = D3D_OK;
    // A scene that was already open when BeginScene ran belongs to the caller and stays open.
    if (ownScene_) {
      result = device_->EndScene();
    }
    // Runs even when the device's EndScene failed, so the bindings come back and the helper can
    // begin again; the failure is still returned.
    restore();
    return result;
  }

  HRESULT OnLostDevice() override {
    // Ending the scene first unbinds depth_ and drops the references to the saved surfaces.
    // Direct3D 9 refuses a reset while default-pool surfaces are still referenced.
    if (inScene_) {
      EndScene(0);
    }
    releaseAndClear(depth_);
    return D3D_OK;
  }
  HRESULT OnResetDevice() override { return makeDepth(); }

  // Does nothing without a depth buffer in the description or when one exists already, so a
  // repeated OnResetDevice neither leaks nor replaces it.
  HRESULT makeDepth() {
    if (!desc_.DepthStencil || depth_) {
      return D3D_OK;
    }
    const HRESULT result =
        device_->CreateDepthStencilSurface(desc_.Width, desc_.Height, desc_.DepthStencilFormat,
                                           D3DMULTISAMPLE_NONE, 0, TRUE, &depth_, nullptr);
    if (FAILED(result)) {
      // A null depth_ makes fits refuse surfaces until a later OnResetDevice succeeds, and leaves
      // the destructor nothing to release.
      depth_ = nullptr;
    }
    return result;
  }

 private:
  // Private, so code outside the class has to let go through Release. A scene still open is ended
  // first, which gives the device its own targets back.
  ~RenderToSurface() override {
    if (inScene_) {
      EndScene(0);
    }
    releaseAndClear(depth_);
  }

  bool fits(IDirect3DSurface9* surface) const;
  // Puts back the saved target, depth-stencil surface and viewport, and
  // lets go of them.
  void restore();

  D3DXRTS_DESC desc_;
  IDirect3DSurface9* depth_ = nullptr;
  bool inScene_ = false;
  bool ownScene_ = false;
  IDirect3DSurface9* savedTarget_ = nullptr;
  IDirect3DSurface9* savedDepth_ = nullptr;
  D3DVIEWPORT9 savedViewport_{};
};

// Without a depth buffer a surface of any size passes. With one, a missing depth_ (between loss
// and reset) fails just as a surface that is too large does.
bool RenderToSurface::fits(IDirect3DSurface9* surface) const {
  D3DSURFACE_DESC d{};
  if (FAILED(surface->GetDesc(&d))) {
    return false;
  }
  // The depth buffer has to cover every pixel of the target.
  return !desc_.DepthStencil || (depth_ && d.Width <= desc_.Width && d.Height <= desc_.Height);
}

HRESULT RenderToSurface::BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) {
  if (inScene_ || !surface || !fits(surface)) {
    return D3DERR_INVALIDCALL;
  }
  D3DSURFACE_DESC target{};
  surface->GetDesc(&target);
  D3DVIEWPORT9 used{};
  const D3DVIEWPORT9 whole{0, 0, target.Width, target.Height, 0.0f, 1.0f};
  // Done before anything is saved or bound, so a refused viewport leaves the device untouched.
  if (!clipViewport(viewport ? *viewport : whole, target.Width, target.Height, used)) {
    return D3DERR_INVALIDCALL;
  }
  // The device adds a reference to each surface it hands out here; restore gives both back.
  if (FAILED(device_->GetRenderTarget(0, &savedTarget_))) {
    savedTarget_ = nullptr;
  }
  // Fails when no depth-stencil surface is bound. The null kept then makes restore bind none
  // again.
  if (FAILED(device_->GetDepthStencilSurface(&savedDepth_))) {
    savedDepth_ = nullptr;
  }
  device_->GetViewport(&savedViewport_);
  inScene_ = true;
  ownScene_ = false;
  HRESULT result = device_->SetRenderTarget(0, surface);
  if (SUCCEEDED(result)) {
    result = device_->SetDepthStencilSurface(depth_);
  }
  if (SUCCEEDED(result)) {
    // Has to follow SetRenderTarget, which resets the viewport to the whole of the new target.
    result = device_->SetViewport(&used);
  }
  if (FAILED(result)) {
    // Undoes whatever part of the binding succeeded and clears inScene_, so the caller must not
    // call EndScene after this failure.
    restore();
    return result;
  }
  // Only an open scene makes the device refuse a new one.
  ownScene_ = SUCCEEDED(device_->BeginScene());
  return D3D_OK;
}

void RenderToSurface::restore() {
  if (savedTarget_) {
    device_->SetRenderTarget(0, savedTarget_);
  }
  device_->SetDepthStencilSurface(savedDepth_);
  // Last for the same reason as in BeginScene: setting the target overwrites the viewport.
  device_->SetViewport(&savedViewport_);
  releaseAndClear(savedTarget_);
  releaseAndClear(savedDepth_);
  inScene_ = false;
  ownScene_ = false;
}

}  // namespace
}  // namespace platform::d3dx9

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* pDevice, UINT Width, UINT Height,
                                  D3DFORMAT Format, BOOL DepthStencil, D3DFORMAT DepthStencilFormat,
                                  ID3DXRenderToSurface** ppRenderToSurface) {
  if (!pDevice || !ppRenderToSurface || Width == 0 || Height == 0) {
    return D3DERR_INVALIDCALL;
  }
  *ppRenderToSurface = nullptr;
  const D3DXRTS_DESC desc{Width, Height, Format, DepthStencil ? TRUE : FALSE, DepthStencilFormat};
  auto* helper = new platform::d3dx9::RenderToSurface(pDevice, desc);
  const HRESULT result = helper->makeDepth();
  if (FAILED(result)) {
    // Destroys the half-made helper. The caller's pointer was nulled above and stays null.
    helper->Release();
    return result;
  }
  *ppRenderToSurface = helper;
  return D3D_OK;
}
