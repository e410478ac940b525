#pragma once
// The render passes in use and the forward buffer. Two lists of passes:
// list 0 is in use while deferred rendering is off, list 1 while it is on;
// exactly the passes of the list in use are activated (and so hold their
// targets). The forward buffer is a render target of the render size,
// A16B16G16R16F with the HDR "FORWARD" bit (1), else A8R8G8B8 (or
// X8R8G8B8 without "USE_ALPHA"); it follows the device's loss and reset and
// the render size.
//
// "FORWARD_RENDERING" keys: "CLEAR_COLOR" (hex 0xAARRGGBB), "USE_ALPHA",
// "ENABLE" (0: no buffer). The list selector `which`: below 0 the list in
// use, 0 list 0, above 0 list 1.

#include <cstdint>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class D3DInterface;
class RenderPass;
class SceneGraph;
class XMLNode;

class ForwardRenderer : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // The context comes from the render manager, with its services.
  explicit ForwardRenderer(const RenderContext& context);
  ~ForwardRenderer() override;
  ForwardRenderer(const ForwardRenderer&) = delete;
  ForwardRenderer& operator=(const ForwardRenderer&) = delete;

  void configure(const XMLNode& node);

  // A pass already in the list, or null, changes nothing; a pass added to
  // the list in use is activated.
  void addPass(RenderPass* pass, int which);
  void addPassByName(const std::wstring& name, int which);
  // Every entry of the pass goes; a pass removed from the list in use is
  // deactivated once, also when it was not listed.
  void removePass(RenderPass* pass, int which);
  void clearPasses(int which);
  // Activates the new list in use, then deactivates the other, so a pass
  // on both keeps its targets.
  void setDeferredMode(const bool& deferred);
  void setHDRMode(const std::uint32_t& mode);
  void setSceneGraph(SceneGraph* graph) { sceneGraph = graph; }

  void createBuffers();
  void releaseBuffers();

  const std::vector<RenderPass*>& getPasses(int which) const;
  bool isDeferredMode() const { return deferredMode; }
  bool hasBuffers() const { return buffersCreated; }
  IDirect3DTexture9* getForwardTexture() const { return forwardTexture.get(); }
  const D3DXCOLOR& getClearColor() const { return clearColor; }

 private:
  std::vector<RenderPass*>& list(int which);
  bool isInUse(int which) const { return which < 0 || (which > 0) == deferredMode; }
  void onRenderSizeChanged(RenderServices& services);
  // Releases and, when `create` and the device exists, makes the buffer.
  void rebuild(bool create);

  RenderContext context;
  std::uint32_t hdrMode = 0;
  bool deferredMode = false;
  D3DInterface* device;  // the context's device
  Retained<IDirect3DTexture9> forwardTexture;
  Retained<IDirect3DSurface9> forwardSurface;
  SceneGraph* sceneGraph = nullptr;
  bool buffersCreated = false;
  std::vector<RenderPass*> forwardPasses;
  std::vector<RenderPass*> deferredPasses;
  D3DXCOLOR clearColor{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
  bool enabled = true;
  bool useAlpha = true;
};

}  // namespace Zelvo
