/*
 * Keeps a flat list of object pointers and builds from it the lists that the passes draw.
 * getRenderList gathers and filters; the draw order reads each object's camera distance, so
 * calcCameraParams must have run for the current view before transparent objects are sorted. Two
 * running stamps mark work already done: one per createInstanceList call, one per change of the
 * sun light.
 */
#include "render3d/SceneGraph.h"

#include <algorithm>

#include <core/ScopedMeasure.h>
#include <render3d/BaseObjekt.h>

namespace Zelvo {

namespace {

// Whether a is drawn before b.
bool drawsBefore(BaseObjekt* a, BaseObjekt* b) {
  // Priority 0 means none and comes last: 0, 5, 2 are drawn as 2, 5, 0. Equal objects must give
  // false both ways, as std::sort requires.
  const std::uint32_t pa = a->getPriority();
  const std::uint32_t pb = b->getPriority();
  if (pa != 0) {
    return pb == 0 || pa < pb;
  }
  if (pb != 0) {
    return false;
  }
  const bool ta = a->isTransparent();
  const bool tb = b->isTransparent();
  if (ta != tb) {
    return !ta;
  }
  if (!ta) {
    // Orders by the effect's address: equal effects end up side by side, but the order of the
    // groups has no meaning.
    return std::less<const void*>()(a->getEffect(), b->getEffect());
  }
  return a->getCameraDistance() > b->getCameraDistance();
}

}  // namespace

SceneGraph::SceneGraph() {
  sunLight.changed.connect(this, &SceneGraph::onSunLightChanged);
}

SceneGraph::~SceneGraph() {
  // The objects are not owned and may outlive the graph, so none may keep a pointer to it.
  for (BaseObjekt* object : objects) {
    object->setSceneGraph(nullptr);
  }
}

void SceneGraph::addObject(BaseObjekt* object) {
  // The check also keeps the destroyed signal from being connected twice.
  if (!object || std::find(objects.begin(), objects.end(), object) != objects.end()) {
    return;
  }
  objects.push_back(object);
  object->setSceneGraph(this);
  object->destroyed.connect(this, &SceneGraph::onObjectDeleted);
}

void SceneGraph::removeObject(BaseObjekt* object) {
  if (!object) {
    return;
  }
  const auto found = std::find(objects.rbegin(), objects.rend(), object);
  if (found != objects.rend()) {
    // Turns the reverse iterator into a forward one for the same element: for the last of two
    // objects, next(found).base() is index 1.
    objects.erase(std::next(found).base());
  }
  object->destroyed.disconnect(this);
  object->setSceneGraph(nullptr);
}

void SceneGraph::onObjectDeleted(NamedObject* object) {
  objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
}

void SceneGraph::getVisibleObjects(Camera* /*camera*/, std::vector<BaseObjekt*>& out) {
  out.insert(out.end(), objects.begin(), objects.end());
}

void SceneGraph::getRenderList(Camera* camera, std::vector<BaseObjekt*>& out,
                               const std::vector<std::wstring>* passPath, const bool& sortList) {
  {
    const ScopedMeasure measure(L"Scenegraph.GetRenderList");
    // Entries already in out are not filtered by the path, but the sort below covers them too.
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

void SceneGraph::createInstanceList(std::vector<BaseObjekt*>& list) {
  std::vector<BaseObjekt*> sources;
  std::vector<BaseObjekt*> rest;
  for (BaseObjekt* object : list) {
    BaseObjekt* source = object->getInstanceSource();
    // Objects without an instancing source are drawn by themselves and keep their order.
    if (!source || !source->isInstancing()) {
      rest.push_back(object);
      continue;
    }
    // The first instance of a source in this call queues the source once and empties its old
    // instances. Objects A and B of source S plus a single X give the list S, X, with A and B held
    // by S.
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
  // A new number makes every stamp of this call outdated for the next one.
  ++instanceFrame;
}

void SceneGraph::sort(std::vector<BaseObjekt*>& list) {
  std::sort(list.begin(), list.end(), drawsBefore);
}

void SceneGraph::setLightParams(std::vector<BaseObjekt*>& list) {
  // Only the first object carries the stamp and receives the light; until the light changes, it is
  // not handed over to that object again.
  if (list.empty() || list.front()->lightStamp == lightStamp) {
    return;
  }
  list.front()->lightStamp = lightStamp;
  list.front()->setLightParams(sunLight.getLightDirection(), sunLight.getDiffuseColor(),
                               sunLight.getAmbientColor());
}

}  // namespace Zelvo
