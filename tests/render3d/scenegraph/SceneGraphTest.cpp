/*
 * Covers what the scene graph does with its objects apart from dividing space: the order it keeps
 * them in, the links it sets and clears as objects or the graph itself go away, and the steps that
 * prepare a list for drawing. Those steps work on a caller's list, where calcCameraParams() fills
 * in distances, sort() orders by them, setLightParams() lights the effects, and
 * createInstanceList() folds instances into their source. Expected results are mostly compared as
 * lists of names, so a failure shows the order at a glance.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

// A test object that may be an instance of another, or draw instanced.
class InstancedObjekt : public TestObjekt {
 public:
  using TestObjekt::TestObjekt;
  // Without a source the object is its own, so callers need no null check.
  Zelvo::BaseObjekt* getInstanceSource() override { return source ? source : this; }
  bool isInstancing() const override { return instancing; }

  // Not owned; the source has to outlive the list built from it.
  Zelvo::BaseObjekt* source = nullptr;
  bool instancing = false;
};

// Counts, outside itself, how often its box is asked for.
class WatchedObjekt : public TestObjekt {
 public:
  // The counter is a reference to the test's variable, so it can still be read after the object is
  // deleted.
  WatchedObjekt(const std::wstring& name, CallLog& log, int& boxCalls)
      : TestObjekt(name, log, {}), boxCalls_(boxCalls) {}
  Zelvo::AABB getBoundingBox() override {
    ++boxCalls_;
    return TestObjekt::getBoundingBox();
  }

 private:
  int& boxCalls_;
};

std::vector<std::wstring> graphObjectNames(const std::vector<Zelvo::BaseObjekt*>& list) {
  std::vector<std::wstring> names;
  for (const Zelvo::BaseObjekt* object : list) {
    names.push_back(object->getName());
  }
  return names;
}

using SceneGraphTest = PipelineTest;

// Without a region the root holds every object and no camera culls any.
TEST_F(SceneGraphTest, GraphWithoutRegionShowsEveryObjectInItsOrder) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt a(L"A", calls, {});
  TestObjekt b(L"B", calls, {});
  TestObjekt c(L"C", calls, {});
  b.minimum = {1000, 1000, 1000};
  b.maximum = {1001, 1001, 1001};
  // A comes twice; the second add must neither list it again nor move it to the end.
  for (TestObjekt* o : {&a, &b, &c, &a}) {
    graph.addObject(o);
  }
  const std::vector<std::wstring> inOrder{L"A", L"B", L"C"};
  EXPECT_EQ(graphObjectNames(graph.getObjects()), inOrder);
  // The second camera looks the opposite way, and B lies a thousand units off, yet both cameras
  // must list all three in the order they were added.
  const std::unique_ptr<Zelvo::LookAtCamera> cameras[] = {camera({0, 0, -5}, {0, 0, 0}),
                                                          camera({0, 0, -5}, {0, 0, -10})};
  for (const auto& cam : cameras) {
    std::vector<Zelvo::BaseObjekt*> visible;
    graph.getVisibleObjects(cam.get(), visible);
    EXPECT_EQ(graphObjectNames(visible), inOrder);
  }
  EXPECT_EQ(a.getSceneGraph(), &graph);
  EXPECT_EQ(a.getSceneGraphNode(), &graph.getRoot());
  EXPECT_FALSE(graph.getRoot().hasChildren());
}

TEST_F(SceneGraphTest, MovedObjectGoesToTheEndOfItsList) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt a(L"A", calls, {});
  TestObjekt b(L"B", calls, {});
  TestObjekt quiet(L"Quiet", calls, {});
  graph.addObject(&a);
  // false means the graph does not follow this object's moves.
  graph.addObject(&quiet, false);
  graph.addObject(&b);
  // From A, Quiet, B the move takes A out and appends it, giving Quiet, B, A. Quiet's own signal
  // changes nothing.
  a.transformChanged.emit(a);
  quiet.transformChanged.emit(quiet);
  EXPECT_EQ(graphObjectNames(graph.getObjects()),
            (std::vector<std::wstring>{L"Quiet", L"B", L"A"}));
}

TEST_F(SceneGraphTest, RemovingAndDeletingTakeObjectsOut) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt kept(L"Kept", calls, {});
  TestObjekt removed(L"Removed", calls, {});
  int boxCalls = 0;
  auto dying = std::make_unique<WatchedObjekt>(L"Dying", calls, boxCalls);
  graph.addObject(&kept);
  graph.addObject(&removed);
  graph.addObject(dying.get());
  graph.removeObject(&removed);
  EXPECT_EQ(removed.getSceneGraph(), nullptr);
  EXPECT_EQ(removed.getSceneGraphNode(), nullptr);
  // Gone from the graph, a move does not bring it back.
  removed.transformChanged.emit(removed);
  // Cleared after the adding, so that only calls made during deletion count. The graph must let a
  // dying object go without asking it for its box.
  boxCalls = 0;
  dying.reset();
  EXPECT_EQ(boxCalls, 0);
  EXPECT_EQ(graphObjectNames(graph.getObjects()), (std::vector<std::wstring>{L"Kept"}));

  // Added without following its moves, an object still leaves when deleted.
  auto unwatched =
      std::make_unique<TestObjekt>(L"Unwatched", calls, std::vector<std::vector<std::wstring>>{});
  graph.addObject(unwatched.get(), false);
  unwatched.reset();
  EXPECT_EQ(graphObjectNames(graph.getObjects()), (std::vector<std::wstring>{L"Kept"}));

  // An object in no node still leaves the graph.
  TestObjekt stray(L"Stray", calls, {});
  // Sets the link directly, without addObject(), so the object names a graph but sits in no node.
  // Removal must clear the link all the same.
  stray.setSceneGraph(&graph);
  graph.removeObject(&stray);
  EXPECT_EQ(stray.getSceneGraph(), nullptr);
  // Null is accepted and ignored.
  graph.removeObject(nullptr);
}

TEST_F(SceneGraphTest, GraphTellsItsObjectsWhenItGoes) {
  CallLog calls;
  TestObjekt object(L"O", calls, {});
  {
    Zelvo::SceneGraph graph;
    // The object outlives the graph, which must clear both links on its way out, or they would
    // point to freed memory.
    graph.addObject(&object);
  }
  EXPECT_EQ(object.getSceneGraph(), nullptr);
  EXPECT_EQ(object.getSceneGraphNode(), nullptr);
  object.transformChanged.emit(object);  // nobody listens any more
}

TEST_F(SceneGraphTest, SortsByPriorityThenEffectThenFarToNear) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt p3(L"P3", calls, {});
  TestObjekt opaque(L"Opaque", calls, {});
  TestObjekt p1(L"P1", calls, {});
  TestObjekt near(L"Near", calls, {});
  TestObjekt far(L"Far", calls, {});
  TestObjekt unknown(L"Unknown", calls, {});
  // Lower numbers come first; the remaining objects keep the default priority and follow after 3.
  p3.priority = 3;
  p1.priority = 1;
  for (TestObjekt* glass : {&near, &far, &unknown}) {
    glass->transparent = true;
  }
  const D3DXVECTOR3 eye(0, 0, 0);
  // The camera distance is kept squared: a point at sqrt(10) from the eye must report 10, and Far
  // accordingly 20.
  near.minimum = near.maximum = {0, 0, std::sqrt(10.0f)};
  far.minimum = far.maximum = {0, 0, std::sqrt(20.0f)};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN corner gives no usable distance. Comparing NaN is always false, which would upset a sort
  // that did not treat this case on its own.
  unknown.minimum = unknown.maximum = {nan, 0, 0};
  std::vector<Zelvo::BaseObjekt*> list{&p3, &unknown, &opaque, &p1, &near, &far};
  // No camera is passed, so the eye is given explicitly. This has to run before sort(), which
  // reads the distances it stores.
  graph.calcCameraParams(nullptr, list, &eye);
  EXPECT_NEAR(near.getCameraDistance(), 10.0, 1e-5);
  graph.sort(list);
  // An unknown distance counts as the farthest.
  EXPECT_EQ(graphObjectNames(list),
            (std::vector<std::wstring>{L"P1", L"P3", L"Opaque", L"Unknown", L"Far", L"Near"}));
}

// Objects with effects of their own: which effect lies lower in memory
// must not decide the order nor which of them is lit.
class SceneGraphEffectsTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    Zelvo::Effect* one = makeRoutineEffect("Mesh");
    Zelvo::Effect* other = makeRoutineEffect("Mesh");
    // The built-in < gives no dependable order for pointers to unrelated objects; std::less does.
    // The tests can then give the higher address to the object that comes first.
    lower = std::min(one, other, std::less<>());
    higher = std::max(one, other, std::less<>());
  }

  Zelvo::Effect* lower = nullptr;
  Zelvo::Effect* higher = nullptr;
  CallLog calls;
  Zelvo::SceneGraph graph;
};

TEST_F(SceneGraphEffectsTest, OpaqueObjectsFollowTheirEffectsInTheOrderTheyCome) {
  TestObjekt a(L"A", calls, {});
  TestObjekt b(L"B", calls, {});
  TestObjekt c(L"C", calls, {});
  TestObjekt d(L"D", calls, {});
  TestObjekt none(L"None", calls, {});
  a.effect = c.effect = higher;
  b.effect = d.effect = lower;
  // A brings in the higher effect first, so its group leads and C joins it ahead of B and D. The
  // object without an effect goes last although it stands in the middle.
  std::vector<Zelvo::BaseObjekt*> list{&a, &b, &none, &c, &d};
  graph.sort(list);
  EXPECT_EQ(graphObjectNames(list), (std::vector<std::wstring>{L"A", L"C", L"B", L"D", L"None"}));
}

TEST_F(SceneGraphEffectsTest, EveryEffectOfTheListIsLit) {
  TestObjekt a(L"A", calls, {});
  TestObjekt b(L"B", calls, {});
  TestObjekt c(L"C", calls, {});
  a.effect = c.effect = higher;
  b.effect = lower;
  graph.getSunLightSystem().setLight({0, 3, 4}, {1, 0.5f, 0.25f, 1}, {0.1f, 0.2f, 0.3f, 1});
  std::vector<Zelvo::BaseObjekt*> list{&a, &b, &c};
  graph.sort(list);
  // The second call repeats the same light, and the counts below must stay at one, so an effect
  // already lit is not set again.
  graph.setLightParams(list);
  graph.setLightParams(list);
  // C shares A's effect, which A has lit.
  EXPECT_EQ(a.lightCalls, 1);
  EXPECT_EQ(b.lightCalls, 1);
  EXPECT_EQ(c.lightCalls, 0);
  const D3DXVECTOR3 direction = graph.getSunLightSystem().getLightDirection();
  // Reads the parameter back from both effects, as counting calls alone would not show that the
  // values arrived. C was not called but is covered through A's effect.
  for (Zelvo::Effect* effect : {lower, higher}) {
    D3DXVECTOR4 lit(0, 0, 0, 0);
    ASSERT_EQ(effect->getD3DXEffect()->GetVector("g_LightDir", &lit), D3D_OK);
    EXPECT_FLOAT_EQ(lit.x, direction.x);
    EXPECT_FLOAT_EQ(lit.y, direction.y);
    EXPECT_FLOAT_EQ(lit.z, direction.z);
  }
}

TEST_F(SceneGraphTest, InstancesGatherUnderTheirSourceInFront) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  InstancedObjekt a(L"A", calls, {});
  InstancedObjekt b(L"B", calls, {});
  InstancedObjekt b1(L"B1", calls, {});
  InstancedObjekt c(L"C", calls, {});
  InstancedObjekt b2(L"B2", calls, {});
  b.instancing = true;
  b1.source = &b;
  b2.source = &b;
  // The second run shows that the instances gathered before are dropped first; otherwise B would
  // hold four.
  for (int run = 0; run < 2; ++run) {
    // B itself is not in the list: its two instances are taken out and B is put in front for them.
    // The list is built anew for each run because the call rewrites it.
    std::vector<Zelvo::BaseObjekt*> list{&a, &b1, &c, &b2};
    graph.createInstanceList(list);
    EXPECT_EQ(graphObjectNames(list), (std::vector<std::wstring>{L"B", L"A", L"C"}));
    EXPECT_EQ(graphObjectNames(b.getVisibleInstances()), (std::vector<std::wstring>{L"B1", L"B2"}));
  }
}

}  // namespace
}  // namespace pipeline_test
