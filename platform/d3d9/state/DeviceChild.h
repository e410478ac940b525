#pragma once
// Lifetime of every object the device makes.
//
// An object has two kinds of references: the program's (AddRef/Release) and
// the device's own (a texture set on a stage, a buffer set as a stream, an
// object captured in a state block). It goes away when both are gone, so a
// texture the program released while it is still set stays usable until it
// is replaced. While the program holds an object, the object holds the
// device, as Direct3D does: the device outlives everything the program has.

#include <atomic>

#include <platform/d3d9/D3D9Interfaces.h>
#include <platform/d3d9/state/ParentDevice.h>

namespace platform::d3d9 {

class DeviceChild {
 public:
  // Who holds the first reference: the program (everything it creates) or
  // the device itself (the implicit back buffer and depth buffer).
  enum class Holder { Program, Device };

  DeviceChild(ParentDevice& device, Holder holder);
  virtual ~DeviceChild();
  DeviceChild(const DeviceChild&) = delete;
  DeviceChild& operator=(const DeviceChild&) = delete;

  ULONG addRef();
  ULONG release();
  void bind();
  void unbind();

  ULONG programRefs() const { return programRefs_.load(); }
  ParentDevice& device() const { return device_; }
  HRESULT getDevice(IDirect3DDevice9** device) const;

  // This object as the program sees it.
  virtual IUnknown& unknown() = 0;

 private:
  ParentDevice& device_;
  std::atomic<ULONG> programRefs_;
  ULONG deviceRefs_;
};

// Takes and drops the device's reference on a child, so that state that
// holds objects can be copied and assigned like values.
template <class T>
class Bound {
 public:
  Bound() = default;
  explicit Bound(T* object) : object_(object) { take(); }
  Bound(const Bound& other) : object_(other.object_) { take(); }
  Bound& operator=(const Bound& other) {
    reset(other.object_);
    return *this;
  }
  ~Bound() { drop(); }

  void reset(T* object = nullptr) {
    if (object == object_) {
      return;
    }
    T* old = object_;
    object_ = object;
    take();
    if (old) {
      old->unbind();
    }
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  void take() {
    if (object_) {
      object_->bind();
    }
  }
  void drop() {
    if (object_) {
      T* old = object_;
      object_ = nullptr;
      old->unbind();
    }
  }
  T* object_ = nullptr;
};

// The id of each interface, chosen by overload on a null pointer.
inline const IID& iidOf(const IDirect3D9*) {
  return IID_IDirect3D9;
}
inline const IID& iidOf(const IDirect3DDevice9*) {
  return IID_IDirect3DDevice9;
}
inline const IID& iidOf(const IDirect3DResource9*) {
  return IID_IDirect3DResource9;
}
inline const IID& iidOf(const IDirect3DBaseTexture9*) {
  return IID_IDirect3DBaseTexture9;
}
inline const IID& iidOf(const IDirect3DTexture9*) {
  return IID_IDirect3DTexture9;
}
inline const IID& iidOf(const IDirect3DVolumeTexture9*) {
  return IID_IDirect3DVolumeTexture9;
}
inline const IID& iidOf(const IDirect3DCubeTexture9*) {
  return IID_IDirect3DCubeTexture9;
}
inline const IID& iidOf(const IDirect3DSurface9*) {
  return IID_IDirect3DSurface9;
}
inline const IID& iidOf(const IDirect3DVolume9*) {
  return IID_IDirect3DVolume9;
}
inline const IID& iidOf(const IDirect3DVertexBuffer9*) {
  return IID_IDirect3DVertexBuffer9;
}
inline const IID& iidOf(const IDirect3DIndexBuffer9*) {
  return IID_IDirect3DIndexBuffer9;
}
inline const IID& iidOf(const IDirect3DStateBlock9*) {
  return IID_IDirect3DStateBlock9;
}
inline const IID& iidOf(const IDirect3DVertexDeclaration9*) {
  return IID_IDirect3DVertexDeclaration9;
}
inline const IID& iidOf(const IDirect3DVertexShader9*) {
  return IID_IDirect3DVertexShader9;
}
inline const IID& iidOf(const IDirect3DPixelShader9*) {
  return IID_IDirect3DPixelShader9;
}

bool sameIid(REFIID a, REFIID b);

// Answers a query of `self` for IUnknown or one of the listed interfaces;
// First is the interface that leads to IUnknown.
template <class First, class... Rest, class Self>
HRESULT answerQuery(Self* self, REFIID riid, void** out) {
  if (!out) {
    return E_POINTER;
  }
  *out = nullptr;
  if (sameIid(riid, IID_IUnknown)) {
    *out = static_cast<IUnknown*>(static_cast<First*>(self));
  } else if (sameIid(riid, iidOf(static_cast<const First*>(nullptr)))) {
    *out = static_cast<First*>(self);
  } else {
    ((sameIid(riid, iidOf(static_cast<const Rest*>(nullptr)))
          ? void(*out = static_cast<Rest*>(self))
          : void()),
     ...);
  }
  if (!*out) {
    return E_NOINTERFACE;
  }
  self->AddRef();
  return S_OK;
}

}  // namespace platform::d3d9
