/*
 * Builds the objects and templates of a level from the objects file and keeps the list of
 * top-level objects that is updated, drawn, searched and picked from. The list and the template
 * table hold one reference per entry, while the draw list is a cache of plain pointers that is
 * rebuilt when marked out of date. Objects report depth changes through a signal, which only sets
 * that mark. Code that changes the list must first call holdListForSteps, so that an update in
 * progress can finish on the list it started with.
 */
#include "game/objects/TimeRenderObjectManager.h"

#include <algorithm>
#include <optional>

#include <core/NodeFileIncludes.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/AnimationLibraries.h>
#include <game/objects/DepthOrder.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimeCarrier.h>
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeFliessbandPart.h>
#include <game/objects/TimePartikelEmitter.h>
#include <game/objects/TimePath.h>
#include <game/objects/TimePathPart.h>
#include <game/objects/TimePercentObject.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeTransportCombiObjekt.h>

namespace TimeManagement {

namespace {

// Each object's whole tree is searched before the next object, so a sub-object of an earlier entry
// wins over a later entry of the same name.
TimeRenderObject* findInObjects(const std::vector<TimeRenderObject*>& list,
                                const std::wstring& name) {
  for (TimeRenderObject* object : list) {
    if (TimeRenderObject* found = object->findInTree(name)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

TimeRenderObjectManager* TimeRenderObjectManager::getInstance() {
  static TimeRenderObjectManager instance;
  return &instance;
}

TimeRenderObjectManager::~TimeRenderObjectManager() {
  clear();
}

// The new object carries one reference, which belongs to the caller. A TYPE that matches no word
// below gives a plain TimeRenderObject.
TimeRenderObject* TimeRenderObjectManager::createObject(const Zelvo::XMLNode& node) {
  std::wstring type;
  Zelvo::readAttribute(node, L"TYPE", type);
  if (type == L"PERCENT") {
    return new TimePercentObject(node);
  }
  if (type == L"TRANSPORT_OBJEKT") {
    return new TimeTransportObject(node);
  }
  if (type == L"TRANSPORT_COMBIOBJEKT") {
    return new TimeTransportCombiObjekt(node);
  }
  if (type == L"FLIESSBAND_PART") {
    return new TimeFliessbandPart(node);
  }
  if (type == L"FLIESSBAND") {
    return new TimeFliessband(node);
  }
  if (type == L"PATH_PART") {
    return new TimePathPart(node);
  }
  if (type == L"PATH") {
    return new TimePath(node);
  }
  if (type == L"CARRIER") {
    return new TimeCarrier(node);
  }
  if (type == L"PARTIKEL_EMITTER") {
    return new TimePartikelEmitter(node);
  }
  return new TimeRenderObject(node);
}

// ---- the objects file

void TimeRenderObjectManager::load(const Zelvo::XMLNode& root) {
  Zelvo::NodeFileIncludes includes(L"TimeRenderObjectManager");
  loadNode(root, includes);
}

// The order matters: animation libraries and included files come first, so their contents are in
// place when this file's templates are built, and templates precede the objects that may be copied
// from them. Included files go through the same function and share one `includes`.
void TimeRenderObjectManager::loadNode(const Zelvo::XMLNode& root,
                                       Zelvo::NodeFileIncludes& includes) {
  loadAnimationLibraries(root);
  includes.readEach(root, L"OBJECT_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  if (const Zelvo::XMLNode* section = root.getChild(L"VORLAGEN")) {
    readTemplates(*section);
  }
  if (const Zelvo::XMLNode* section = root.getChild(L"OBJEKTE")) {
    readObjects(*section);
  }
}

void TimeRenderObjectManager::readTemplates(const Zelvo::XMLNode& section) {
  // While this is set, addObject and removeObject refuse, so building a template cannot change the
  // level's list.
  readingTemplates_ = true;
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(section, L"RENDER_OBJECT")) {
    // Stored as soon as it is built, so findVorlage can already find it while the next template is
    // being constructed.
    templates_.push_back(createObject(child));
  }
  readingTemplates_ = false;
}

void TimeRenderObjectManager::readObjects(const Zelvo::XMLNode& section) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(section, L"RENDER_OBJECT")) {
    TimeRenderObject* object = createObject(child);
    // findObject also looks into sub-objects, so a name used deep inside an earlier object
    // triggers the warning too. The object is added all the same.
    if (object && !object->getName().empty() && findObject(object->getName())) {
      logObjectsWarning(L"TimeRenderObjectManager: a second object named \"" + object->getName() +
                        L"\"; events and lookups by that name reach the first\n");
    }
    addObject(object);
  }
}

// ---- the list

bool TimeRenderObjectManager::addObject(TimeRenderObject* object) {
  // On false no reference has been taken over; the caller still owns its own.
  if (readingTemplates_ || !object) {
    return false;
  }
  holdListForSteps();
  drawOrderDirty_ = true;
  // The caller's reference: the new entry's, or given back.
  auto handed = Zelvo::Retained<TimeRenderObject>::adopt(object);
  const auto listed = std::find(objects_.begin(), objects_.end(), object);
  // Adding A to the list A, B, C gives B, C, A. The signal is already connected from the first
  // time, and `handed` releases the surplus reference on return.
  if (listed != objects_.end()) {
    // Moved to the end with the entry's own reference. Giving back the
    // entry's first could end an object whose only reference it is.
    std::rotate(listed, listed + 1, objects_.end());
    return true;
  }
  objects_.push_back(handed.detach());
  object->depthChanged.connect(this, &TimeRenderObjectManager::onDepthChanged);
  return true;
}

bool TimeRenderObjectManager::removeObject(TimeRenderObject* object) {
  if (readingTemplates_) {
    return false;
  }
  bool removed = false;
  for (std::size_t i = objects_.size(); i-- > 0;) {
    if (objects_[i] != object) {
      continue;
    }
    holdListForSteps();
    object->depthChanged.disconnect(this);
    // Takes over the list's reference and releases it at the end of this pass, after the erase, so
    // an object that ends here is no longer in the list.
    const auto listed = Zelvo::Retained<TimeRenderObject>::adopt(object);
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
    removed = true;
  }
  drawOrderDirty_ = true;
  return removed;
}

TimeRenderObject* TimeRenderObjectManager::findObject(const std::wstring& name) const {
  return findInObjects(objects_, name);
}

TimeRenderObject* TimeRenderObjectManager::findVorlage(const std::wstring& name) const {
  return findInObjects(templates_, name);
}

// Sorting waits for the next getDrawList, so many depth changes between two frames cost one sort.
void TimeRenderObjectManager::onDepthChanged(TimeRenderObject* /*object*/, float /*depth*/) {
  drawOrderDirty_ = true;
}

// ---- the level's steps

// A step walks the list as it stood when the step began, every object alive
// until the step ends. An object's event may remove objects, add them or
// clear the level: before the first such change the step takes the list as
// a retained snapshot and walks on in that, so a step that changes nothing
// copies nothing.
class TimeRenderObjectManager::Step {
 public:
  // Steps form a chain, since an event fired during one update may start another. They must end in
  // reverse order, which living on the stack ensures.
  explicit Step(TimeRenderObjectManager& manager)
      : manager_(manager), outer_(manager.innermostStep_) {
    manager_.innermostStep_ = this;
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
  // Out of the chain before the snapshot's references go: a release may end
  // an object whose destruction changes the list.
  ~Step() { manager_.innermostStep_ = outer_; }

  Step* outer() const { return outer_; }
  void hold() {
    // Only the first change takes a snapshot; a later one would replace the list as it stood at
    // the start.
    if (!held_) {
      held_.emplace(manager_.objects_);
    }
  }
  TimeRenderObject* operator[](std::size_t i) const {
    return held_ ? (*held_)[i] : manager_.objects_[i];
  }

 private:
  TimeRenderObjectManager& manager_;
  Step* outer_;
  std::optional<Zelvo::RetainedSnapshot<TimeRenderObject>> held_;
};

void TimeRenderObjectManager::holdListForSteps() {
  for (Step* step = innermostStep_; step; step = step->outer()) {
    step->hold();
  }
}

void TimeRenderObjectManager::update(double dt) {
  Step step(*this);
  // The count stays valid because the list cannot change without a snapshot of this length being
  // taken first. If A's event removes B from A, B, C, step[1] is still B and it is updated once
  // more; an object added meanwhile waits for the next update.
  const std::size_t count = objects_.size();
  for (std::size_t i = 0; i < count; ++i) {
    step[i]->update(dt);
  }
}

const std::vector<TimeRenderObject*>& TimeRenderObjectManager::getDrawList() {
  if (drawOrderDirty_) {
    // Cleared before sorting, so a depth change reported during the sort marks the list again
    // instead of being lost.
    drawOrderDirty_ = false;
    drawList_ = sortedByDepth(objects_);
  }
  return drawList_;
}

void TimeRenderObjectManager::render(const TimeRenderContext& context) {
  for (TimeRenderObject* object : getDrawList()) {
    object->render(context);
  }
}

// Candidates are asked in reverse list order, not by depth, so the object added last is tried
// first.
TimeRenderObject* TimeRenderObjectManager::pick(const D3DXVECTOR2& point, bool onlyUnmarked) const {
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    if (TimeRenderObject* hit = (*it)->hitTest(point, onlyUnmarked)) {
      return hit;
    }
  }
  return nullptr;
}

TimeRenderObject* TimeRenderObjectManager::findMouseOver() const {
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    if (TimeRenderObject* found = (*it)->findMouseOver()) {
      return found;
    }
  }
  return nullptr;
}

std::vector<TimeRenderObject*> TimeRenderObjectManager::collectMarked(bool noDescend) const {
  std::vector<TimeRenderObject*> marked;
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    (*it)->collectMarked(marked, noDescend);
  }
  return marked;
}

void TimeRenderObjectManager::initAll() {
  // Events fired by init may add or remove objects. The snapshot keeps the indices valid; an
  // object added meanwhile is not initialised by this pass.
  const Zelvo::RetainedSnapshot<TimeRenderObject> objects(objects_);
  for (std::size_t i = objects.size(); i-- > 0;) {
    objects[i]->init();
  }
}

void TimeRenderObjectManager::clear() {
  holdListForSteps();
  std::vector<TimeRenderObject*> objects;
  // The list is emptied before any reference is given back, so code run by an ending object finds
  // no half-released entries.
  objects.swap(objects_);
  drawList_.clear();
  drawOrderDirty_ = true;
  // All signals are cut before the first release: an object that someone else still holds lives
  // on, but no longer reports here.
  for (TimeRenderObject* object : objects) {
    object->depthChanged.disconnect(this);
  }
  Zelvo::releaseAll(objects);
  Zelvo::releaseAll(templates_);
}

}  // namespace TimeManagement
