/*
 * Keeps the octree in step with the scene's objects and turns it into ordered lists for drawing.
 * addObject can connect an object's signals, so that later moves place it again and its
 * destruction takes it out. getRenderList gathers, filters and, on request, sorts; camera
 * distances, instance grouping and light are separate steps that a caller runs on the list. Stamps
 * in the objects, compared with the graph's own, mark what has already been handled.
 */
#include "render3d/scenegraph/SceneGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/ScopedMeasure.h>
#include <graphics/D3DInterface.h>
#include <render3d/view/BaseObjekt.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace scene_graph {
namespace {

// The region to divide; the zero box (nothing culled) for one that cannot be.
AABB checkedRegion(const AABB& region) {
  const AABB none;
  // The zero box is passed through before the volume test, which it would fail, so that choosing
  // it logs no error.
  const bool isNone = region.min == none.min && region.max == none.max;
  if (isNone || (OctreeNode::isUsableBox(region) && OctreeNode::hasVolume(region))) {
    return region;
  }
  logLine(globalLog(), LogLevel::Important, LogType::Error,
          {L"SceneGraph: the region is not a finite box with a volume; the graph culls nothing"});
  return AABB();
}

}  // namespace
}  // namespace scene_graph

SceneGraph::SceneGraph(const AABB& region)
    : root(scene_graph::checkedRegion(region)), sunLight(*D3DInterface::getInstance()) {
  registerCommands();
  sunLight.changed.connect(this, &SceneGraph::onSunLightChanged);
}

SceneGraph::~SceneGraph() {
  root.detachAll();
}

// An object that already has a node is ignored, whichever graph holds it; onObjectMoved relies on
// remove having cleared the node first. The insertion itself is not refused, because the root
// accepts any box.
void SceneGraph::addObject(BaseObjekt* object, bool connectSignals) {
  if (!object || object->getSceneGraphNode()) {
    return;
  }
  if (!OctreeNode::isUsableBox(object->getBoundingBox())) {
    logUnusableBox(*object);
  }
  root.insert(object);
  object->setSceneGraph(this);
  // Deletion is always followed: the graph must never hold an object that
  // is gone.
  object->destroyed.disconnect(this);
  object->destroyed.connect(this, &SceneGraph::onObjectDeleted);
  if (connectSignals) {
    object->transformChanged.disconnect(this);
    object->transformChanged.connect(this, &SceneGraph::onObjectMoved);
  }
}

void SceneGraph::removeObject(BaseObjekt* object, bool disconnectSignals) {
  if (!object) {
    return;
  }
  // The recorded node shortens the search; without one the tree is searched from the root.
  OctreeNode* node = object->getSceneGraphNode();
  (node ? node : &root)->remove(object);
  if (disconnectSignals) {
    disconnectFrom(*object);
  }
  object->setSceneGraph(nullptr);
}

void SceneGraph::disconnectFrom(BaseObjekt& object) {
  object.destroyed.disconnect(this);
  object.transformChanged.disconnect(this);
}

void SceneGraph::logUnusableBox(const BaseObjekt& object) {
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"SceneGraph: object \"", object.getName(),
           L"\" has a box that is not finite or is inverted; every camera sees it"});
}

std::vector<BaseObjekt*> SceneGraph::getObjects() const {
  std::vector<BaseObjekt*> all;
  root.collectAll(all);
  return all;
}

// The object is already being destroyed, so its node is not asked for and the tree is searched by
// address.
void SceneGraph::onObjectDeleted(NamedObject* object) {
  root.removePointer(object);
}

void SceneGraph::onObjectMoved(BaseObjekt& object) {
  if (object.getSceneGraph() && object.getSceneGraph() != this) {
    return;  // another graph holds it now
  }
  OctreeNode* node = object.getSceneGraphNode();
  if (!node) {
    // Drops any entry still listed for an object without a node, so that adding it again cannot
    // list it twice.
    root.remove(&object);
    object.setSceneGraph(nullptr);
    addObject(&object, false);
    return;
  }
  const AABB box = object.getBoundingBox();
  const bool placeable = !OctreeNode::isNeverCulled(object, box);
  node->remove(&object);
  // A box still inside the node's region avoids a new descent from the root. An object that has
  // come to follow the camera is not placeable and returns to the root, since a child outside the
  // frustum would hide it.
  if (node->isRoot() || (placeable && node->getBox().containsBox(box))) {
    node->insert(&object);  // at the end of the node's list, or into a child
    return;
  }
  addObject(&object, false);
}

void SceneGraph::getVisibleObjects(Camera* camera, std::vector<BaseObjekt*>& out) {
  root.collectVisible(out, camera, true);
}

void SceneGraph::getRenderList(Camera* camera, std::vector<BaseObjekt*>& out,
                               const std::vector<std::wstring>* passPath, const bool& sortList) {
  {
    const ScopedMeasure measure(L"Scenegraph.GetRenderList");
    // Only the objects appended by this call are filtered: with three already in out, the filter
    // starts at index 3. The sort below covers the whole list.
    const std::size_t first = out.size();
    getVisibleObjects(camera, out);
    if (passPath) {
      out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                               [&](BaseObjekt* o) { return !o->isInRenderPass(*passPath); }),
                out.end());
    }
  }
  const ScopedMeasure measure(L"Scenegraph.SortRenderList");
  if (sortList) {
    sort(out);
  }
}

void SceneGraph::calcCameraParams(Camera* camera, std::vector<BaseObjekt*>& list,
                                  const D3DXVECTOR3* viewPoint) {
  for (BaseObjekt* object : list) {
    object->updateCameraDistance(camera, viewPoint);
  }
}

// Replaces instances by their sources: with S the instancing source of a and c, the list a, b, c
// becomes S, b, and S receives a and c as visible instances. Sources come first, in order of first
// appearance; with none the list is untouched.
void SceneGraph::createInstanceList(std::vector<BaseObjekt*>& list) {
  std::vector<BaseObjekt*> sources;
  std::vector<BaseObjekt*> rest;
  for (BaseObjekt* object : list) {
    BaseObjekt* source = object->getInstanceSource();
    if (!source || !source->isInstancing()) {
      rest.push_back(object);
      continue;
    }
    // The first instance met in this call clears what the source kept from an earlier one; raising
    // instanceFrame at the end makes these stamps old for the next call.
    if (source->instanceStamp != instanceFrame) {
      source->instanceStamp = instanceFrame;
      sources.push_back(source);
      source->clearVisibleInstances();
    }
    source->addVisibleInstance(object);
  }
  if (!sources.empty()) {
    sources.insert(sources.end(), rest.begin(), rest.end());
    list.swap(sources);
  }
  ++instanceFrame;
}

// The keys are taken once per object; the effects rank in the order their
// first objects come in the list, so that objects sharing an effect follow
// each other and the order never depends on where the effects lie in
// memory. Equal keys keep the list's order.
void SceneGraph::sort(std::vector<BaseObjekt*>& list) {
  std::vector<const Effect*> effects;  // by rank
  std::vector<DrawKey> keys;
  keys.reserve(list.size());
  for (BaseObjekt* object : list) {
    const Effect* effect = object->getEffect();
    const std::size_t rank = static_cast<std::size_t>(
        std::find(effects.begin(), effects.end(), effect) - effects.begin());
    if (rank == effects.size()) {
      effects.push_back(effect);
    }
    keys.push_back(
        {object, object->getPriority(), object->isTransparent(), rank, sortDistance(object)});
  }
  std::stable_sort(keys.begin(), keys.end(), drawsBefore);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    list[i] = keys[i].object;
  }
}

double SceneGraph::sortDistance(const BaseObjekt* object) {
  const double distance = object->getCameraDistance();
  // NaN would break the strict ordering that std::stable_sort needs; as infinity the object comes
  // first among the transparent ones of priority 0.
  return std::isnan(distance) ? std::numeric_limits<double>::infinity() : distance;
}

// Nonzero priorities come before zero in rising order, so 0, 5, 2 becomes 2, 5, 0. Two equal
// nonzero priorities keep the list's order whatever their transparency or distance.
bool SceneGraph::drawsBefore(const DrawKey& a, const DrawKey& b) {
  if (a.priority != 0) {
    return b.priority == 0 || a.priority < b.priority;
  }
  if (b.priority != 0) {
    return false;
  }
  if (a.transparent != b.transparent) {
    return !a.transparent;
  }
  if (!a.transparent) {
    return a.effectRank < b.effectRank;
  }
  // Farther transparent objects come first, so that nearer ones blend over them.
  return a.distance > b.distance;
}

void SceneGraph::setLightParams(std::vector<BaseObjekt*>& list) {
  BaseObjekt::setSkyTexture(sunLight.getSkyMap());
  BaseObjekt::setBackgroundTexture(sunLight.getBackgroundMap());
  BaseObjekt::setEnvironmentTexture(sunLight.getEnvironmentMap() ? sunLight.getEnvironmentMap()
                                                                 : sunLight.getSkyMap());
  // The first object of each effect sets it for all that share it.
  std::vector<const Effect*> lit;
  for (BaseObjekt* object : list) {
    const Effect* effect = object->getEffect();
    if (std::find(lit.begin(), lit.end(), effect) != lit.end()) {
      continue;
    }
    lit.push_back(effect);
    // The effect counts as handled even when this object already carries the current stamp; the
    // light values are then not passed again.
    if (object->lightStamp != lightStamp) {
      object->lightStamp = lightStamp;
      object->setLightParams(sunLight.getLightDirection(), sunLight.getDiffuseColor(),
                             sunLight.getAmbientColor());
    }
  }
}

}  // namespace Zelvo
