#include "scene/manager/ObjektManager.h"

#include <algorithm>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInterface.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/scenegraph/SceneGraph.h>

namespace Zelvo {

namespace {

// The free texts of the first child of that name.
std::vector<std::wstring> objektManagerNames(const XMLNode& node, const std::wstring& child) {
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

XMLNode* objektManagerChild(XMLNode& parent, const std::wstring& name) {
  auto* child = new XMLNode(name);
  parent.addChild(child);
  return child;
}

}  // namespace

ObjektManager::ObjektManager() {
  registerCommands();
}

ObjektManager::~ObjektManager() {
  if (sceneGraph_) {
    sceneGraph_->setObjectDirectory(nullptr);
  }
  lastLoaded_.clear();
  clear();
}

void ObjektManager::connectServices(D3DInterface* device, RenderManager* renderManager,
                                    SoundInterface* sound, SceneGraph* sceneGraph) {
  device_ = device;
  renderManager_ = renderManager;
  sound_ = sound;
  sceneGraph_ = sceneGraph;
  if (device_) {
    device_->followLossAndReset(this);
  }
  if (sceneGraph_) {
    sceneGraph_->setObjectDirectory(this);
  }
}

ObjektContext ObjektManager::makeContext() {
  ObjektContext context;
  context.device = device_;
  if (device_) {
    context.effects = device_->getEffectManager();
    context.textures = device_->getTextureManager();
    context.meshes = device_->getMeshManager();
  }
  context.lights = renderManager_ ? renderManager_->getDeferredRenderer() : nullptr;
  context.sound = sound_;
  context.clock = clock_;
  context.manager = this;
  context.host = this;
  return context;
}

SceneObjekt* ObjektManager::createObject(const XMLNode& node) {
  return factory_.createObject(node, makeContext());
}

std::vector<SceneObjekt*> ObjektManager::loadObjects(const XMLNode& node) {
  factory_.readFileSettings(node);
  std::vector<SceneObjekt*> loaded;
  const unsigned int count = node.countChildren(L"OBJEKT");
  loaded.reserve(count);
  reserveEntries(count);
  std::int32_t levels = 0;
  for (const XMLNode& child : childrenNamed(node, L"OBJEKT")) {
    SceneObjekt* object = createObject(child);
    if (object && addObject(object, true)) {
      loaded.push_back(object);
      levels = std::max(levels, object->getKind());
    }
  }
  for (std::int32_t level = 0; level < levels; ++level) {
    for (SceneObjekt* object : loaded) {
      object->rebuild(level);
    }
  }
  insertIntoSceneGraph(loaded, node);
  // The placers register their copies and put them into the scene graph
  // themselves.
  for (const XMLNode& placement : childrenNamed(node, L"OBJEKT_ANORDNUNG")) {
    const std::vector<SceneObjekt*> placed = factory_.place(*this, placement);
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
    if (objektManagerNamed(added, object->getName())) {
      insert = true;
    }
    if (insert) {
      sceneGraph_->addObject(object, true);
    }
  }
}

void ObjektManager::saveTransform(XMLNode& node, const SceneObjekt* object) {
  if (!object) {
    return;
  }
  node.addAttribute(new XMLAttribute(L"NAME", object->getName()));
  XMLNode* position = objektManagerChild(node, L"POSITION");
  const D3DXVECTOR3 at = object->getPosition();
  position->addAttribute(new XMLAttribute(L"X", at.x));
  position->addAttribute(new XMLAttribute(L"Y", at.y));
  position->addAttribute(new XMLAttribute(L"Z", at.z));
  XMLNode* rotation = objektManagerChild(node, L"ROTATION_QUAT");
  const D3DXQUATERNION& q = object->getRotation();
  rotation->addAttribute(new XMLAttribute(L"X", q.x));
  rotation->addAttribute(new XMLAttribute(L"Y", q.y));
  rotation->addAttribute(new XMLAttribute(L"Z", q.z));
  rotation->addAttribute(new XMLAttribute(L"W", q.w));
  XMLNode* scale = objektManagerChild(node, L"SCALE");
  const D3DXVECTOR3& size = object->getScale();
  scale->addAttribute(new XMLAttribute(L"X", size.x));
  scale->addAttribute(new XMLAttribute(L"Y", size.y));
  scale->addAttribute(new XMLAttribute(L"Z", size.z));
}

SceneObjekt* ObjektManager::findObject(const std::wstring& name) {
  return MySingleObjektManager<SceneObjekt*>::findObject(name);
}

void ObjektManager::findObjects(const std::wstring& part, std::vector<BaseObjekt*>& out) {
  std::vector<SceneObjekt*> found;
  findObjects(part, found);
  std::erase(found, nullptr);  // the scene graph is told of objects only
  out.insert(out.end(), found.begin(), found.end());
}

}  // namespace Zelvo
