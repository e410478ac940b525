#pragma once
// What every resource shares: its kind, pool and usage, a priority, and its
// place in the device's list of live resources (which Reset consults).

#include <cstdint>

#include <platform/d3d9/state/DeviceChild.h>

namespace platform::d3d9 {

class ResourceCore : public DeviceChild {
 public:
  ResourceCore(ParentDevice& device, Holder holder, D3DRESOURCETYPE type, D3DPOOL pool,
               DWORD usage);
  ~ResourceCore() override;

  D3DRESOURCETYPE type() const { return type_; }
  D3DPOOL pool() const { return pool_; }
  DWORD usage() const { return usage_; }
  // The back buffer and the automatic depth buffer belong to the device;
  // they never stand in the way of a reset.
  bool implicit() const { return implicit_; }

  // The memory it takes, for the video memory cap (DeviceTestHooks.h).
  virtual std::uint64_t memoryBytes() const = 0;

  DWORD setPriority(DWORD priority);
  DWORD priority() const { return priority_; }

 private:
  D3DRESOURCETYPE type_;
  D3DPOOL pool_;
  DWORD usage_;
  DWORD priority_ = 0;
  bool implicit_;
};

// The resource methods of interface I, answered by Core (a ResourceCore).
template <class I, class Core = ResourceCore>
class ResourceObject : public I, public Core {
 public:
  using Core::Core;

  ULONG AddRef() override { return this->addRef(); }
  ULONG Release() override { return this->release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return this->getDevice(device); }
  DWORD SetPriority(DWORD priority) override { return this->setPriority(priority); }
  DWORD GetPriority() override { return this->priority(); }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return this->type(); }
  IUnknown& unknown() override { return *this; }
};

}  // namespace platform::d3d9
