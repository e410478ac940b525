#pragma once
// The device as the objects it makes see it: what they hold references on
// (as an IDirect3DDevice9), the list of live resources they join and
// leave, the sampler's copies of a texture's images that go with it, the
// draws it holds, which a lock must see drawn, and the state that state
// blocks capture and apply. Device.h implements it;
// the objects and the state live below the device and know it only as
// this.

#include <cstddef>

#include <platform/d3d9/D3D9Interfaces.h>

namespace platform::d3d9 {

class Image;
class ResourceCore;
struct DeviceState;
struct StateMask;

class ParentDevice : public IDirect3DDevice9 {
 public:
  virtual void registerResource(ResourceCore& resource) = 0;
  virtual void unregisterResource(ResourceCore& resource) = 0;
  // A texture's images (`count` of them) are about to go.
  virtual void forgetTexture(const Image* images, std::size_t count) = 0;
  // Draws what the device holds: the program is about to read or write an
  // image's memory itself.
  virtual void finishDraws() = 0;

  // For state blocks: the current state, the parts `mask` names put back,
  // and whether a block is being recorded.
  virtual const DeviceState& state() const = 0;
  virtual void applyState(const DeviceState& values, const StateMask& mask) = 0;
  virtual bool isRecording() const = 0;
};

}  // namespace platform::d3d9
