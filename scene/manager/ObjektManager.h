#pragma once
// The registry of the world's scene objects and what works on it: the
// factory (ObjektFactory), objects files (loadObjects), the "OBJ_" console
// commands (ObjektManagerCommands.cpp) and save files (ObjektSaver). The
// service set builds it at start-up with the services its objects reach
// (ObjektServices), to which it adds itself to make the context of every
// object (ObjektContext), and connects the scene graph the objects go into
// (connectSceneGraph), which finds objects through it (SceneObjectDirectory).
//
// Objects file:
//   <OBJEKTE>
//     <OBJEKT NAME="Haus" TYPE="MESH"> ... </OBJEKT>        (any number)
//     <ADD_2_SCENEGRAPH>"|Haus|"</ADD_2_SCENEGRAPH>          (names put in)
//     <DONTADD_2_SCENEGRAPH>"|Lampe|"</DONTADD_2_SCENEGRAPH> (names kept out)
//     <OBJEKT_ANORDNUNG> ... </OBJEKT_ANORDNUNG>             (placed copies)
//   </OBJEKTE>
// Every object is rebuilt level by level (as many levels as its kind
// needs, all objects per level), then put into the scene graph when its
// "INSERT_IN_SCENEGRAPH" says so or the lists override it. Then the
// factory's placer makes the copies of each placement node in turn; they
// join the answer after the file's objects. The whole file is made within
// one budget (LoadBudget.h).
//
// It also carries the in-game object editor (ObjektEditor, handed this
// registry): the keyboard's and mouse's signals reach the manager's slots
// once connectEditor has run and go on to the editor; with the mouse mode
// off they cost a test each and only Ctrl+V acts. Its picking and the
// manager's box drawer serve the editor and the objects.

#include <string>
#include <vector>

#include <input/KeyState.h>
#include <input/MouseState.h>
#include <render3d/scenegraph/SceneObjectDirectory.h>
#include <scene/editor/BoxDrawer.h>
#include <scene/editor/EditorState.h>
#include <scene/editor/ObjektEditor.h>
#include <scene/editor/ObjektRegistry.h>
#include <scene/manager/MySingleObjektManager.h>
#include <scene/manager/ObjektFactory.h>
#include <scene/manager/ObjektList.h>
#include <scene/manager/ObjektSaver.h>
#include <scene/objects/ObjektHost.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

class CameraManager;
class EditorConsole;
class SceneGraph;
class XMLNode;

class ObjektManager : public MySingleObjektManager<SceneObjekt*>,
                      public SceneObjectDirectory,
                      public ObjektRegistry,
                      public ObjektHost {
 public:
  // Follows the device's loss and reset and registers the "OBJ_" commands
  // that work on the registry; the editor and the saver register theirs.
  explicit ObjektManager(const ObjektServices& services);
  ~ObjektManager() override;
  ObjektManager(const ObjektManager&) = delete;
  ObjektManager& operator=(const ObjektManager&) = delete;

  // The graph the objects go into (null: none).
  void connectSceneGraph(SceneGraph* sceneGraph);
  ObjektFactory& getFactory() { return factory_; }
  // What every object this manager makes reaches.
  const ObjektContext& getContext() const { return context_; }

  // An object made alone, within a budget of its own.
  SceneObjekt* createObject(const XMLNode& node) override;
  // Reads the file's settings, then builds, registers, rebuilds and
  // inserts its objects; the registered ones, in file order. Without a
  // budget, within an objects file's.
  std::vector<SceneObjekt*> loadObjects(const XMLNode& node);
  std::vector<SceneObjekt*> loadObjects(const XMLNode& node, LoadBudget& budget);
  // "NAME", then "POSITION", "ROTATION_QUAT" and "SCALE"; nothing for null.
  static void saveTransform(XMLNode& node, const SceneObjekt* object);

  // The editor's input and what it picks with: the active camera and the
  // console that a click may type a name into (any may be null).
  void connectEditor(KeyState* keys, MouseState* mouse, CameraManager* cameras,
                     EditorConsole* console);

  // The box drawer's buffers, made at start and after every reset.
  void onResetDevice();
  void onLostDevice();
  void drawBoundingBox(const AABB& box, D3DCOLOR colour, bool solid) override;
  const BoxDrawer& getBoxDrawer() const { return boxes_; }

  // The editor's picking (ObjektEditor).
  void computePickingRay(const float position[2], Camera* camera, D3DXVECTOR3& origin,
                         D3DXVECTOR3& direction) {
    editor_.computePickingRay(position, camera, origin, direction);
  }
  SceneObjekt* pickObject() { return editor_.pickObject(); }
  bool pickPoint(D3DXVECTOR3& out) { return editor_.pickPoint(out); }

  // The editor's input slots.
  void onKeyPressed(KeyState& /*keys*/, const unsigned char& scanCode) {
    editor_.onKeyPressed(scanCode);
  }
  void onMouseButtonDown(MouseState& /*mouse*/, const ZelvoMouseButton& button) {
    editor_.onMouseButtonDown(button);
  }
  void onMouseButtonUp(MouseState& /*mouse*/, const ZelvoMouseButton& button) {
    editor_.onMouseButtonUp(button);
  }
  void onMouseAxis(MouseState& mouse, const ZelvoAchse& /*axis*/) { editor_.onMouseAxis(mouse); }
  bool intersectDragPlane(D3DXVECTOR3& out, const std::int32_t& plane, const D3DXVECTOR3& reference,
                          const float& offset) {
    return editor_.intersectDragPlane(out, plane, reference, offset);
  }
  const EditorState& getEditorState() const { return editor_.getState(); }
  std::int32_t getEditOperation() const override { return editor_.getState().editOp; }
  std::int32_t getEditMode() const override { return editor_.getState().editMode; }

  // Removing the edited object ends its editing; clear also resets the
  // editor's modes.
  bool removeObjectByName(const std::wstring& name) override;
  bool removeObject(SceneObjekt* object) override;
  void clear() override;

  bool addObject(SceneObjekt* object, bool adopt) override;
  void offerNames(const std::wstring& prefix, const std::wstring& lead,
                  std::vector<std::wstring>& completions) override;
  SceneObjekt* findObject(const std::wstring& name) override;
  std::int32_t findObjects(const std::wstring& part, std::vector<SceneObjekt*>& out) override;
  // The scene graph's lookup: as the registry's, without empty entries.
  void findObjects(const std::wstring& part, std::vector<BaseObjekt*>& out) override;

  // Every "OBJ_" command, the editor's and the saver's too, is carried out
  // and completed here: by the row of whichever of the three registered it.
  // The console reaches the editor's and the saver's through their own
  // receivers.
  void onCommand(ConsoleCommand& command, TypedConsoleCommand& line) override;
  void completeArguments(const TypedConsoleCommand& line,
                         std::vector<std::wstring>& completions) override;

  // The objects the last "OBJ_LoadFile" made that still exist.
  const std::vector<SceneObjekt*>& getLastLoadedObjects() const { return lastLoaded_.get(); }

 private:
  void registerCommands();
  void cloneObject(TypedConsoleCommand& line);
  void removeObjects(TypedConsoleCommand& line);
  void removeLastLoaded(TypedConsoleCommand& line);
  void loadFile(TypedConsoleCommand& line);
  void toggleLights(TypedConsoleCommand& line);
  void insertIntoSceneGraph(const std::vector<SceneObjekt*>& objects, const XMLNode& node) const;

  ObjektContext context_;
  ObjektFactory factory_;
  ObjektList lastLoaded_;
  SceneGraph* sceneGraph_ = nullptr;
  BoxDrawer boxes_;
  ObjektEditor editor_{*this};
  ObjektSaver saver_{*this};
  KeyState* keys_ = nullptr;
  MouseState* mouse_ = nullptr;
};

}  // namespace Zelvo
