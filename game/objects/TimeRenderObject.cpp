// Construction from a node, copying and cloning, the sub-object tree and the
// records read from the node (placements, tints, render parameters).

#include "game/objects/TimeRenderObject.h"

#include <algorithm>
#include <tuple>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/DepthOrder.h>
#include <game/objects/ObjectsLog.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>

namespace TimeManagement {

namespace {

// The running number of every level object made so far.
std::uint32_t nextObjectId = 0;

// The OR of the fit flags of the blank-separated words (unknown words add 0).
std::uint32_t drawParamsOf(const std::wstring& words) {
  std::uint32_t flags = 0;
  std::size_t start = 0;
  while (start < words.size()) {
    // Without a further blank, find returns npos; the minimum turns that into the end of the
    // string. Otherwise end + 1 would wrap to 0 and the loop would start over.
    const std::size_t end = std::min(words.find(L' ', start), words.size());
    // Two blanks in a row give an empty word, which is skipped.
    if (end > start) {
      flags |= Zelvo::BaseSprite::getDrawParamFromString(words.substr(start, end - start));
    }
    start = end + 1;
  }
  return flags;
}

}  // namespace

TimeRenderObject::TimeRenderObject(const Zelvo::XMLNode& node) : Zelvo::NamedObject(&node) {
  // The order counts: defaults first, then the template, then the node's own records, each
  // overriding what came before.
  setDefaults();
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    if (const TimeRenderObject* source =
            TimeRenderObjectManager::getInstance()->findVorlage(templateName)) {
      copyFrom(*source);
    } else {
      logObjectsWarning(L"TimeRenderObject \"" + getName() + L"\": template \"" + templateName +
                        L"\" not found, the object is made without it");
    }
  }
  readAnimations(node);
  readLocations(node);
  readColours(node);
  // More words than EVENT_COUNT do not compile, but fewer do and would leave null pointers at the
  // end of the array.
  static constexpr const wchar_t* kEventWords[EVENT_COUNT] = {
      L"ON_INIT",     L"ON_TRANSFORM", L"ON_LOOP",        L"ON_CLICK",       L"ON_DBL_CLICK",
      L"ON_MARK",     L"ON_UNMARK",    L"ON_MOUSE_ENTER", L"ON_MOUSE_LEAVE", L"USER_EVENT1",
      L"USER_EVENT2", L"USER_EVENT3",  L"USER_EVENT4"};
  readEvents(node, kEventWords, EVENT_COUNT, 0);
  readRenderParams(node);
  readDepthAndFlags(node);
  // Has to follow readDepthAndFlags, because addSub asks addSubsToManager_, which the node may
  // just have changed. Subs cloned from the template were added earlier, under the template's
  // setting.
  readSubObjects(node);
}

TimeRenderObject::TimeRenderObject(const TimeRenderObject& other)
    : Zelvo::NamedObject(other),
      relativeToParent_(other.relativeToParent_),
      addSubsToManager_(other.addSubsToManager_),
      locations_(other.locations_),
      defaultRenderParam_(other.defaultRenderParam_) {
  // Runs before copyFrom, which overwrites the event names cleared here. The new number and the
  // depth made from it remain, as copyFrom does not touch them.
  setDefaults();
  location_ = other.location_;
  colour_ = other.colour_;
  copyFrom(other);
}

TimeRenderObject::~TimeRenderObject() {
  actualAnimation_.reset();
  Zelvo::releaseAll(animations_);
  std::vector<TimeRenderObject*> subs;
  // Empties the member first, so that the object no longer lists its children while they are being
  // released.
  subs.swap(subs_);
  drawSubs_.clear();
  for (TimeRenderObject* sub : subs) {
    // Takes over the list's reference and drops it at the end of the turn, after the parent
    // pointer has been cleared.
    const auto listed = Zelvo::Retained<TimeRenderObject>::adopt(sub);
    // A child added to another object later points to that one, and its link must survive.
    if (sub->parent_ == this) {
      sub->parent_ = nullptr;
    }
  }
}

void TimeRenderObject::setDefaults() {
  objectId_ = nextObjectId++;
  // Without an EBENE of its own, an object's depth follows the order of making: the first gets 0,
  // the next 1.
  ebene_ = static_cast<float>(objectId_);
  depth_ = ebene_;
  eventNames_.assign(EVENT_COUNT, std::wstring());
  location_.enabled = true;
  colour_.enabled = true;
}

TimeRenderObject* TimeRenderObject::clone() const {
  return new TimeRenderObject(*this);
}

// Settings, locations and colours replace what the object has, but sub-objects and animations are
// appended to its lists. The object keeps its own name, number and depth.
void TimeRenderObject::copyFrom(const TimeRenderObject& source) {
  selectable_ = source.selectable_;
  eventNames_ = source.eventNames_;
  followTransformEvent();
  renderParams_ = source.renderParams_;
  defaultRenderParam_ = source.defaultRenderParam_;
  markColor_ = source.markColor_;
  markLocked_ = source.markLocked_;
  yposAsEbene_ = source.yposAsEbene_;
  subsDirty_ = true;
  depthDirty_ = true;
  drawSubsFirst_ = source.drawSubsFirst_;
  // Set before the subs are added below, because addSub reads it to decide whether they go to the
  // manager too.
  addSubsToManager_ = source.addSubsToManager_;
  useEbeneTerm_ = source.useEbeneTerm_;
  ebeneTerm_ = source.ebeneTerm_;
  drawParamX_ = source.drawParamX_;
  drawParamY_ = source.drawParamY_;
  for (const TimeRenderObject* sub : source.subs_) {
    // The clone's reference is handed over to the sub list. Each clone copies its own subs in
    // turn, so the whole subtree is duplicated.
    addSub(sub->clone(), true);
  }
  for (const Zelvo::Texture2DAnimation* animation : source.animations_) {
    // addAnimation takes a reference of its own and this one ends with the turn, which leaves
    // exactly the list's.
    const auto copy = Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(animation->clone());
    addAnimation(copy.get());
  }
  if (source.actualAnimation_) {
    // Looked up by name because the current animation must be one of this object's clones, not the
    // source's. If names repeat, the first in the list is taken.
    setActualAnimationByName(source.actualAnimation_->getName());
  }
  locations_ = source.locations_;
  colours_ = source.colours_;
  location_ = source.location_;
  colour_ = source.colour_;
}

// ---- records read from the node

void TimeRenderObject::readAnimations(const Zelvo::XMLNode& node) {
  const Zelvo::XMLNode* list = node.getChild(L"ANIMATIONS");
  // Without an ANIMATIONS child, the template's animations, current animation and draw parameters
  // stay as they are.
  if (!list) {
    return;
  }
  const Zelvo::Texture2DAnimationManager& library =
      *Zelvo::Texture2DAnimationManager::getInstance();
  for (unsigned int i = 0; i < list->countProperties(); ++i) {
    if (const Zelvo::Texture2DAnimation* prototype =
            library.getAnimation(list->getProperty(i)->getValue())) {
      const auto copy = Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(prototype->clone());
      addAnimation(copy.get());
    }
  }
  std::wstring current;
  // A name given here wins, though one that matches no animation changes nothing. Without a name
  // the template's current animation stays, and the first in the list is used only if there is
  // none.
  if (Zelvo::readAttribute(*list, L"ACTUAL_ANIMATION", current)) {
    setActualAnimationByName(current);
  } else if (!actualAnimation_ && !animations_.empty()) {
    setActualAnimation(0);
  }
  std::wstring words;
  if (Zelvo::readAttribute(*list, L"DRAWPARAM_X", words)) {
    drawParamX_ = drawParamsOf(words);
  }
  if (Zelvo::readAttribute(*list, L"DRAWPARAM_Y", words)) {
    drawParamY_ = drawParamsOf(words);
  }
}

void TimeRenderObject::readLocations(const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"LOCATION")) {
    std::wstring name;
    Zelvo::readAttribute(child, L"NAME", name);
    // A keyframe inherited from the template keeps what the node leaves out.
    TimeLocation location = findLocation(name);
    location.rect.load(child);
    // Needed for a new keyframe, since findLocation then returns a default one without this name.
    location.name = name;
    Zelvo::readAttribute(child, L"IS_RELATIV_TO_PREV", location.relativeToPrev);
    addLocation(location, true);
  }
  std::wstring current;
  if (Zelvo::readAttribute(node, L"ACTUAL_LOCATION", current)) {
    gotoLocation(current, 0.0);
  } else if (!locations_.empty()) {
    // Index 0 refers to the merged list, where the template's locations come first. Unlike the
    // current animation, the template's current location is not kept when ACTUAL_LOCATION is
    // missing.
    gotoLocationNr(0, 0.0);
  }
}

void TimeRenderObject::readColours(const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"COLOR")) {
    std::wstring name;
    Zelvo::readAttribute(child, L"NAME", name);
    // Starts from white even if the template has a colour of this name, so nothing is inherited
    // from that entry.
    D3DXCOLOR colour(1.0f, 1.0f, 1.0f, 1.0f);
    Zelvo::readHexColor(child, L"COLOR", colour);
    addColor(name, colour, true);
  }
  std::wstring current;
  if (Zelvo::readAttribute(node, L"ACTUAL_COLOR", current)) {
    setColor(current, 0.0);
  } else if (!colours_.empty()) {
    setColorNr(0, 0.0);
  }
}

void TimeRenderObject::readRenderParams(const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"RENDER_PARAM")) {
    addRenderParam(TimeRenderParam::fromNode(child));
  }
  if (const Zelvo::XMLNode* fallback = node.getChild(L"DEFAULT_RENDER_PARAM")) {
    // Without this child the default taken from the template stays in force.
    defaultRenderParam_ = TimeRenderParam::fromNode(*fallback);
  }
}

void TimeRenderObject::readDepthAndFlags(const Zelvo::XMLNode& node) {
  if (Zelvo::readAttribute(node, L"EBENE", ebene_)) {
    // Changed together with ebene_, so the depth read from the node counts at once instead of the
    // one made from the object's number.
    depth_ = ebene_;
  }
  Zelvo::readAttribute(node, L"YPOS_AS_EBENE", yposAsEbene_);
  Zelvo::readAttribute(node, L"SELECTABLE", selectable_);
  Zelvo::readHexColor(node, L"MARK_COLOR", markColor_);
  Zelvo::readAttribute(node, L"DRAW_SUBS_FIRST", drawSubsFirst_);
  Zelvo::readAttribute(node, L"ADD_SUBS_TO_MANAGER", addSubsToManager_);
  if (Zelvo::readAttribute(node, L"EBENE_TERM", ebeneTerm_)) {
    // Giving a term switches its use on. USE_EBENE_TERM is read afterwards, so a node can still
    // set a term and leave it switched off.
    useEbeneTerm_ = true;
  }
  Zelvo::readAttribute(node, L"USE_EBENE_TERM", useEbeneTerm_);
}

void TimeRenderObject::readSubObjects(const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"RENDER_OBJECT")) {
    // The created object's reference passes to the sub list; a null result is ignored by addSub.
    addSub(TimeRenderObjectManager::createObject(child), true);
  }
}

TimeLocation TimeRenderObject::findLocation(const std::wstring& name) const {
  for (const TimeLocation& location : locations_) {
    if (location.name == name) {
      return location;
    }
  }
  return TimeLocation{};
}

void TimeRenderObject::addLocation(const TimeLocation& location, bool replace) {
  if (replace) {
    for (TimeLocation& existing : locations_) {
      if (existing.name == location.name) {
        // Overwritten in place, so the entry keeps its index for calls that go by number. Without
        // `replace` a second entry of the same name is appended, and findLocation still returns
        // the first.
        existing = location;
        return;
      }
    }
  }
  locations_.push_back(location);
}

void TimeRenderObject::addColor(const std::wstring& name, const D3DXCOLOR& colour, bool replace) {
  if (replace) {
    for (TimeColorEntry& existing : colours_) {
      if (existing.name == name) {
        existing.colour = colour;
        return;
      }
    }
  }
  colours_.push_back({colour, name});
}

void TimeRenderObject::addRenderParam(const TimeRenderParam& param) {
  // A pass has one record: a node's RENDER_PARAM for a pass the template already covers changes
  // that record instead of adding another.
  for (TimeRenderParam& existing : renderParams_) {
    if (existing.name == param.name) {
      existing.colourKey = param.colourKey;
      existing.render = param.render;
      existing.trid = param.trid;
      return;
    }
  }
  renderParams_.push_back(param);
}

TimeRenderParam TimeRenderObject::getRenderParam(const std::wstring& passName) const {
  for (auto it = renderParams_.rbegin(); it != renderParams_.rend(); ++it) {
    if (it->name == passName) {
      return *it;
    }
  }
  return defaultRenderParam_;
}

// ---- animations

void TimeRenderObject::addAnimation(Zelvo::Texture2DAnimation* animation) {
  // The list's own reference, given back by the destructor. The caller keeps its own and remains
  // responsible for it.
  animation->retain();
  animations_.push_back(animation);
  // Connected for each listed animation, not just the current one, so switching the current
  // animation needs no reconnecting.
  animation->outOfRange.connect(this, &TimeRenderObject::onAnimationLoop);
}

void TimeRenderObject::makeCurrent(Zelvo::Texture2DAnimation* animation) {
  // Holds a second reference beside the list's; the destructor gives up both.
  actualAnimation_.reset(animation);
}

void TimeRenderObject::setActualAnimation(std::size_t index) {
  if (index < animations_.size()) {
    makeCurrent(animations_[index]);
  }
}

void TimeRenderObject::setActualAnimationByName(const std::wstring& name) {
  for (Zelvo::Texture2DAnimation* animation : animations_) {
    if (animation->getName() == name) {
      makeCurrent(animation);
      return;
    }
  }
}

// ---- the tree

void TimeRenderObject::addSub(TimeRenderObject* child, bool adopt) {
  if (!child) {
    return;
  }
  // The reference the sub list is to keep: the handed one, or one of its
  // own. An object not listed gives it back.
  auto listed = adopt ? Zelvo::Retained<TimeRenderObject>::adopt(child)
                      : Zelvo::Retained<TimeRenderObject>(child);
  // An object inside its own subtree would be updated, drawn and searched
  // for ever.
  for (const TimeRenderObject* above = this; above; above = above->parent_) {
    // The walk begins at this object, so adding it to itself is refused as well. If A holds B and
    // B is asked to take A, the walk goes from B to A and stops there. `listed` then drops its
    // reference.
    if (above == child) {
      logObjectsWarning(L"TimeRenderObject \"" + getName() + L"\": \"" + child->getName() +
                        L"\" not added as a sub-object: it holds this object");
      return;
    }
  }
  // Done before the check for a second entry, so a child already in the sub list is still offered
  // to the manager.
  if (addSubsToManager_) {
    // The manager's entry gets a reference of its own; an object it lists
    // already keeps its one entry.
    Zelvo::Retained<TimeRenderObject> entry(child);
    if (TimeRenderObjectManager::getInstance()->addObject(child)) {
      std::ignore = entry.detach();  // the manager's now
    }
  }
  if (std::find(subs_.begin(), subs_.end(), child) != subs_.end()) {
    return;  // a second entry is not made
  }
  child->depthChanged.connect(this, &TimeRenderObject::onSubDepthChanged);
  // From here the raw pointer in the list carries the reference, which removeSub or the destructor
  // adopts again to release it.
  subs_.push_back(listed.detach());
  // Replaces an earlier parent without leaving that parent's list, which is why the removing code
  // compares parent_ before clearing it.
  child->parent_ = this;
  rebuildDrawSubs();
}

void TimeRenderObject::removeSub(TimeRenderObject* child) {
  if (!child) {
    return;
  }
  // The child stays alive until the lists below are consistent again.
  const Zelvo::Retained<TimeRenderObject> keep(child);
  if (addSubsToManager_) {
    TimeRenderObjectManager::getInstance()->removeObject(child);
  }
  // Runs backwards so that erasing an entry does not shift those still to be checked.
  for (std::size_t i = subs_.size(); i-- > 0;) {
    if (subs_[i] != child) {
      continue;
    }
    if (child->parent_ == this) {
      child->parent_ = nullptr;
    }
    child->depthChanged.disconnect(this);
    // Adopting without retaining gives back the reference the list held once the entry has been
    // erased.
    const auto listed = Zelvo::Retained<TimeRenderObject>::adopt(child);
    subs_.erase(subs_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  rebuildDrawSubs();
}

void TimeRenderObject::rebuildDrawSubs() {
  subsDirty_ = false;
  // A separate sorted list; subs_ itself keeps the order of adding, which findInTree searches in.
  drawSubs_ = sortedByDepth(subs_);
}

void TimeRenderObject::onSubDepthChanged(TimeRenderObject* /*sub*/, float /*depth*/) {
  // Only marks the order as stale: drawSubs_ stays as it was until rebuildDrawSubs runs again.
  subsDirty_ = true;
}

// Searches depth first, this object before its subs. With subs X and "Licht", where X also holds a
// "Licht", the one inside X is found first. The result carries no extra reference, and the search
// ends because addSub refuses cycles.
TimeRenderObject* TimeRenderObject::findInTree(const std::wstring& name) {
  if (getName() == name) {
    return this;
  }
  for (TimeRenderObject* sub : subs_) {
    if (TimeRenderObject* found = sub->findInTree(name)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace TimeManagement
