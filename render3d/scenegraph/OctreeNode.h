#pragma once
// One region of the scene graph's octree and the scene objects it holds.
//
// A node keeps the objects it is given until it holds kCapacity of them;
// from then on it offers each new object to its eight children first (made
// on the first such offer, while the region has a volume and the tree is
// not too deep), and keeps the object itself when none of them contains its
// box. A node other than the root holds only objects inside its region; the
// root holds the rest, also objects outside its region. A root without a
// volume (the zero box) never divides, and its walk culls nothing.
//
// Objects that follow the camera, and objects whose box is not finite or is
// inverted, are never placed by their box: they stay in the node they are
// given and every camera sees them.
//
// The nodes hold no references; the scene graph takes objects out before
// they go.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <core/AABB.h>

namespace Zelvo {

class BaseObjekt;
class Camera;
class NamedObject;

class OctreeNode {
 public:
  static constexpr std::size_t kCapacity = 8;
  static constexpr int kMaxDepth = 8;

  // The root: no parent.
  explicit OctreeNode(const AABB& box);
  OctreeNode(const OctreeNode&) = delete;
  OctreeNode& operator=(const OctreeNode&) = delete;
  ~OctreeNode();

  // Places the object in this node or below and records the node in the
  // object. False when this node is not the root and does not contain the
  // object's box.
  bool insert(BaseObjekt* object);
  // Takes the object out of this node or below, searching each list from
  // its end, and clears the object's node. False when it is not there.
  bool remove(BaseObjekt* object);
  // The same without touching the object, which is being destroyed.
  bool removePointer(const NamedObject* object);

  // Appends the objects whose box is not outside the camera's frustum, and
  // those never culled. Without testing (or a camera) appends all of them.
  // Where a node is partly inside, its own objects come from the last to
  // the first; elsewhere in their order, children before the node's own.
  void collectVisible(std::vector<BaseObjekt*>& out, const Camera* camera, bool test) const;
  // Every object: the node's own, then each child's in order.
  void collectAll(std::vector<BaseObjekt*>& out) const;
  // Forgets every object of the subtree, clearing each one's graph and node.
  void detachAll();

  const AABB& getBox() const { return box; }
  bool isRoot() const { return parent == nullptr; }
  bool hasChildren() const { return children[0] != nullptr; }
  // Null before the node has divided.
  const OctreeNode* getChild(std::size_t index) const { return children[index].get(); }
  const std::vector<BaseObjekt*>& getObjects() const { return objects; }
  // The objects of the descendants (not the node's own).
  int getSubtreeCount() const { return subtreeCount; }

  // Finite and not inverted on any axis.
  static bool isUsableBox(const AABB& box);
  // Wider than flat on every axis.
  static bool hasVolume(const AABB& box);
  // Follows the camera, or has no usable box.
  static bool isNeverCulled(BaseObjekt& object, const AABB& objectBox);

 private:
  OctreeNode(const AABB& box, OctreeNode* parent);

  bool canDivide() const { return depth < kMaxDepth && hasVolume(box); }
  // Makes the eight children: child i takes the upper half in x when bit 2
  // of i is set, in y with bit 1, in z with bit 0.
  void divide();
  bool erase(const NamedObject* object);
  void addToAncestors(int change);
  void collectOwnVisible(std::vector<BaseObjekt*>& out, const Camera& camera) const;

  AABB box;
  int subtreeCount = 0;
  int depth = 0;
  OctreeNode* parent = nullptr;
  std::array<std::unique_ptr<OctreeNode>, 8> children;
  std::vector<BaseObjekt*> objects;
};

}  // namespace Zelvo
