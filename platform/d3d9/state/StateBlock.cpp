/*
 * Moves the parts of the device state named by the mask into the block and back; while a block is
 * being recorded both directions are refused and change nothing.
 */
#include "platform/d3d9/state/StateBlock.h"

namespace platform::d3d9 {

StateBlock::StateBlock(ParentDevice& device, const StateMask& mask)
    : DeviceChild(device, Holder::Program), values_(std::make_unique<DeviceState>()), mask_(mask) {}

HRESULT StateBlock::Capture() {
  if (device().isRecording()) {
    return D3DERR_INVALIDCALL;
  }
  copyState(device().state(), *values_, mask_);
  return D3D_OK;
}

HRESULT StateBlock::Apply() {
  if (device().isRecording()) {
    return D3DERR_INVALIDCALL;
  }
  device().applyState(*values_, mask_);
  return D3D_OK;
}

}  // namespace platform::d3d9
