#pragma once
// What the object-manager tests share: a manager on the tests' services
// (programServices: the test device, no lights, no sound) with a scene
// graph of its own, whose factory makes the objects tests' boxes as
// "MESH" and, as "STREET", boxes that need two build levels; both note
// every rebuild. Console lines go through the console's signals, as typed.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <core/ConsoleSignals.h>
#include <core/TypedConsoleCommand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {

// (object name, level) of every rebuild, in order.
using RebuildLog = std::vector<std::pair<std::wstring, std::int32_t>>;

class RebuildObjekt : public BoxObjekt {
 public:
  RebuildObjekt(const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context, RebuildLog& log,
                std::int32_t kind)
      : BoxObjekt(node, context), log_(log), kind_(kind) {}
  Zelvo::SceneObjekt* clone() const override { return new RebuildObjekt(*this); }
  std::int32_t getKind() const override { return kind_; }
  void rebuild(const std::int32_t& level) override { log_.emplace_back(getName(), level); }

 private:
  RebuildLog& log_;
  std::int32_t kind_;
};

class ManagerTest : public ObjektTest {
 protected:
  void SetUp() override {
    ObjektTest::SetUp();
    graph = std::make_unique<Zelvo::SceneGraph>();
    makeManager(programServices());
  }
  void TearDown() override {
    manager.reset();
    graph.reset();
    ObjektTest::TearDown();
  }

  // A manager on `services` in place of the fixture's, in the graph, with
  // the tests' two kinds.
  void makeManager(const Zelvo::ObjektServices& services) {
    manager.reset();
    manager = std::make_unique<Zelvo::ObjektManager>(services);
    manager->connectSceneGraph(graph.get());
    registerKind(L"MESH", 1);
    registerKind(L"STREET", 2);
  }

  void registerKind(const std::wstring& type, std::int32_t kind) {
    manager->getFactory().registerKind(
        type, [this, kind](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new RebuildObjekt(node, context, rebuilds, kind);
        });
  }

  // The answer to a typed line.
  static std::wstring execute(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    line.setAnswer(L"Befehl nicht gefunden!");
    Zelvo::getConsoleSignals().execute(line);
    return line.getAnswer();
  }

  static std::vector<std::wstring> complete(const std::wstring& text) {
    const Zelvo::TypedConsoleCommand line(text);
    std::vector<std::wstring> candidates;
    Zelvo::getConsoleSignals().complete(line, candidates);
    return candidates;
  }

  // Loads an objects file given as text; the registered objects.
  std::vector<Zelvo::SceneObjekt*> load(const std::wstring& text) {
    return manager->loadObjects(parseNode(text));
  }

  bool inGraph(const std::wstring& name) {
    Zelvo::SceneObjekt* object = manager->findObject(name);
    return object && object->getSceneGraph() == graph.get();
  }

  std::unique_ptr<Zelvo::SceneGraph> graph;
  std::unique_ptr<Zelvo::ObjektManager> manager;
  RebuildLog rebuilds;
};

}  // namespace objekt_test
