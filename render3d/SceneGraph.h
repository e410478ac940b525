#pragma once
// The scene graph of the 3D view. So far only its place in the engine, which
// creates and deletes it, exists.

namespace Zelvo {

class SceneGraph {
 public:
  SceneGraph() = default;
  SceneGraph(const SceneGraph&) = delete;
  SceneGraph& operator=(const SceneGraph&) = delete;
};

}  // namespace Zelvo
