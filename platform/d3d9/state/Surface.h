#pragma once
// Surfaces: the device's own (back buffer, render targets, depth buffers,
// plain off-screen surfaces) and the levels and faces of textures, which
// share their texture's references, pool and usage.

#include <platform/d3d9/formats/Image.h>
#include <platform/d3d9/state/Resource.h>

namespace platform::d3d9 {

class SurfaceBase : public IDirect3DSurface9 {
 public:
  Image& image() { return *image_; }
  // The resource whose references, pool and usage this surface has.
  virtual ResourceCore& holder() = 0;
  bool isRenderTarget() { return (holder().usage() & D3DUSAGE_RENDERTARGET) != 0; }
  bool isDepthStencil() { return (holder().usage() & D3DUSAGE_DEPTHSTENCIL) != 0; }
  // The device's references (a bound render target) go to the holder.
  void bind() { holder().bind(); }
  void unbind() { holder().unbind(); }

  // The program's pointer as one of ours; null for anything else.
  static SurfaceBase* from(IDirect3DSurface9* surface);

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return holder().addRef(); }
  ULONG Release() override { return holder().release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return holder().getDevice(device); }
  DWORD SetPriority(DWORD priority) override { return holder().setPriority(priority); }
  DWORD GetPriority() override { return holder().priority(); }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

 protected:
  explicit SurfaceBase(Image* image) : image_(image) {}
  ~SurfaceBase() override = default;

 private:
  Image* image_;
};

// A surface of its own: made by the device or by a Create...Surface call.
class OwnSurface final : public SurfaceBase, public ResourceCore {
 public:
  OwnSurface(ParentDevice& device, Holder holder, D3DPOOL pool, DWORD usage);

  bool allocate(const FormatInfo& info, UINT width, UINT height) {
    return image_.allocate(info, width, height);
  }
  ResourceCore& holder() override { return *this; }
  std::uint64_t memoryBytes() const override { return image_.byteSize(); }
  using ResourceCore::bind;
  using ResourceCore::unbind;
  IUnknown& unknown() override { return static_cast<IDirect3DSurface9&>(*this); }
  // Its container is the device.
  HRESULT GetContainer(REFIID riid, void** container) override;

 private:
  Image image_;
};

// A level or cube face of a texture.
class LevelSurface final : public SurfaceBase {
 public:
  LevelSurface(ResourceCore& container, Image& image)
      : SurfaceBase(&image), container_(container) {}
  ~LevelSurface() override = default;

  ResourceCore& holder() override { return container_; }
  HRESULT GetContainer(REFIID riid, void** container) override;

 private:
  ResourceCore& container_;
};

// A level of a volume texture.
class LevelVolume final : public IDirect3DVolume9 {
 public:
  LevelVolume(ResourceCore& container, Image& image) : container_(container), image_(image) {}
  ~LevelVolume() override = default;

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return container_.addRef(); }
  ULONG Release() override { return container_.release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return container_.getDevice(device); }
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DVOLUME_DESC* desc) override;
  HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox() override { return image_.unlock(); }

 private:
  ResourceCore& container_;
  Image& image_;
};

}  // namespace platform::d3d9
