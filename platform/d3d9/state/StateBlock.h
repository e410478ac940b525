#pragma once
// A saved set of device states: made from the current state by type, or
// recorded between BeginStateBlock and EndStateBlock.

#include <memory>

#include <platform/d3d9/state/DeviceState.h>

namespace platform::d3d9 {

class StateBlock final : public IDirect3DStateBlock9, public DeviceChild {
 public:
  StateBlock(ParentDevice& device, const StateMask& mask);

  DeviceState& values() { return *values_; }
  StateMask& mask() { return mask_; }

  IUnknown& unknown() override { return *this; }
  HRESULT QueryInterface(REFIID riid, void** out) override {
    return answerQuery<IDirect3DStateBlock9>(this, riid, out);
  }
  ULONG AddRef() override { return addRef(); }
  ULONG Release() override { return release(); }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return getDevice(device); }
  HRESULT Capture() override;
  HRESULT Apply() override;

 private:
  std::unique_ptr<DeviceState> values_;  // large: kept off the stack and out of the object
  StateMask mask_;
};

}  // namespace platform::d3d9
