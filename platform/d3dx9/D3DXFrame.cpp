#include "platform/d3dx9/D3DXFrame.h"

#include <cstring>

namespace platform::d3dx9 {
namespace frame_walk {

// Calls visit(frame) for every frame under and beside `frame`, depth first,
// until it answers false. Siblings are walked in a loop, so long sibling
// lists cost no stack; only the depth of the hierarchy does.
template <class Visit>
bool walkFrames(const D3DXFRAME* frame, Visit& visit) {
  for (; frame; frame = frame->pFrameSibling) {
    if (!visit(frame) || !walkFrames(frame->pFrameFirstChild, visit)) {
      return false;
    }
  }
  return true;
}

}  // namespace frame_walk
}  // namespace platform::d3dx9

LPD3DXFRAME D3DXFrameFind(const D3DXFRAME* pFrameRoot, LPCSTR Name) {
  const D3DXFRAME* found = nullptr;
  auto match = [&](const D3DXFRAME* frame) {
    if (Name && frame->Name && std::strcmp(frame->Name, Name) == 0) {
      found = frame;
      return false;
    }
    return true;
  };
  platform::d3dx9::frame_walk::walkFrames(pFrameRoot, match);
  return const_cast<LPD3DXFRAME>(found);
}

UINT D3DXFrameNumNamedMatrices(const D3DXFRAME* pFrameRoot) {
  UINT count = 0;
  auto tally = [&](const D3DXFRAME* frame) {
    count += frame->Name ? 1 : 0;
    return true;
  };
  platform::d3dx9::frame_walk::walkFrames(pFrameRoot, tally);
  return count;
}

HRESULT D3DXFrameRegisterNamedMatrices(LPD3DXFRAME pFrameRoot,
                                       LPD3DXANIMATIONCONTROLLER pAnimController) {
  if (!pFrameRoot || !pAnimController) {
    return D3DERR_INVALIDCALL;
  }
  HRESULT result = D3D_OK;
  auto add = [&](const D3DXFRAME* frame) {
    if (frame->Name) {
      auto* target = const_cast<D3DXFRAME*>(frame);
      result = pAnimController->RegisterAnimationOutput(frame->Name, &target->TransformationMatrix,
                                                        nullptr, nullptr, nullptr);
    }
    return result == D3D_OK;
  };
  platform::d3dx9::frame_walk::walkFrames(pFrameRoot, add);
  return result;
}
