// The window as a whole: construction from a node, copying, the child
// tree, the z-order, the per-frame update and the layout.

#include "gui/GUIWindow.h"

#include <algorithm>
#include <utility>

#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <gui/GUISystem.h>
#include <gui/GUITooltipParam.h>

namespace Zelvo {

GUIWindow::GUIWindow(GUISystem& system, const std::wstring& name)
    : NamedObject(name), system_(system), userId_(name) {}

GUIWindow::GUIWindow(GUISystem& system, const XMLNode& node) : NamedObject(&node), system_(system) {
  loadWindowNode(node);
}

GUIWindow::GUIWindow(const GUIWindow& other)
    : NamedObject(other),
      GUIGoalHost(),
      state_(other.state_),
      system_(other.system_),
      userId_(other.userId_) {
  for (const Retained<GUITooltipParam>& tooltip : other.tooltips_) {
    auto copy = Retained<GUITooltipParam>::adopt(new GUITooltipParam(*tooltip));
    // The copied record still names the other window as its owner; without this line its
    // textRequested would pass the original window to receivers.
    copy->window = this;
    tooltips_.push_back(std::move(copy));
  }
}

GUIWindow::~GUIWindow() {
  // Each removal shortens the list by its last entry and clears that child's parent pointer, so a
  // child someone else still holds keeps no pointer to this dead window.
  while (!children_.empty()) {
    GUIWindow::removeChild(children_.back());
  }
}

void GUIWindow::loadWindowNode(const XMLNode& node) {
  // The pre-template comes from the templates loaded so far; one loaded
  // later is not looked for again.
  state_.loadTemplateKeys(node, [this](const std::wstring& name) -> const GUIWindowState* {
    const GUIWindow* vorlage = getSystem().findVorlage(name);
    return vorlage ? &vorlage->state_ : nullptr;
  });
  const XMLAttribute* userId = node.getAttribute(L"USER_ID");
  userId_ = userId ? userId->getValue() : getName();
  if (const XMLNode* params = node.getChild(L"WINDOW_PARAMS")) {
    state_.loadWindowParams(*params, *this, getSystem().getTextures());
    for (const XMLNode& tooltip : childrenNamed(*params, L"TOOLTIP")) {
      tooltips_.push_back(Retained<GUITooltipParam>::adopt(new GUITooltipParam(tooltip, this)));
    }
  }
  for (const XMLNode& childNode : childrenNamed(node, L"WINDOW")) {
    // The creator's reference goes once the list has taken its own.
    const auto child = Retained<GUIWindow>::adopt(getSystem().createWindow(childNode));
    // This runs inside the base constructor, so GUIWindow's own addChild is called even for a
    // derived widget. Appending keeps the node order among children of equal depth.
    addChild(child.get(), false, true);
  }
}

GUIWindow* GUIWindow::clone() const {
  return new GUIWindow(*this);
}

// Children.

bool GUIWindow::isSelfOrAncestor(const GUIWindow* window) const {
  for (const GUIWindow* w = this; w; w = w->parent_) {
    if (w == window) {
      return true;
    }
  }
  return false;
}

void GUIWindow::sortChildren() {
  // Stability matters: equal depths keep the order the callers gave them, which is how appending
  // and the front and back moves take effect.
  std::stable_sort(children_.begin(), children_.end(), [](GUIWindow* a, GUIWindow* b) {
    return a->state_.drawOptions.ebene < b->state_.drawOptions.ebene;
  });
}

bool GUIWindow::addChild(GUIWindow* child, const bool& adopt, const bool& append) {
  if (!child) {
    return true;
  }
  // Keeps the child alive through the signals and the change of parent. A refused child leaves the
  // caller's reference with the caller, even with adopt set.
  const Retained<GUIWindow> held(child);
  childAdding.emit(*child);
  // A window inside its own subtree would make every walk of the tree
  // endless, and the tree would keep itself alive.
  if (std::find(children_.begin(), children_.end(), child) != children_.end() ||
      isSelfOrAncestor(child)) {
    childAdded.emit(*child, false);
    return false;
  }
  // The list's reference: the caller's, or one of its own.
  Retained<GUIWindow> listed = adopt ? Retained<GUIWindow>::adopt(child) : held;
  children_.insert(append ? children_.end() : children_.begin(), listed.detach());
  sortChildren();
  // The child enters this list before it leaves the old one. The old parent's removeChild sets
  // parent_ to null, so the new parent may be written only afterwards. A child that setParent
  // already pointed here has no old list to leave.
  if (child->parent_ && child->parent_ != this) {
    child->parent_->removeChild(child);
  }
  child->parent_ = this;
  child->updateLayout();
  // The second pass lets this window's layout manager arrange the children with the new one among
  // them.
  updateLayout();
  childAdded.emit(*child, true);
  return true;
}

bool GUIWindow::removeChild(GUIWindow* child) {
  if (!child) {
    return false;
  }
  const Retained<GUIWindow> held(child);
  childRemoving.emit(*child);
  // Searched after the signal, because a receiver may change the list and so invalidate an
  // iterator found earlier. A window that is not a child still causes both signals, the second
  // with false.
  const auto found = std::find(children_.begin(), children_.end(), child);
  const bool removed = found != children_.end();
  if (removed) {
    // The list's reference, given back once the list no longer shows it.
    const Retained<GUIWindow> listed = Retained<GUIWindow>::adopt(*found);
    children_.erase(found);
    child->parent_ = nullptr;
  }
  childRemoved.emit(*child, removed);
  return removed;
}

void GUIWindow::releaseChildren() {
  // Parent pointers are cleared while the list still holds its references, so a child that
  // outlives the release does not point back here.
  for (GUIWindow* child : children_) {
    child->parent_ = nullptr;
  }
  releaseAll(children_);
}

void GUIWindow::releaseChildrenExcept(std::span<GUIWindow* const> parts) {
  // Walks a copy, since each removal erases from children_.
  const std::vector<GUIWindow*> children = children_;
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (std::find(parts.begin(), parts.end(), *child) == parts.end()) {
      GUIWindow::removeChild(*child);
    }
  }
}

void GUIWindow::setParent(GUIWindow* parent) {
  // Leaving the old parent gives back that list's reference, so the caller must hold one of its
  // own for the rest of this call. With a null parent no layout is done and the last screen
  // rectangle stays.
  if (parent_ && parent_ != parent) {
    parent_->removeChild(this);
  }
  parent_ = parent;
  if (parent_) {
    updateLayout();
  }
}

void GUIWindow::collectChildren(std::vector<GUIWindow*>& list) const {
  list.insert(list.end(), children_.begin(), children_.end());
}

void GUIWindow::collectDescendants(std::vector<GUIWindow*>& list) const {
  for (GUIWindow* child : children_) {
    list.push_back(child);
    child->collectDescendants(list);
  }
}

GUIWindow* GUIWindow::findWindow(const std::wstring& name) {
  if (getName() == name) {
    return this;
  }
  // Children are searched in drawing order, so among duplicate names the earlier drawn branch
  // wins.
  for (GUIWindow* child : children_) {
    if (GUIWindow* found = child->findWindow(name)) {
      return found;
    }
  }
  return nullptr;
}

bool GUIWindow::isEnabledInChain() const {
  for (const GUIWindow* w = this; w; w = w->parent_) {
    if (!w->state_.options.enabled) {
      return false;
    }
  }
  return true;
}

bool GUIWindow::isActive() const {
  return isEnabledInChain() && state_.options.visible;
}

// Z-order.

void GUIWindow::bringChildToFront(GUIWindow* child) {
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found != children_.end()) {
    children_.erase(found);
    children_.push_back(child);
  }
  // Restores the depth order after the move. With depths A0, B0, C5, bringing A forward gives B,
  // C, A and the sort then B, A, C: A passes B but stays under C.
  sortChildren();
  // The option limits only the climb to the parents; the child has already been moved by now.
  if (!state_.options.canBringToFront) {
    return;
  }
  if (parent_) {
    parent_->bringChildToFront(this);
  } else {
    getSystem().bringToFront(this);
  }
}

void GUIWindow::sendChildToBack(GUIWindow* child) {
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found != children_.end()) {
    children_.erase(found);
    children_.insert(children_.begin(), child);
  }
  // As in bringChildToFront, the child ends up first among its own depth, behind any siblings of
  // lower depth.
  sortChildren();
  if (!state_.options.canBringToFront) {
    return;
  }
  if (parent_) {
    parent_->sendChildToBack(this);
  } else {
    getSystem().sendToBack(this);
  }
}

void GUIWindow::bringToFront() {
  if (!state_.options.canBringToFront) {
    return;
  }
  if (!parent_) {
    getSystem().bringToFront(this);
  } else if (state_.options.bringParentToFront) {
    parent_->bringToFront();
  } else {
    parent_->bringChildToFront(this);
  }
}

void GUIWindow::sendToBack() {
  if (!state_.options.canBringToFront) {
    return;
  }
  if (!parent_) {
    getSystem().sendToBack(this);
  } else if (state_.options.bringParentToFront) {
    parent_->sendToBack();
  } else {
    parent_->sendChildToBack(this);
  }
}

// Update.

void GUIWindow::update(double dt) {
  // Goal signals sent during the blend may drop the last outside reference; this one keeps the
  // window valid until the children are done.
  const Retained<GUIWindow> self(this);
  state_.updateBlend(dt, *this);
  advanceTimers(dt);
  // The snapshot lets a child's update add or remove siblings without disturbing the loop; a child
  // added meanwhile waits for the next step.
  for (GUIWindow* child : RetainedSnapshot<GUIWindow>(children_)) {
    child->update(dt);
  }
}

void GUIWindow::advanceTimers(double dt) {
  GUIInputState& s = inputState_;
  (s.focused ? s.timeFocused : s.timeUnfocused) += dt;
  (s.pressed ? s.timePressed : s.timeUnpressed) += dt;
  const GUIDrawOptions& draw = state_.drawOptions;
  if (s.mouseOver) {
    s.timeMouseOver += dt;
    // Moves by the share of the blend time that has passed: with activeBlend 0.5 and dt 0.1 it
    // gains 0.2 a step and is full after five. A time of zero or less jumps straight to the end
    // value and avoids the division.
    s.markBlend = draw.activeBlend > 0.0 ? s.markBlend + dt / draw.activeBlend : 1.0;
  } else {
    s.timeMouseOut += dt;
    s.markBlend = draw.inactiveBlend > 0.0 ? s.markBlend - dt / draw.inactiveBlend : 0.0;
  }
  // A long step can overshoot either end.
  s.markBlend = std::clamp(s.markBlend, 0.0, 1.0);
}

// Templates and tooltips.

void GUIWindow::applyVorlagenPost() {
  // The window takes its template before its children take theirs. A name the system does not find
  // changes nothing.
  applyVorlage(state_.vorlagePost);
  for (GUIWindow* child : RetainedSnapshot<GUIWindow>(children_)) {
    child->applyVorlagenPost();
  }
}

void GUIWindow::applyVorlage(const GUIVorlageRef& ref) {
  if (const GUIWindow* vorlage = getSystem().findVorlage(ref.name)) {
    applyVorlage(vorlage, ref.mask);
  }
}

void GUIWindow::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  if (vorlage) {
    state_.applyVorlage(vorlage->state_, mask);
  }
}

void GUIWindow::addTooltipParams(const std::vector<Retained<GUITooltipParam>>& list) {
  // The records are shared, not copied, so their window field still names the original owner and
  // textRequested reports that one.
  tooltips_.insert(tooltips_.end(), list.begin(), list.end());
}

// Goals.

void GUIWindow::emitGoalStarted(GUIAnimationsGoal& goal) {
  goalStarted.emit(*this, goal);
}

void GUIWindow::emitGoalReached(GUIAnimationsGoal& goal) {
  goalReached.emit(*this, goal);
}

// Layout.

void GUIWindow::updateLayout() {
  const FloatRect before = screenRect_;
  // Uses the parent's stored rectangle, so the parent must be laid out first; the recursion below
  // keeps that order.
  const FloatRect parentRect = parent_ ? parent_->screenRect_ : getSystem().getScreenRect();
  screenRect_ = state_.layoutRect(parentRect);
  // Signals only a real change. Receivers run before the children are arranged, so they still see
  // the children's previous screen rectangles.
  if (screenRect_.left != before.left || screenRect_.top != before.top ||
      screenRect_.right != before.right || screenRect_.bottom != before.bottom) {
    layoutChanged.emit(*this);
  }
  if (GUILayoutManager* manager = state_.options.getLayoutManager()) {
    std::vector<GUILayoutChild> entries;
    for (GUIWindow* child : children_) {
      // The manager gets pointers to the children's own rectangles and options, in drawing order.
      // It must run before the loop below, where each child works out its screen rectangle from
      // them.
      entries.push_back({&child->state_.rect, &child->state_.options});
    }
    manager->apply(screenRect_, entries);
  }
  for (GUIWindow* child : RetainedSnapshot<GUIWindow>(children_)) {
    child->updateLayout();
  }
}

}  // namespace Zelvo
