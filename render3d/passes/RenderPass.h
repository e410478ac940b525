#pragma once
// A named unit of 3D drawing. Given a camera, a pass asks the scene graph
// for the objects of its path, lets each choose the technique of the pass
// and draws them, beginning one effect at a time:
//
//   pass->setSceneGraph(graph);
//   pass->activate();             // in use: special passes make their targets
//   pass->render(&camera);        // draws nothing while unused or without graph
//
// The special passes (shadow, water, reflection, depth, cube map, z-buffer,
// to-texture) derive from it and draw their steps through render of this
// class or of sub-passes of their own. createRenderPass (RenderPassFactory.h)
// makes the pass a "RENDERPASS" node of the render-pass file asks for.
//
// The targets a pass draws into (its images and the helper that draws into
// them) live here: made while the pass is in use and has none ready (on
// activation, a new scene graph, device reset, a new quality), let go of on
// deactivation, device loss and a new quality. A pass says only what it
// makes and frees (makeTargets, freeTargets) and whether a refusal of the
// device steps its quality down one level to try again
// (stepsDownWhenRefused).
//
// Keys read here (every pass type): "NAME", "EVERY_FRAME" (due on frame
// numbers that are multiples; 0 always), "EVERY_TICK" (also due once that
// many milliseconds passed), "TECHNIQUE" (a RenderPassTechnique word).

#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3d9/D3D9.h>
#include <render3d/base/MyQuality.h>
#include <render3d/base/RenderPassTechnique.h>
#include <render3d/passes/RenderPassParams.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class BaseObjekt;
class Camera;
class D3DInterface;
class Effect;
class SceneGraph;
class XMLNode;

class RenderPass : public NamedObject {
 public:
  RenderPass(const XMLNode* node, const RenderContext& context);
  // The special passes' sub-passes.
  RenderPass(const std::wstring& name, RenderPassTechnique technique, MyQuality quality,
             const RenderContext& context);
  ~RenderPass() override = default;
  RenderPass(const RenderPass&) = delete;
  RenderPass& operator=(const RenderPass&) = delete;

  // Also makes the targets of a pass in use that has none.
  virtual void setSceneGraph(SceneGraph* graph);
  virtual void setRenderParams(const RenderPassParams& value) { params = value; }
  virtual void render(Camera* camera);
  // Whether the pass is due on this frame (see the keys above).
  virtual bool isDue(const std::uint32_t& frameNumber);
  // The use count; the step from 0 to 1 and back to 0 calls onActiveChanged.
  virtual void activate();
  virtual void deactivate();
  virtual std::uint32_t getUseCount() const { return useCount; }

  // Makes the targets when the pass is in use and has none ready; on a
  // refusal, lets go of what was made and, where the pass steps down, tries
  // again one quality level lower.
  void createTargets();
  // Lets the targets go; the next createTargets makes them anew.
  void invalidateTargets();
  bool areTargetsReady() const { return targetsReady; }
  // A new level lets the targets go and makes them anew.
  void setQuality(const MyQuality& value);

  void setPassPath(const std::vector<std::wstring>& path) { passPath = path; }
  const std::vector<std::wstring>& getPassPath() const { return passPath; }
  SceneGraph* getSceneGraph() const { return sceneGraph; }
  RenderPassTechnique getTechnique() const { return technique; }
  MyQuality getQuality() const { return quality; }
  const RenderPassParams& getRenderParams() const { return params; }

  // (pass, new effect or null at the end, previous effect or null), when
  // the pass begins another effect while drawing.
  sigslot::signal3<RenderPass&, Effect*, Effect*> effectChanged;
  // The list to draw, after the camera distances; a listener may change it.
  sigslot::signal2<RenderPass&, std::vector<BaseObjekt*>&> renderListReady;

 protected:
  // Before the targets are made (active) or let go of (inactive): the
  // special passes pass the use on to their sub-passes here.
  virtual void onActiveChanged(const bool& /*active*/) {}
  // The pass's own targets: true when made, or when the pass needs none at
  // its quality; false when the device refused one (logged), after which
  // freeTargets lets go of what was made.
  virtual bool makeTargets() { return true; }
  virtual void freeTargets() {}
  // Whether a refusal lowers the quality one level and tries again.
  virtual bool stepsDownWhenRefused() const { return false; }

  RenderContext context;
  D3DInterface* d3d;  // the context's device
  SceneGraph* sceneGraph = nullptr;
  std::vector<std::wstring> passPath;
  std::int32_t everyFrame = 1;
  std::uint32_t everyTick = 0;
  std::uint32_t lastTick = 0;
  RenderPassTechnique technique = RenderPassTechnique::T_DIFFUSE;
  MyQuality quality = MyQuality::OFF;
  RenderPassParams params;
  std::uint32_t useCount = 0;

 private:
  bool targetsReady = false;

  // Steps of render, each inside its measure and performance event.
  void collectRenderList(Camera* camera, std::vector<BaseObjekt*>& list);
  // Drops what is not drawable, gathers instances, tells every object the
  // pass's technique, then sorts and lights the list by the effects chosen.
  void prepareRenderList(Camera* camera, std::vector<BaseObjekt*>& list);
  void drawObjects(Camera* camera, const std::vector<BaseObjekt*>& list);
  // Ends the effect begun and begins `effect`'s first technique.
  void switchEffect(Effect* effect);
  void setBlending(bool transparent);

  Retained<IDirect3DStateBlock9> stateBlock;

  // The effect whose technique is begun on the device, shared by all passes.
  static Effect* currentEffect;
};

}  // namespace Zelvo
