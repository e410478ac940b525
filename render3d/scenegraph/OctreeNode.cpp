/*
 * Places scene objects in a tree of boxes and walks it to gather those a camera can see. Once a
 * node is full, insert offers an object to the children, and the node that takes it is recorded in
 * the object, so that removal can start there. Each insertion and removal passes its change up to
 * the ancestors' subtreeCount, which lets the searches and walks skip empty branches. Objects that
 * are never culled belong at the root, because a child outside the frustum is skipped with all it
 * holds.
 */
#include "render3d/scenegraph/OctreeNode.h"

#include <algorithm>
#include <cmath>

#include <render3d/view/BaseObjekt.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace octree_node {
namespace {

// What Camera::isBoundingBoxInFrustum answers.
constexpr int kOutside = 0;
// An answer other than these two is taken as wholly inside, where no further tests are needed.
constexpr int kIntersecting = 1;

}  // namespace
}  // namespace octree_node

OctreeNode::OctreeNode(const AABB& region) : box(region) {}

OctreeNode::OctreeNode(const AABB& region, OctreeNode* parentNode)
    : box(region), depth(parentNode->depth + 1), parent(parentNode) {}

OctreeNode::~OctreeNode() = default;

bool OctreeNode::isUsableBox(const AABB& candidate) {
  for (int axis = 0; axis < 3; ++axis) {
    const float low = candidate.min[axis];
    const float high = candidate.max[axis];
    // Equal limits pass, so a flat or point-like object still has a usable box; hasVolume is the
    // stricter test for regions.
    if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
      return false;
    }
  }
  return true;
}

bool OctreeNode::isNeverCulled(BaseObjekt& object, const AABB& objectBox) {
  return object.getMoveWithCamera() != 0 || !isUsableBox(objectBox);
}

bool OctreeNode::hasVolume(const AABB& candidate) {
  return candidate.min.x < candidate.max.x && candidate.min.y < candidate.max.y &&
         candidate.min.z < candidate.max.z;
}

bool OctreeNode::insert(BaseObjekt* object) {
  const AABB objectBox = object->getBoundingBox();
  const bool unplaced = isNeverCulled(*object, objectBox);
  if (!isRoot() && !unplaced && !box.containsBox(objectBox)) {
    return false;
  }
  // Objects already here stay when the node fills: with eight held, the next one is the first to
  // be offered to the children. An unplaced object skips the offer, since a child would take it
  // whatever its box.
  if (!unplaced && objects.size() >= kCapacity) {
    if (!hasChildren() && canDivide()) {
      divide();
    }
    if (hasChildren()) {
      for (const std::unique_ptr<OctreeNode>& child : children) {
        if (child->insert(object)) {
          return true;
        }
      }
    }
  }
  objects.push_back(object);
  object->setSceneGraphNode(this);
  addToAncestors(1);
  return true;
}

void OctreeNode::divide() {
  // Halves without overflow for regions up to the float range.
  const D3DXVECTOR3 center = box.min * 0.5f + box.max * 0.5f;
  // For a region from 0 to 8 on each axis the centre is 4, and child 5 (binary 101) spans 4 to 8
  // in x, 0 to 4 in y and 4 to 8 in z.
  for (std::size_t i = 0; i < children.size(); ++i) {
    const bool upperX = (i & 4u) != 0;
    const bool upperY = (i & 2u) != 0;
    const bool upperZ = (i & 1u) != 0;
    const D3DXVECTOR3 low(upperX ? center.x : box.min.x, upperY ? center.y : box.min.y,
                          upperZ ? center.z : box.min.z);
    const D3DXVECTOR3 high(upperX ? box.max.x : center.x, upperY ? box.max.y : center.y,
                           upperZ ? box.max.z : center.z);
    children[i].reset(new OctreeNode(AABB(low, high), this));
  }
}

void OctreeNode::addToAncestors(int change) {
  for (OctreeNode* node = parent; node; node = node->parent) {
    node->subtreeCount += change;
  }
}

bool OctreeNode::remove(BaseObjekt* object) {
  if (!erase(object)) {
    return false;
  }
  object->setSceneGraphNode(nullptr);
  return true;
}

bool OctreeNode::removePointer(const NamedObject* object) {
  return erase(object);
}

bool OctreeNode::erase(const NamedObject* object) {
  const auto found = std::find(objects.rbegin(), objects.rend(), object);
  if (found != objects.rend()) {
    // A reverse iterator's base lies one past its element, so it is stepped on first; for the last
    // of three objects, base alone would be index 3, and after the step it is index 2.
    objects.erase(std::next(found).base());
    addToAncestors(-1);
    return true;
  }
  if (hasChildren() && subtreeCount > 0) {
    for (const std::unique_ptr<OctreeNode>& child : children) {
      if (child->erase(object)) {
        return true;
      }
    }
  }
  return false;
}

void OctreeNode::collectVisible(std::vector<BaseObjekt*>& out, const Camera* camera,
                                bool test) const {
  test = test && camera;
  const int state = test ? camera->isBoundingBoxInFrustum(box) : octree_node::kIntersecting;
  if (state == octree_node::kOutside && !isRoot()) {
    return;
  }
  if (state != octree_node::kOutside && hasChildren() && subtreeCount > 0) {
    // Below a box wholly inside the frustum no child is tested again, so its whole branch is
    // appended.
    const bool testChildren = test && state == octree_node::kIntersecting;
    for (const std::unique_ptr<OctreeNode>& child : children) {
      if (!child->objects.empty() || child->subtreeCount > 0) {
        child->collectVisible(out, camera, testChildren);
      }
    }
  }
  // A root with a region also holds objects outside it, so its own are
  // tested one by one; a root without one culls nothing.
  const bool testOwn =
      test && (state == octree_node::kIntersecting || (isRoot() && hasVolume(box)));
  if (testOwn) {
    collectOwnVisible(out, *camera);
  } else {
    out.insert(out.end(), objects.begin(), objects.end());
  }
}

void OctreeNode::collectOwnVisible(std::vector<BaseObjekt*>& out, const Camera& camera) const {
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    BaseObjekt* object = *it;
    const AABB objectBox = object->getBoundingBox();
    // Checked first, so a box that is not finite never reaches the frustum test.
    if (isNeverCulled(*object, objectBox) ||
        camera.isBoundingBoxInFrustum(objectBox) != octree_node::kOutside) {
      out.push_back(object);
    }
  }
}

void OctreeNode::collectAll(std::vector<BaseObjekt*>& out) const {
  out.insert(out.end(), objects.begin(), objects.end());
  if (hasChildren() && subtreeCount > 0) {
    for (const std::unique_ptr<OctreeNode>& child : children) {
      child->collectAll(out);
    }
  }
}

void OctreeNode::detachAll() {
  // Both pointers are cleared because the objects can outlive the graph; the emptied child nodes
  // stay in place.
  for (BaseObjekt* object : objects) {
    object->setSceneGraph(nullptr);
    object->setSceneGraphNode(nullptr);
  }
  objects.clear();
  subtreeCount = 0;
  if (hasChildren()) {
    for (const std::unique_ptr<OctreeNode>& child : children) {
      child->detachAll();
    }
  }
}

}  // namespace Zelvo
