#pragma once
// The render passes of the 3D view and the scene graph they draw. The engine
// creates it and hands it the scene graph once the device is up.

namespace Zelvo {

class SceneGraph;

class RenderManager {
 public:
  RenderManager() = default;
  RenderManager(const RenderManager&) = delete;
  RenderManager& operator=(const RenderManager&) = delete;

  void setSceneGraph(SceneGraph* sceneGraph) { sceneGraph_ = sceneGraph; }
  SceneGraph* getSceneGraph() const { return sceneGraph_; }

 private:
  SceneGraph* sceneGraph_ = nullptr;
};

}  // namespace Zelvo
