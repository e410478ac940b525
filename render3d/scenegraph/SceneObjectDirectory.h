#pragma once
// The scene objects by name, as the scene graph's "SG_" console commands
// look them up. The scene layer's object registry implements it and hands
// itself to the graph (SceneGraph::setObjectDirectory), which does not own
// it.

#include <string>
#include <vector>

namespace Zelvo {

class BaseObjekt;

class SceneObjectDirectory {
 public:
  virtual ~SceneObjectDirectory() = default;

  // The object of exactly this name, or null.
  virtual BaseObjekt* findObject(const std::wstring& name) = 0;
  // Appends every object whose name contains `part`; all for an empty text.
  virtual void findObjects(const std::wstring& part, std::vector<BaseObjekt*>& out) = 0;
};

}  // namespace Zelvo
