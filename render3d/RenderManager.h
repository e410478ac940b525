#pragma once
// The render passes of the 3D view and the scene graph they draw. The engine
// creates it and hands it the scene graph once the device is up.
//
// The render-pass file ("data\renderpass.rp") describes the passes, post
// effects and renderers. So far the manager keeps the description it was
// given; building the passes from it comes with the 3D pipeline.

#include <core/XMLNode.h>

namespace Zelvo {

class SceneGraph;

class RenderManager {
 public:
  RenderManager() = default;
  RenderManager(const RenderManager&) = delete;
  RenderManager& operator=(const RenderManager&) = delete;

  void setSceneGraph(SceneGraph* sceneGraph) { sceneGraph_ = sceneGraph; }
  SceneGraph* getSceneGraph() const { return sceneGraph_; }

  // The root of the render-pass file; replaces the description held so far.
  void load(const XMLNode& root);
  const XMLNode& getDescription() const { return description_; }

 private:
  SceneGraph* sceneGraph_ = nullptr;
  XMLNode description_;
};

}  // namespace Zelvo
