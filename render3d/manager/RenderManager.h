#pragma once
// The owner of the 3D render configuration: every render pass and post
// effect, the post effects in use (ordered by "PRIORITY"), the global names
// through which post-effect parameters are set, the shadow and water
// quality, the post-effect skip level and the four renderers (forward,
// deferred, HDR, post effect). The engine makes one at start-up and hands
// it the scene graph; the game reads "data\renderpass.rp" into load. It
// draws no frame itself; the "RP_" console commands reach it.
//
// The render-pass file, read in this order whatever the document order:
// "RENDERPASS" children (a pass of a name already loaded replaces it),
// "POSTEFFECT" children, "DEFERRED_RENDERING", "HDR_RENDERING", "FORWARD_RENDERING",
// "POSTEFFECT_RENDERING", the pass lists
// "ACTIVE_RENDERPASSES" (both lists), "ACTIVE_RENDERPASSES_DEFERRED",
// "ACTIVE_RENDERPASSES_FORWARD", "ACTIVE_OVERLAYPASSES", the post-effect
// lists "ACTIVE_POSTEFFECTS", "INACTIVE_POSTEFFECTS",
// "POSTEFFECTS_STRING_MAPPINGS" ("STRING_MAPPING" children with
// "POSTEFFECT_NAME", "STRING", "PARAM_TO_CHANGE" and optional
// "INITIAL_VALUE", "INITIAL_VECTOR", "INITIAL_MATRIX"; then "INITIALIZE"
// children with "STRING" and the initial values), then the root's
// "WATER_QUALITY", "SHADOW_QUALITY" ("HIGH", "MEDIUM", "NONE", else LOW)
// and "SKIP_POSTEFFECTS".
//
// It builds the render context (RenderContext.h) from the program's device,
// input state, keyboard layouts and effect manager, with itself as the
// services, and hands it to its renderers and to every pass it reads.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <core/ConsoleCommandReceiver.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/base/MyQuality.h>
#include <render3d/hdr/HDRRenderer.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/renderers/ForwardRenderer.h>
#include <render3d/renderers/PostEffect.h>
#include <render3d/renderers/PostEffectRenderer.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class D3DInterface;
class RenderPass;
class RenderPassZBuffer;
class SceneGraph;
class XMLNode;

// One target of a global parameter name: a post effect (no reference) and
// the effect's own mapping name.
struct PostEffectMapping {
  PostEffect* effect = nullptr;
  std::wstring parameter;
};

class RenderManager : public ConsoleCommandReceiver, public RenderServices {
 public:
  RenderManager();
  ~RenderManager() override;

  void load(const XMLNode& root);
  void setSceneGraph(SceneGraph* graph);
  SceneGraph* getSceneGraph() const { return sceneGraph; }

  // What it hands to what it makes.
  const RenderContext& getRenderContext() const { return context; }

  // The services (RenderContext.h). The render size is fixed or, where it
  // is -1, the screen's; a change of the screen's announces a new one.
  void getRenderSize(std::uint32_t& width, std::uint32_t& height) const override;
  RenderPass* getRenderPass(const std::wstring& name) const override;
  CameraFocus::DepthProbe getDepthProbe(Camera* camera) override;

  PostEffect* findPostEffect(const std::wstring& name) const;
  void addActivePostEffect(PostEffect* effect);
  void removeActivePostEffect(PostEffect* effect);
  void removeActivePostEffectByName(const std::wstring& name);
  void addOverlayPass(RenderPass* pass);

  void setShadowQuality(const MyQuality& quality);
  void setWaterQuality(const MyQuality& quality);
  void setSkipPostEffects(const std::uint32_t& level);
  bool setHDRMode(const std::uint32_t& mode);

  // By global name; false when the name is not registered or a target
  // refused the value.
  bool setPostEffectFloat(const std::wstring& name, const float* value);
  bool setPostEffectVector(const std::wstring& name, const D3DXVECTOR4* value);
  bool setPostEffectMatrix(const std::wstring& name, const D3DXMATRIX* value);
  // The last target's value; false when the name is not registered.
  bool getPostEffectFloat(const std::wstring& name, float& out);
  bool getPostEffectVector(const std::wstring& name, D3DXVECTOR4& out);
  // Every target's parameters under their global names.
  std::vector<PostEffectParam> getPostEffectParamList();

  RenderPassZBuffer* getZBufferPass();
  ForwardRenderer& getForwardRenderer() { return forwardRenderer; }
  DeferredRenderer* getDeferredRenderer() { return &deferredRenderer; }
  HDRRenderer& getHDRRenderer() { return hdrRenderer; }
  PostEffectRenderer& getPostEffectRenderer() { return postEffectRenderer; }

  const std::vector<RenderPass*>& getRenderPasses() const { return renderPasses; }
  const std::vector<RenderPass*>& getOverlayPasses() const { return overlayPasses; }
  const std::vector<PostEffect*>& getPostEffects() const { return postEffects; }
  const std::vector<PostEffect*>& getActivePostEffects() const { return activePostEffects; }
  MyQuality getShadowQuality() const { return shadowQuality; }
  MyQuality getWaterQuality() const { return waterQuality; }
  std::uint32_t getSkipPostEffects() const { return skipPostEffects; }

  sigslot::signal1<const std::uint32_t&> skipPostEffectsChanged;
  sigslot::signal1<const MyQuality&> shadowQualityChanged;
  sigslot::signal1<const MyQuality&> waterQualityChanged;

 private:
  using MappingList = std::vector<PostEffectMapping>;

  // The "RP_" commands (RenderManagerCommands.cpp).
  void registerCommands();
  void loadRenderPass(const XMLNode& node);
  void loadPassList(const XMLNode& root, const wchar_t* key, int which);
  void loadPostEffectList(const XMLNode& root, const wchar_t* key, bool active);
  void loadMappings(const XMLNode& node);
  void registerMapping(const XMLNode& node);
  void applyInitialValues(const XMLNode& node, const std::wstring& name);
  // Takes a pass out of every list of the forward renderer and the overlays.
  void forgetPass(RenderPass* pass);
  MappingList* findMappings(const std::wstring& name);
  void sortActivePostEffects();

  void onHDRModeChanged(const std::uint32_t& mode);
  void onDeferredChanged(const bool& deferred);
  void onScreenSizeChanged(const DWORD& width, const DWORD& height);

  std::int32_t renderWidth = -1;
  std::int32_t renderHeight = -1;
  std::vector<RenderPass*> renderPasses;
  std::vector<RenderPass*> overlayPasses;
  Retained<RenderPassZBuffer> zBufferPass;
  std::vector<PostEffect*> postEffects;
  // In the order the names were registered, so listings are reproducible.
  std::vector<std::pair<std::wstring, MappingList>> postEffectMappings;
  SceneGraph* sceneGraph = nullptr;
  RenderContext context;
  D3DInterface* device;  // the context's device
  std::uint32_t skipPostEffects = 0;
  MyQuality shadowQuality = kNoQuality;
  MyQuality waterQuality = kNoQuality;
  ForwardRenderer forwardRenderer;
  DeferredRenderer deferredRenderer;
  HDRRenderer hdrRenderer;
  PostEffectRenderer postEffectRenderer;
  std::vector<PostEffect*> activePostEffects;
};

}  // namespace Zelvo
