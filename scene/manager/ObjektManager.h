#pragma once
// The registry of the world's scene objects and what works on it: the
// factory (ObjektFactory), objects files (loadObjects), the "OBJ_" console
// commands (ObjektManagerCommands.cpp) and save files
// (ObjektManagerSaving.cpp). The engine builds it at start-up and hands it
// the services its objects reach (connectServices); the scene graph finds
// objects through it (SceneObjectDirectory).
//
// Objects file:
//   <OBJEKTE>
//     <OBJEKT NAME="Haus" TYPE="MESH"> ... </OBJEKT>        (any number)
//     <ADD_2_SCENEGRAPH>"|Haus|"</ADD_2_SCENEGRAPH>          (names put in)
//     <DONTADD_2_SCENEGRAPH>"|Lampe|"</DONTADD_2_SCENEGRAPH> (names kept out)
//   </OBJEKTE>
// Every object is rebuilt level by level (as many levels as its kind
// needs, all objects per level), then put into the scene graph when its
// "INSERT_IN_SCENEGRAPH" says so or the lists override it.

#include <string>
#include <vector>

#include <render3d/SceneObjectDirectory.h>
#include <scene/manager/MySingleObjektManager.h>
#include <scene/manager/ObjektFactory.h>
#include <scene/manager/ObjektList.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

class D3DInterface;
class RenderManager;
class SceneGraph;
class SoundInterface;
class XMLNode;

class ObjektManager : public MySingleObjektManager<SceneObjekt*>, public SceneObjectDirectory {
 public:
  // Registers the "OBJ_" commands.
  ObjektManager();
  ~ObjektManager() override;

  // What the objects reach (any may be null) and the graph they go into.
  void connectServices(D3DInterface* device, RenderManager* renderManager, SoundInterface* sound,
                       SceneGraph* sceneGraph);
  ObjektFactory& getFactory() { return factory_; }
  ObjektContext makeContext();

  // A new object (one reference, the caller's), not registered; null when
  // its kind cannot be made here.
  SceneObjekt* createObject(const XMLNode& node);
  // Builds, registers, rebuilds and inserts the file's objects; the
  // registered ones, in file order.
  std::vector<SceneObjekt*> loadObjects(const XMLNode& node);
  // "NAME", then "POSITION", "ROTATION_QUAT" and "SCALE"; nothing for null.
  static void saveTransform(XMLNode& node, const SceneObjekt* object);

  // The box drawer makes its device buffers here; it has none yet.
  void onResetDevice() {}

  void onCommand(ConsoleCommand& command, TypedConsoleCommand& line) override;
  void completeArguments(const TypedConsoleCommand& line,
                         std::vector<std::wstring>& completions) override;

  SceneObjekt* findObject(const std::wstring& name) override;
  void findObjects(const std::wstring& part, std::vector<BaseObjekt*>& out) override;
  using MySingleObjektManager<SceneObjekt*>::findObjects;

  // The objects the last "OBJ_LoadFile" made that still exist.
  const std::vector<SceneObjekt*>& getLastLoadedObjects() const { return lastLoaded_.get(); }

 private:
  void registerCommands();
  bool answerTransformCommand(ConsoleCommand& command, TypedConsoleCommand& line);
  bool answerSaveCommand(ConsoleCommand& command, TypedConsoleCommand& line);
  void cloneObject(SceneObjekt& object, TypedConsoleCommand& line);
  void removeObjects(TypedConsoleCommand& line);
  void removeLastLoaded(TypedConsoleCommand& line);
  void loadFile(TypedConsoleCommand& line);
  void toggleLights(TypedConsoleCommand& line);
  void saveObjectTransforms(TypedConsoleCommand& line);
  void saveInstanceTransforms(TypedConsoleCommand& line);
  void saveObjects(TypedConsoleCommand& line);
  void saveObjectInstances(TypedConsoleCommand& line);
  void saveAllVisibleObjects(TypedConsoleCommand& line);
  void offerObjectNames(const std::wstring& prefix, const std::wstring& lead,
                        std::vector<std::wstring>& completions);
  void insertIntoSceneGraph(const std::vector<SceneObjekt*>& objects, const XMLNode& node) const;

  ObjektFactory factory_;
  ObjektList lastLoaded_;
  D3DInterface* device_ = nullptr;
  RenderManager* renderManager_ = nullptr;
  SoundInterface* sound_ = nullptr;
  SceneGraph* sceneGraph_ = nullptr;
};

}  // namespace Zelvo
