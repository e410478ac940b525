/*
 * Typed console lines go into a scene graph, and the answers and completions that come back are
 * compared with fixed texts. The fixture files four unit boxes in a name registry, puts three of
 * them into the graph and hands it a camera manager holding Cam1. A line travels through run() to
 * onExecute() or through complete() to onComplete(), and the graph resolves the names in it
 * through that registry and manager. The lines of the answer table share one graph, so an answer
 * can depend on the lines before it.
 */
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include <core/TypedConsoleCommand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SceneObjectDirectory.h>
#include <render3d/view/CameraManager.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

// The scene layer's registry, as far as the commands ask it.
class TestDirectory : public Zelvo::SceneObjectDirectory {
 public:
  // Exact and case-sensitive, which is why "hedge" is answered with not found while "Hedge" is
  // added.
  Zelvo::BaseObjekt* findObject(const std::wstring& name) override {
    const auto found = objects.find(name);
    return found != objects.end() ? found->second : nullptr;
  }
  // Matches anywhere in the name, so "h" also hits Behind; the graph has to narrow the result to
  // names that begin with the typed text. The map's sorted order puts Hedge before House.
  void findObjects(const std::wstring& part, std::vector<Zelvo::BaseObjekt*>& out) override {
    for (const auto& [name, object] : objects) {
      if (name.find(part) != std::wstring::npos) {
        out.push_back(object);
      }
    }
  }
  std::map<std::wstring, Zelvo::BaseObjekt*> objects;
};

class SceneGraphCommandsTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    graph = std::make_unique<Zelvo::SceneGraph>(Zelvo::AABB({-100, -100, -100}, {100, 100, 100}));
    graph->setObjectDirectory(&directory);
    graph->setCameraManager(&cameras);
    place(house, {0, 0, 0});
    place(tree, {2, 0, 5});
    place(behind, {0, 0, -50});
    place(hedge, {-3, 1.5f, 1});
    // Hedge is registered but not added below, so that SG_addObject has an object left to bring
    // in.
    for (TestObjekt* o : {&house, &tree, &behind, &hedge}) {
      directory.objects[o->getName()] = o;
    }
    for (TestObjekt* o : {&house, &tree, &behind}) {
      graph->addObject(o);
    }
    // Looking along +z from 10 in front of the house.
    auto* look = camera({0, 0, -10}, {0, 0, 0}).release();
    // Named before the manager gets it, as the commands ask for Cam1. The unique_ptr has already
    // let go of the camera, and the manager still finds it after release().
    look->rename(L"Cam1");
    cameras.addCamera(look);
    look->release();
  }
  void TearDown() override {
    // The graph goes while the objects, the directory and the cameras it points to still exist.
    graph.reset();
    PipelineTest::TearDown();
  }

  // A unit cube around the point: Hedge at y 1.5 spans 1 to 2. The answers print these centres as
  // Pos.
  static void place(TestObjekt& object, const D3DXVECTOR3& at) {
    object.minimum = at - D3DXVECTOR3(0.5f, 0.5f, 0.5f);
    object.maximum = at + D3DXVECTOR3(0.5f, 0.5f, 0.5f);
  }

  std::wstring run(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    // Starts false, so it is true afterwards only if onExecute() claimed the line.
    bool known = false;
    graph->onExecute(line, known);
    EXPECT_TRUE(known) << "not a command of the scene graph";
    return line.getAnswer();
  }

  std::vector<std::wstring> complete(const std::wstring& text) {
    std::vector<std::wstring> candidates;
    graph->onComplete(Zelvo::TypedConsoleCommand(text), candidates);
    return candidates;
  }

  // Declared ahead of the objects because their constructors take it by reference.
  CallLog calls;
  TestObjekt house{L"House", calls, {}};
  TestObjekt tree{L"Tree", calls, {}};
  TestObjekt behind{L"Behind", calls, {}};
  TestObjekt hedge{L"Hedge", calls, {}};
  TestDirectory directory;
  Zelvo::CameraManager cameras{render3d_test::loneContext()};
  std::unique_ptr<Zelvo::SceneGraph> graph;
};

TEST_F(SceneGraphCommandsTest, AnswerWithTheirTexts) {
  struct Case {
    const wchar_t* line;
    const wchar_t* answer;
  };
  // From the eye at (0, 0, -10) the squared distances are 229 for Tree, 132.25 for Hedge and 100
  // for House, hence Tree, Hedge, House once Hedge is in. Adding Hedge twice still lists it once.
  // The second removal of Tree succeeds as well, because the registry still knows the name.
  const Case cases[] = {
      // The farthest first; the object behind the camera is not seen.
      {L"SG_getVisibleObjectNames Cam1", L"Tree Pos: 2 0 5\nHouse Pos: 0 0 0\n"},
      // All objects, by the distances last computed (none yet for Behind).
      {L"SG_getAllObjectNames", L"Tree Pos: 2 0 5\nHouse Pos: 0 0 0\nBehind Pos: 0 0 -50\n"},
      {L"SG_getVisibleObjectNames cam1", L"Camera nicht gefunden"},
      // "NULL" is the active camera, of which there is none yet.
      {L"SG_getVisibleObjectNames NULL", L"Camera nicht gefunden"},
      {L"SG_getVisibleObjectNames",
       L"SG_getVisibleObjectNames Cameraname/NULL; gibt eine Liste der sichtbaren Objekten aus"},
      {L"SG_addObject Hedge", L"Objekt hinzugefügt!"},
      {L"sg_addobject Hedge", L"Objekt hinzugefügt!"},
      {L"SG_addObject hedge", L"Objekt nicht gefunden!"},
      {L"SG_addObject", L"SG_addObject Objektname; fügt das Objekt dem Rendering hinzu"},
      {L"SG_getVisibleObjectNames Cam1",
       L"Tree Pos: 2 0 5\nHedge Pos: -3 1.5 1\nHouse Pos: 0 0 0\n"},
      {L"SG_removeObject Tree", L"Objekt entfernt!"},
      {L"SG_removeObject Tree", L"Objekt entfernt!"},
      {L"SG_removeObject Nichts", L"Objekt nicht gefunden!"},
      {L"SG_removeObject", L"SG_removeObject Objektname; entfernt das Objekt vom Rendering"},
      {L"SG_getAllObjectNames", L"Hedge Pos: -3 1.5 1\nHouse Pos: 0 0 0\nBehind Pos: 0 0 -50\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.line), c.answer);
  }
  // The commands must also keep the objects' own links to the graph in step.
  EXPECT_EQ(tree.getSceneGraph(), nullptr);
  EXPECT_EQ(hedge.getSceneGraph(), graph.get());
}

TEST_F(SceneGraphCommandsTest, NullNamesTheActiveCamera) {
  Zelvo::TypedConsoleCommand select(L"CAM_setActiveCamera Cam1");
  bool known = false;
  cameras.onExecute(select, known);
  ASSERT_EQ(cameras.getActiveCamera(), cameras.findCamera(L"Cam1"));
  EXPECT_EQ(run(L"SG_getVisibleObjectNames NULL"), L"Tree Pos: 2 0 5\nHouse Pos: 0 0 0\n");
}

TEST_F(SceneGraphCommandsTest, WithoutDirectoryAndCamerasNothingIsFound) {
  graph->setObjectDirectory(nullptr);
  graph->setCameraManager(nullptr);
  EXPECT_EQ(run(L"SG_addObject Hedge"), L"Objekt nicht gefunden!");
  // House is in the graph, yet it is not found: removal looks names up in the directory too.
  EXPECT_EQ(run(L"SG_removeObject House"), L"Objekt nicht gefunden!");
  EXPECT_EQ(run(L"SG_getVisibleObjectNames Cam1"), L"Camera nicht gefunden");
  EXPECT_TRUE(complete(L"SG_addObject ").empty());
}

TEST_F(SceneGraphCommandsTest, CompletesObjectNames) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> offered;
  };
  // Removal offers names in the order the objects were added, adding offers them in the registry's
  // order. For "h" the registry returns Behind, which does not begin with it, so nothing is
  // offered.
  const Case cases[] = {
      // Objects of the graph for removal, of the registry for adding.
      {L"SG_removeObject H", {L"SG_removeObject House"}},
      {L"SG_removeObject ",
       {L"SG_removeObject House", L"SG_removeObject Tree", L"SG_removeObject Behind"}},
      {L"SG_addObject H", {L"SG_addObject Hedge", L"SG_addObject House"}},
      {L"SG_addObject h", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(complete(c.line), c.offered);
  }
}

}  // namespace
}  // namespace pipeline_test
