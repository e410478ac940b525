/*
 * Draws and steers a list of post effects through the PostEffect interface, so that a caller can
 * treat them as one. The constructor reads the group's own settings and leaves the list empty;
 * makeChildren has to follow it. Calls such as render and addTime then walk the list from first to
 * last, and the destructor releases its entries.
 */
#include "render3d/renderers/PE_Combiniation.h"

#include <algorithm>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

PE_Combiniation::PE_Combiniation(const XMLNode* node, PostEffectRenderer* owner,
                                 DeferredRenderer* deferred)
    : PostEffect(node, owner, deferred) {
  setSkipPriority(skipPriority);
}

void PE_Combiniation::makeChildren(const XMLNode& node, ChildMaker make) {
  for (const XMLNode& child : childrenNamed(node, L"POSTEFFECT")) {
    if (PostEffect* made = make(&child, renderer, deferredRenderer)) {
      children.push_back(made);
    }
  }
  // A child may come with a skip priority of its own; this replaces it with the group's, also in
  // children added by an earlier call.
  setSkipPriority(skipPriority);
}

PE_Combiniation::PE_Combiniation(const PE_Combiniation& other) : PostEffect(other) {
  // Children are cloned, not shared, because each group releases its own list when it dies.
  for (const PostEffect* child : other.children) {
    children.push_back(child->clone());
  }
}

PE_Combiniation::~PE_Combiniation() {
  // The group's own extra passes were never counted in the table.
  unregisterExtraPasses();
  // The children must outlive the unregistering above. That call also cleared passesRegistered, so
  // the base destructor does not unregister a second time.
  releaseAll(children);
}

PostEffect* PE_Combiniation::clone() const {
  return new PE_Combiniation(*this);
}

bool PE_Combiniation::registerExtraPasses() {
  bool any = false;
  for (PostEffect* child : children) {
    // The child's call stands left of ||, so it runs even when any is already true; the other way
    // round, children after the first success would be left out.
    any = child->registerExtraPasses() || any;
  }
  passesRegistered = true;
  return any;
}

bool PE_Combiniation::unregisterExtraPasses() {
  bool any = false;
  for (PostEffect* child : children) {
    any = child->unregisterExtraPasses() || any;
  }
  passesRegistered = false;
  return any;
}

void PE_Combiniation::render(Camera* camera) {
  // Equal values still draw: with priority 2, level 2 draws and level 3 skips the whole group.
  if (!enabled || skipLevel > skipPriority) {
    return;
  }
  for (PostEffect* child : children) {
    child->render(camera);
  }
}

void PE_Combiniation::bindEffect() {
  for (PostEffect* child : children) {
    child->bindEffect();
  }
}

void PE_Combiniation::addTime(double step) {
  for (PostEffect* child : children) {
    child->addTime(step);
  }
}

PostEffect* PE_Combiniation::find(const std::wstring& name) {
  if (getName() == name) {
    return this;
  }
  for (PostEffect* child : children) {
    // A child that is itself a group searches its own children here, so the first match in
    // depth-first order wins.
    if (PostEffect* found = child->find(name)) {
      return found;
    }
  }
  return nullptr;
}

void PE_Combiniation::setSkipPriority(std::uint32_t value) {
  PostEffect::setSkipPriority(value);
  for (PostEffect* child : children) {
    child->setSkipPriority(value);
  }
}

void PE_Combiniation::setSkipLevel(const std::uint32_t& level) {
  PostEffect::setSkipLevel(level);
  for (PostEffect* child : children) {
    child->setSkipLevel(level);
  }
}

void PE_Combiniation::setEnabled(bool on) {
  PostEffect::setEnabled(on);
  for (PostEffect* child : children) {
    child->setEnabled(on);
  }
}

void PE_Combiniation::setDeferred(const bool& on) {
  for (PostEffect* child : children) {
    child->setDeferred(on);
  }
}

bool PE_Combiniation::isActive() const {
  return std::all_of(children.begin(), children.end(),
                     [](const PostEffect* child) { return child->isActive(); });
}

}  // namespace Zelvo
