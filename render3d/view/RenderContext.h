#pragma once
// What the passes, renderers, post effects and cameras of the pipeline work
// with, handed down by whoever makes them rather than fetched: the device
// they draw on and whose loss and reset they follow, the input state the
// cameras fly by, the keyboard layouts that name the cameras' keys in the
// camera file, the effect manager whose effects the renderers look up, and
// the render manager's few services (RenderServices).
//
// The render manager builds it and hands it to its renderers and the
// passes it reads; a pass hands it on to its sub-passes and cameras, a
// renderer to its post effects. The camera list builds one for the cameras
// of the camera file, and the scene graph hands the device to its sun light.

#include <cstdint>
#include <string>

#include <core/sigslot.h>
#include <render3d/view/CameraFocus.h>

namespace Zelvo {

class Camera;
class D3DInterface;
class EffectManager;
class InputState;
class RenderPass;
class TastaturLayoutManager;

// What the render manager offers to what it makes; the renderers and the
// cube-map pass name passes, the renderers follow the render size, and a
// camera finds its focal distance through the picking pass.
class RenderServices {
 public:
  RenderServices() = default;
  virtual ~RenderServices() = default;
  RenderServices(const RenderServices&) = delete;
  RenderServices& operator=(const RenderServices&) = delete;

  // The pass of exactly that name, or null.
  virtual RenderPass* getRenderPass(const std::wstring& name) const = 0;
  // The fixed render size, or the screen's where none is fixed.
  virtual void getRenderSize(std::uint32_t& width, std::uint32_t& height) const = 0;
  // Probes the scene under screen positions for `camera` through the
  // picking pass (RenderPassZBuffer::screenToWorld), which is made now
  // when it does not exist yet.
  virtual CameraFocus::DepthProbe getDepthProbe(Camera* camera) = 0;

  sigslot::signal1<RenderServices&> renderSizeChanged;
};

struct RenderContext {
  D3DInterface& device;
  const InputState& input;
  const TastaturLayoutManager& layouts;
  EffectManager& effects;
  // Null where no render manager stands behind (a camera list of its own,
  // the tests' lone passes and cameras): no pass is found by name and a
  // camera's focus searches no depth.
  RenderServices* services = nullptr;
};

}  // namespace Zelvo
