/*
 * Checks that the octree behind the scene graph only saves work and does not change what a camera
 * sees. Random boxes are added, moved, removed and deleted, and after each stage the graph's
 * answer for a set of cameras is compared with a plain test of object after object, while a walk
 * down the tree checks counts and containment. Smaller scenes with chosen numbers then pin down
 * when a node passes objects on, and what happens with regions and boxes that are broken or
 * enormous. All randomness comes from a seeded generator, so adding or reordering a draw changes
 * the whole scene after it.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include <render3d/scenegraph/OctreeNode.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/DirectionalCamera.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

const float kOctreeNaN = std::numeric_limits<float>::quiet_NaN();

// A box that may follow the camera.
class PlacedObjekt : public TestObjekt {
 public:
  PlacedObjekt(const std::wstring& name, CallLog& log) : TestObjekt(name, log, {}) {}
  // Nonzero keeps the object in the root, whatever its box, and makes it visible to every camera.
  int getMoveWithCamera() const override { return follows; }
  int follows = 0;
};

// Seeded, and the same on every standard library.
class SceneDice {
 public:
  explicit SceneDice(std::uint32_t seed) : engine_(seed) {}
  // The shift leaves 24 bits, which a float holds exactly, and dividing by 2^24 gives a unit from
  // 0 to just under 1. A raw value of 0x80000000 becomes 8388608 / 16777216 = 0.5, so between(20,
  // 100) returns 60.
  float between(float low, float high) {
    const float unit = static_cast<float>(engine_() >> 8) / 16777216.0f;
    return low + (high - low) * unit;
  }
  D3DXVECTOR3 point(float extent) {
    // Drawn one statement at a time, so that x, y and z take their numbers in a fixed order.
    const float x = between(-extent, extent);
    const float y = between(-extent, extent);
    return {x, y, between(-extent, extent)};
  }
  // The result runs from 0 to count - 1; count must not be 0.
  std::uint32_t below(std::uint32_t count) { return engine_() % count; }

 private:
  std::mt19937 engine_;
};

// Most boxes small, some large enough to straddle nodes, some outside the
// region, a few following the camera, a few not finite, one absurdly large.
void shapeAtRandom(PlacedObjekt& object, SceneDice& dice) {
  // Out of 100 kinds, 0 to 2 follow the camera, 3 and 4 have a NaN corner, 5 is the huge box, and
  // the rest are ordinary. Kinds below 12 that get this far are large, the followers among them.
  const std::uint32_t kind = dice.below(100);
  // Written on every call, so that an object shaped anew can also stop following.
  object.follows = kind < 3 ? 1 : 0;
  if (kind >= 3 && kind < 5) {
    object.minimum = {kOctreeNaN, 0, 0};
    object.maximum = {1, 1, 1};
    return;
  }
  if (kind == 5) {
    object.minimum = {-1e30f, -1e30f, -1e30f};
    object.maximum = {1e30f, 1e30f, 1e30f};
    return;
  }
  const float half = kind < 12 ? dice.between(30, 80) : dice.between(0.1f, 5);
  // Centres reach 115 while the region ends at 100, which puts some boxes partly or wholly
  // outside.
  const D3DXVECTOR3 center = dice.point(115);
  const D3DXVECTOR3 extent(half, half * dice.between(0.2f, 1), half);
  object.minimum = center - extent;
  object.maximum = center + extent;
}

// The finite test is needed beside the comparisons: a box from -1 to infinity is in order but not
// usable. A box whose corners coincide passes.
bool isUsableTestBox(const Zelvo::AABB& box) {
  for (float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}) {
    if (!std::isfinite(v)) {
      return false;
    }
  }
  return box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z;
}

// What the camera must see, tested object by object.
std::set<Zelvo::BaseObjekt*> seenOneByOne(const std::vector<PlacedObjekt*>& objects,
                                          const Zelvo::Camera& camera) {
  std::set<Zelvo::BaseObjekt*> seen;
  for (PlacedObjekt* object : objects) {
    const Zelvo::AABB box = object->getBoundingBox();
    // Followers and unusable boxes count as seen without asking the camera, whose frustum test
    // would mean nothing for a NaN. Any nonzero result counts, not one particular value.
    if (object->follows || !isUsableTestBox(box) || camera.isBoundingBoxInFrustum(box) != 0) {
      seen.insert(object);
    }
  }
  return seen;
}

// Perspective cameras of random reach and orthographic ones, whose frustum
// is a box.
std::vector<std::unique_ptr<Zelvo::Camera>> randomCameras(SceneDice& dice) {
  std::vector<std::unique_ptr<Zelvo::Camera>> cameras;
  for (int i = 0; i < 12; ++i) {
    // Far planes from 20 to 150 make some cameras reach across much of the scene and others only a
    // small part of it.
    auto cam = std::make_unique<Zelvo::LookAtCamera>(L"Look", render3d_test::loneContext());
    cam->setZNearFar(1.0, dice.between(20, 150));
    cam->setPosition(dice.point(120));
    cam->setLookAt(dice.point(50));
    cameras.push_back(std::move(cam));
  }
  for (int i = 0; i < 4; ++i) {
    auto cam = std::make_unique<Zelvo::DirectionalCamera>(L"Box", render3d_test::loneContext());
    cam->setZoom(dice.between(0.1f, 0.5f));
    cam->setDist(dice.between(20, 100));
    cam->updateProjection();
    cam->setEyePosition(dice.point(100));
    cameras.push_back(std::move(cam));
  }
  return cameras;
}

// Each node's count of its descendants' objects, and every object inside
// the region of the node that holds it (the root excepted).
int checkOctreeNode(const Zelvo::OctreeNode& node) {
  // The return value includes the node's own objects, getSubtreeCount() does not. With 5 objects
  // in a node and 1 in a child, the count must be 1 and the return value is 6.
  int below = 0;
  if (node.hasChildren()) {
    for (std::size_t i = 0; i < 8; ++i) {
      below += checkOctreeNode(*node.getChild(i));
    }
  }
  EXPECT_EQ(node.getSubtreeCount(), below);
  for (Zelvo::BaseObjekt* object : node.getObjects()) {
    EXPECT_EQ(object->getSceneGraphNode(), &node);
    // The root also takes what fits no child, such as boxes outside the region or with a NaN, so
    // containment cannot be asked of it.
    if (!node.isRoot()) {
      EXPECT_TRUE(node.getBox().containsBox(object->getBoundingBox()));
    }
  }
  return below + static_cast<int>(node.getObjects().size());
}

class SceneGraphOctreeTest : public PipelineTest {
 protected:
  // Every camera sees through the graph what it sees object by object, each
  // object once.
  void expectQueriesMatch(Zelvo::SceneGraph& graph, const std::vector<PlacedObjekt*>& objects,
                          const std::vector<std::unique_ptr<Zelvo::Camera>>& cameras) {
    // Guards against an empty success: if the cameras saw nearly everything, a graph that never
    // culls would pass too. With 600 objects at least one camera must see fewer than 300.
    std::size_t fewest = objects.size();
    for (std::size_t i = 0; i < cameras.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "camera " << i);
      std::vector<Zelvo::BaseObjekt*> visible;
      graph.getVisibleObjects(cameras[i].get(), visible);
      // The set drops duplicates, so a smaller size than the vector's betrays an object listed
      // twice. Comparing sets also leaves the order of the list open.
      const std::set<Zelvo::BaseObjekt*> found(visible.begin(), visible.end());
      EXPECT_EQ(found.size(), visible.size()) << "an object listed twice";
      EXPECT_EQ(found, seenOneByOne(objects, *cameras[i]));
      fewest = std::min(fewest, visible.size());
    }
    EXPECT_LT(fewest, objects.size() / 2) << "the cameras cull next to nothing";
    // The total over the tree shows that no object was lost or filed in two nodes.
    EXPECT_EQ(checkOctreeNode(graph.getRoot()), static_cast<int>(objects.size()));
  }
};

TEST_F(SceneGraphOctreeTest, QueriesMatchObjectByObjectTestsThroughAddMoveAndRemove) {
  SceneDice dice(20261213);
  CallLog calls;
  Zelvo::SceneGraph graph(Zelvo::AABB({-100, -100, -100}, {100, 100, 100}));
  // Declared after the graph and therefore destroyed before it, so the objects left at the end are
  // deleted while the graph still lives.
  std::vector<std::unique_ptr<PlacedObjekt>> owned;
  std::vector<PlacedObjekt*> inGraph;
  for (int i = 0; i < 600; ++i) {
    owned.push_back(std::make_unique<PlacedObjekt>(L"O" + std::to_wstring(i), calls));
    shapeAtRandom(*owned.back(), dice);
    graph.addObject(owned.back().get());
    inGraph.push_back(owned.back().get());
  }
  // Without children the comparison would exercise nothing but the root's list.
  ASSERT_TRUE(graph.getRoot().hasChildren());
  const auto cameras = randomCameras(dice);
  expectQueriesMatch(graph, inGraph, cameras);

  // Moves: anywhere, out of the region, to no finite box, to following.
  for (int i = 0; i < 300; ++i) {
    PlacedObjekt* object = inGraph[dice.below(static_cast<std::uint32_t>(inGraph.size()))];
    shapeAtRandom(*object, dice);
    // The graph learns of a new box through this signal; without it the object would stay filed
    // under its old one.
    object->transformChanged.emit(*object);
  }
  expectQueriesMatch(graph, inGraph, cameras);

  // Removal through the graph, and deletion.
  for (int i = 0; i < 100; ++i) {
    const std::size_t index = dice.below(static_cast<std::uint32_t>(inGraph.size()));
    PlacedObjekt* object = inGraph[index];
    // Taken from the list before the object may be deleted, so that no dangling pointer reaches
    // the comparison.
    inGraph.erase(inGraph.begin() + static_cast<std::ptrdiff_t>(index));
    // Even rounds remove the object but keep it alive in owned; odd rounds delete it and leave it
    // to the graph to notice.
    if (i % 2 == 0) {
      graph.removeObject(object);
      EXPECT_EQ(object->getSceneGraphNode(), nullptr);
    } else {
      // Searched by address, since the two vectors no longer share indexes after the first
      // removal.
      const auto found = std::find_if(owned.begin(), owned.end(),
                                      [&](const auto& o) { return o.get() == object; });
      owned.erase(found);
    }
  }
  expectQueriesMatch(graph, inGraph, cameras);
  const std::vector<Zelvo::BaseObjekt*> all = graph.getObjects();
  EXPECT_EQ(std::set<Zelvo::BaseObjekt*>(all.begin(), all.end()),
            std::set<Zelvo::BaseObjekt*>(inGraph.begin(), inGraph.end()));
}

TEST_F(SceneGraphOctreeTest, ObjectsGoDownAsTheirNodeFills) {
  CallLog calls;
  Zelvo::SceneGraph graph(Zelvo::AABB({0, 0, 0}, {16, 16, 16}));
  std::vector<std::unique_ptr<PlacedObjekt>> objects;
  // Small boxes, all in the upper corner octant, none on a dividing plane.
  for (std::size_t i = 0; i <= Zelvo::OctreeNode::kCapacity; ++i) {
    objects.push_back(std::make_unique<PlacedObjekt>(L"C" + std::to_wstring(i), calls));
    const float at = 8.5f + 0.1f * static_cast<float>(i);
    objects.back()->minimum = {at, at, at};
    objects.back()->maximum = {at + 0.05f, at + 0.05f, at + 0.05f};
    graph.addObject(objects.back().get());
  }
  const Zelvo::OctreeNode& root = graph.getRoot();
  ASSERT_TRUE(root.hasChildren());
  EXPECT_EQ(root.getObjects().size(), Zelvo::OctreeNode::kCapacity);
  EXPECT_EQ(root.getSubtreeCount(), 1);
  // The region from 0 to 16 is divided at 8; child 7 is the upper half on all three axes and child
  // 0 the lower half.
  const Zelvo::OctreeNode* upper = root.getChild(7);
  EXPECT_EQ(objects.back()->getSceneGraphNode(), upper);
  EXPECT_EQ(upper->getBox().min, D3DXVECTOR3(8, 8, 8));
  EXPECT_EQ(upper->getBox().max, D3DXVECTOR3(16, 16, 16));

  // Moving out of its node sends it back through the root; moving within
  // keeps it there.
  PlacedObjekt& last = *objects.back();
  // A box shrunk to a point is still valid. 9 lies in the upper child's 8 to 16, while 1 lies in
  // child 0's 0 to 8.
  last.minimum = last.maximum = {9, 9, 9};
  last.transformChanged.emit(last);
  EXPECT_EQ(last.getSceneGraphNode(), upper);
  last.minimum = last.maximum = {1, 1, 1};
  last.transformChanged.emit(last);
  EXPECT_EQ(last.getSceneGraphNode(), root.getChild(0));
  // The box would still fit child 0, but a follower belongs in the root, even though the root is
  // already full.
  last.follows = 1;
  last.transformChanged.emit(last);
  EXPECT_EQ(last.getSceneGraphNode(), &root);
  EXPECT_EQ(root.getSubtreeCount(), 0);
}

// A region that cannot be divided is logged; the graph then culls nothing.
TEST_F(SceneGraphOctreeTest, UnusableRegionsCullNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  // One region each with a NaN corner, an infinite corner, swapped corners and no height. The last
  // is finite and in order, but has no volume to divide.
  const Zelvo::AABB regions[] = {
      Zelvo::AABB({kOctreeNaN, 0, 0}, {1, 1, 1}),
      Zelvo::AABB({-1, -1, -1}, {inf, 1, 1}),
      Zelvo::AABB({1, 1, 1}, {-1, -1, -1}),
      Zelvo::AABB({-1, 0, -1}, {1, 0, 1}),
  };
  CallLog calls;
  for (const Zelvo::AABB& region : regions) {
    Zelvo::SceneGraph graph(region);
    // The root's box falls back to zero size in place of the region given.
    EXPECT_EQ(graph.getRoot().getBox().min, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(graph.getRoot().getBox().max, D3DXVECTOR3(0, 0, 0));
    std::vector<std::unique_ptr<PlacedObjekt>> objects;
    for (int i = 0; i < 20; ++i) {
      objects.push_back(std::make_unique<PlacedObjekt>(L"F", calls));
      // Points 500 and more to the side of a camera that looks along z, so a graph that culled
      // would leave them out.
      objects.back()->minimum = objects.back()->maximum = {500.0f + static_cast<float>(i), 0, 0};
      graph.addObject(objects.back().get());
    }
    std::vector<Zelvo::BaseObjekt*> visible;
    // The temporary camera lives until the end of this statement, long enough for the call.
    graph.getVisibleObjects(camera({0, 0, -5}, {0, 0, 0}).get(), visible);
    EXPECT_EQ(visible.size(), objects.size());
    EXPECT_FALSE(graph.getRoot().hasChildren());
  }
  const std::string text = log();
  std::size_t lines = 0;
  // Counts the log lines, one expected for each region; starting again at at + 1 keeps the search
  // from finding the same line twice.
  for (std::size_t at = text.find("SceneGraph: the region is not a finite box with a volume");
       at != std::string::npos; at = text.find("SceneGraph: the region", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 4u) << text;
}

// Boxes that are not finite are logged and seen by every camera; absurdly
// large regions and boxes still divide and cull correctly.
TEST_F(SceneGraphOctreeTest, BrokenAndAbsurdBoxesStaySafe) {
  CallLog calls;
  // Squaring 1e30 gives 1e60, far beyond a float's limit of about 3.4e38, so arithmetic that
  // squares such lengths in float would overflow.
  Zelvo::SceneGraph graph(Zelvo::AABB({-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}));
  PlacedObjekt broken(L"Broken", calls);
  broken.minimum = {kOctreeNaN, kOctreeNaN, kOctreeNaN};
  graph.addObject(&broken);
  EXPECT_EQ(broken.getSceneGraphNode(), &graph.getRoot());
  SceneDice dice(7);
  std::vector<std::unique_ptr<PlacedObjekt>> owned;
  std::vector<PlacedObjekt*> inGraph{&broken};
  for (int i = 0; i < 200; ++i) {
    owned.push_back(std::make_unique<PlacedObjekt>(L"A" + std::to_wstring(i), calls));
    // Centres stay within 1e29 and half sizes are 1e27, so the boxes are small against the region
    // and few straddle its middle.
    const D3DXVECTOR3 center = dice.point(1e29f);
    const D3DXVECTOR3 half(1e27f, 1e27f, 1e27f);
    owned.back()->minimum = center - half;
    owned.back()->maximum = center + half;
    graph.addObject(owned.back().get());
    inGraph.push_back(owned.back().get());
  }
  ASSERT_TRUE(graph.getRoot().hasChildren());
  const std::unique_ptr<Zelvo::LookAtCamera> cameras[] = {camera({0, 0, -5}, {0, 0, 0}),
                                                          camera({3e29f, 0, 0}, {0, 0, 0})};
  for (const auto& cam : cameras) {
    // The second camera looks back at the boxes from 3e29 away, so the far plane has to reach that
    // far.
    cam->setZNearFar(1.0, 1e30);
    std::vector<Zelvo::BaseObjekt*> visible;
    graph.getVisibleObjects(cam.get(), visible);
    EXPECT_EQ(std::set<Zelvo::BaseObjekt*>(visible.begin(), visible.end()),
              seenOneByOne(inGraph, *cam));
    EXPECT_NE(std::find(visible.begin(), visible.end(), &broken), visible.end());
  }
  // Moving a placed object to a box that is not finite brings it back to
  // the root, with a line.
  PlacedObjekt& moved = *owned.back();
  // The object must start below the root, or finding it in the root afterwards would prove
  // nothing.
  ASSERT_NE(moved.getSceneGraphNode(), &graph.getRoot());
  // One infinite coordinate is enough to make the box unusable.
  moved.maximum.y = std::numeric_limits<float>::infinity();
  moved.transformChanged.emit(moved);
  EXPECT_EQ(moved.getSceneGraphNode(), &graph.getRoot());
  const std::string text = log();
  EXPECT_NE(text.find("SceneGraph: object \"Broken\" has a box that is not finite or is inverted; "
                      "every camera sees it"),
            std::string::npos)
      << text;
  // A199 is the last of the 200 objects, the one moved above; its line comes from the move, not
  // from being added.
  EXPECT_NE(text.find("SceneGraph: object \"A199\" has a box"), std::string::npos) << text;
}

}  // namespace
}  // namespace pipeline_test
