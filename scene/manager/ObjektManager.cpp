/*
 * Carries an objects file from its nodes to live objects: the factory makes them, the registry
 * adopts them, they are rebuilt and then go into the scene graph. The inherited registry holds the
 * references, while the editor and the list of last loaded objects merely point at objects. For
 * that reason removal and clearing go through overrides here that tell the editor first. Input
 * signals and the device's loss and reset are passed on to the editor and the box drawer.
 */
#include "scene/manager/ObjektManager.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/objects/TransformNode.h>

namespace Zelvo {

namespace {

// The free texts of the first child of that name.
std::vector<std::wstring> objektManagerNames(const XMLNode& node, const std::wstring& child) {
  // Stays empty when the node has no such child, so a file without the lists leaves each object's
  // own setting in force.
  std::vector<std::wstring> names;
  if (const XMLNode* list = node.getChild(child)) {
    for (unsigned int i = 0; i < list->countProperties(); ++i) {
      names.push_back(list->getProperty(i)->getValue());
    }
  }
  return names;
}

bool objektManagerNamed(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ObjektManager::ObjektManager(const ObjektServices& services) : context_{services, *this} {
  context_.device.followLossAndReset(this);
  registerCommands();
}

// Lets the objects go while the context, the editor and the box drawer still exist; the base
// class's destructor, which would release them too, runs after these members are destroyed. The
// scene graph is told first, so that it no longer looks up names here.
ObjektManager::~ObjektManager() {
  if (sceneGraph_) {
    sceneGraph_->setObjectDirectory(nullptr);
  }
  lastLoaded_.clear();
  clear();
}

void ObjektManager::connectSceneGraph(SceneGraph* sceneGraph) {
  sceneGraph_ = sceneGraph;
  if (sceneGraph_) {
    sceneGraph_->setObjectDirectory(this);
  }
  editor_.connectWorld(&context_.device, sceneGraph_);
}

void ObjektManager::connectEditor(KeyState* keys, MouseState* mouse, CameraManager* cameras,
                                  EditorConsole* console) {
  // The old devices are disconnected before the pointers are replaced. Without this, connecting
  // the same keyboard twice would deliver each key press twice, and a replaced one would still
  // reach the editor.
  if (keys_) {
    keys_->keyPressed.disconnect(this);
  }
  if (mouse_) {
    mouse_->buttonPressed.disconnect(this);
    mouse_->buttonReleased.disconnect(this);
    mouse_->axisMoved.disconnect(this);
  }
  keys_ = keys;
  mouse_ = mouse;
  editor_.connectInput(keys, mouse, cameras, console);
  if (keys_) {
    keys_->keyPressed.connect(this, &ObjektManager::onKeyPressed);
  }
  if (mouse_) {
    mouse_->buttonPressed.connect(this, &ObjektManager::onMouseButtonDown);
    mouse_->buttonReleased.connect(this, &ObjektManager::onMouseButtonUp);
    mouse_->axisMoved.connect(this, &ObjektManager::onMouseAxis);
  }
}

void ObjektManager::onResetDevice() {
  boxes_.onResetDevice(context_.device.getDevice());
}

void ObjektManager::onLostDevice() {
  boxes_.onLostDevice();
}

void ObjektManager::drawBoundingBox(const AABB& box, D3DCOLOR colour, bool solid) {
  boxes_.draw(context_.device.getDevice(), box, colour, solid);
}

SceneObjekt* ObjektManager::createObject(const XMLNode& node) {
  LoadBudget budget;
  return factory_.createObject(node, context_, budget);
}

std::vector<SceneObjekt*> ObjektManager::loadObjects(const XMLNode& node) {
  LoadBudget budget;
  return loadObjects(node, budget);
}

std::vector<SceneObjekt*> ObjektManager::loadObjects(const XMLNode& node, LoadBudget& budget) {
  factory_.readFileSettings(node);
  std::vector<SceneObjekt*> loaded;
  const unsigned int count = node.countChildren(L"OBJEKT");
  loaded.reserve(count);
  reserveEntries(count);
  std::int32_t levels = 0;
  for (const XMLNode& child : childrenNamed(node, L"OBJEKT")) {
    SceneObjekt* object = factory_.createObject(child, context_, budget);
    // The registry takes over the maker's reference. An object refused for a name already taken
    // has lost that reference, so its pointer must not be used afterwards and stays out of the
    // list.
    if (object && addObject(object, true)) {
      loaded.push_back(object);
      // Each object is rebuilt for as many levels as the greatest getKind() in the file: kinds 1
      // and 3 give levels 0, 1 and 2 for both objects.
      levels = std::max(levels, object->getKind());
    }
  }
  // The level is the outer loop, so every object has finished one level before any starts the
  // next. Swapping the loops would let an object reach level 1 while later ones have not had level
  // 0.
  for (std::int32_t level = 0; level < levels; ++level) {
    for (SceneObjekt* object : loaded) {
      object->rebuild(level);
    }
  }
  // Done before the placements are read, while the list holds the file's own objects and none of
  // the placed copies.
  insertIntoSceneGraph(loaded, node);
  // The placers register their copies and put them into the scene graph
  // themselves.
  for (const XMLNode& placement : childrenNamed(node, L"OBJEKT_ANORDNUNG")) {
    const std::vector<SceneObjekt*> placed = factory_.place(*this, placement, budget);
    loaded.insert(loaded.end(), placed.begin(), placed.end());
  }
  return loaded;
}

void ObjektManager::insertIntoSceneGraph(const std::vector<SceneObjekt*>& objects,
                                         const XMLNode& node) const {
  const std::vector<std::wstring> added = objektManagerNames(node, L"ADD_2_SCENEGRAPH");
  const std::vector<std::wstring> kept = objektManagerNames(node, L"DONTADD_2_SCENEGRAPH");
  if (!sceneGraph_) {
    return;
  }
  for (SceneObjekt* object : objects) {
    bool insert = object->insertsInSceneGraph();
    if (objektManagerNamed(kept, object->getName())) {
      insert = false;
    }
    // Tested after the other list and therefore stronger: a name in both lists is inserted.
    if (objektManagerNamed(added, object->getName())) {
      insert = true;
    }
    if (insert) {
      sceneGraph_->addObject(object, true);
    }
  }
}

void ObjektManager::saveTransform(XMLNode& node, const SceneObjekt* object) {
  writeTransformNode(node, object);
}

// This one override serves both bases that declare the function, the manager template and
// ObjektRegistry. The call is qualified because a plain addObject would call itself; the same
// holds for findObject and findObjects below.
bool ObjektManager::addObject(SceneObjekt* object, bool adopt) {
  return MySingleObjektManager<SceneObjekt*>::addObject(object, adopt);
}

SceneObjekt* ObjektManager::findObject(const std::wstring& name) {
  return MySingleObjektManager<SceneObjekt*>::findObject(name);
}

std::int32_t ObjektManager::findObjects(const std::wstring& part, std::vector<SceneObjekt*>& out) {
  return MySingleObjektManager<SceneObjekt*>::findObjects(part, out);
}

void ObjektManager::findObjects(const std::wstring& part, std::vector<BaseObjekt*>& out) {
  // A vector of SceneObjekt pointers cannot be passed as one of BaseObjekt pointers, so the
  // matches are gathered here and converted one by one on insertion. What `out` already holds
  // stays in front.
  std::vector<SceneObjekt*> found;
  findObjects(part, found);
  std::erase(found, nullptr);  // the scene graph is told of objects only
  out.insert(out.end(), found.begin(), found.end());
}

bool ObjektManager::removeObjectByName(const std::wstring& name) {
  // The editor lets go first, while the object is still alive: the removal below may drop its last
  // reference.
  editor_.forgetObjectNamed(name);
  return MySingleObjektManager<SceneObjekt*>::removeObjectByName(name);
}

bool ObjektManager::removeObject(SceneObjekt* object) {
  editor_.forgetObject(object);
  return MySingleObjektManager<SceneObjekt*>::removeObject(object);
}

void ObjektManager::clear() {
  // Reset before the release for the same reason as in the removals: the editor must not keep
  // pointing at an object that goes.
  editor_.reset();
  MySingleObjektManager<SceneObjekt*>::clear();
}

}  // namespace Zelvo
