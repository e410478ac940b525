/*
 * Switches a named set of GUI windows between a shown and a hidden goal and carries the change
 * over to other menus. The constructor reads the node once; activate then applies goal overrides,
 * blends the windows, runs the invert and same sets and ends with the links. Other menus and
 * global links are kept as names or masks and looked up through the manager when used, so they may
 * be loaded after this menu. Menus switch each other recursively, and busy_ ends the cycles.
 */
#include "gui/GUIMenuN.h"

#include <algorithm>

#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <gui/GUIMenuLinkN.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuNodes.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <gui/GUIWindowState.h>

namespace Zelvo {

GUIMenuN::GUIMenuN(const GUIMenuContext& context, const XMLNode& node)
    : NamedObject(&node), context_(context) {
  readKeys(node);
}

GUIMenuN::~GUIMenuN() {
  releaseAll(linkedWindows_);
  releaseAll(ownLinks_);
}

void GUIMenuN::readKeys(const XMLNode& node) {
  readAttribute(node, L"MENU_ID", menuId_);
  readAttribute(node, L"SPEED", speed_);
  readAttribute(node, L"ACTIVE", active_);
  // The configured goal is kept beside the working one, because another menu's override replaces
  // only the working goal and an empty override has to bring the configured one back.
  if (readAttribute(node, L"ACTIVATE_GOAL", configuredActivateGoal_)) {
    activateGoal_ = configuredActivateGoal_;
  }
  if (readAttribute(node, L"DEACTIVATE_GOAL", configuredDeactivateGoal_)) {
    deactivateGoal_ = configuredDeactivateGoal_;
  }
  readAttribute(node, L"USE_ONLY_THIS_LINKS", useOnlyThisLinks_);
  readAttribute(node, L"ON_ACTIVATE_LINK", onActivateLink_);
  for (const std::wstring& name : readMenuNames(node, L"LINKED_GUI_WINDOWS")) {
    if (GUIWindow* window = context_.gui.findWindow(name)) {
      linkedWindows_.emplace_back(window);
    }
  }
  invertNames_ = readMenuNames(node, L"INVERT_STATE");
  // Without an ID_MASK every bit is set, so the invert set holds every menu whose MENU_ID is not
  // 0; the same and ignore masks default to 0 and select none.
  invertMask_ = readMenuMask(node, L"INVERT_STATE", 0xFFFFFFFFu);
  sameNames_ = readMenuNames(node, L"SAME_STATE");
  sameMask_ = readMenuMask(node, L"SAME_STATE", 0);
  ignoreNames_ = readMenuNames(node, L"IGNORE_STATE");
  ignoreMask_ = readMenuMask(node, L"IGNORE_STATE", 0);
  linkNames_ = readMenuNames(node, L"GUIMENULINKS");
  for (const XMLNode& child : childrenNamed(node, L"GUIMENULINK")) {
    GUIMenuLinkN* link = GUIMenuLinkN::create(context_, child);
    link->load(&child);
    ownLinks_.push_back(link);
  }
  activateOverrides_ = readOverrides(node, L"USE_ACTIVATE_GOAL");
  deactivateOverrides_ = readOverrides(node, L"USE_DEACTIVATE_GOAL");
}

std::vector<GUIMenuN::GoalOverride> GUIMenuN::readOverrides(const XMLNode& node,
                                                            const wchar_t* child) {
  std::vector<GoalOverride> overrides;
  for (const XMLNode& entry : childrenNamed(node, child)) {
    GoalOverride o;
    readAttribute(entry, L"MENU", o.menu);
    readAttribute(entry, L"GOAL", o.goal);
    overrides.push_back(o);
  }
  return overrides;
}

void GUIMenuN::setActivateGoal(const std::wstring& goal) {
  activateGoal_ = goal.empty() ? configuredActivateGoal_ : goal;
}

void GUIMenuN::setDeactivateGoal(const std::wstring& goal) {
  deactivateGoal_ = goal.empty() ? configuredDeactivateGoal_ : goal;
}

std::vector<GUIMenuN*> GUIMenuN::menuSet(std::uint32_t mask,
                                         const std::vector<std::wstring>& names) const {
  GUIMenuManagerN& manager = context_.menus;
  std::vector<GUIMenuN*> set = manager.getMenusByIdMask(mask);
  for (const std::wstring& name : names) {
    if (GUIMenuN* menu = manager.findMenu(name)) {
      set.push_back(menu);
    }
  }
  return set;
}

bool GUIMenuN::takesClicks() const {
  // The half-way of GUIOptions::interpolate.
  return active_ && std::none_of(linkedWindows_.begin(), linkedWindows_.end(),
                                 [](const Retained<GUIWindow>& window) {
                                   // A progress of 0.49 still blocks clicks and 0.5 lets them
                                   // through; a menu without linked windows takes them as soon as
                                   // it is active.
                                   const GUIWindowState& state = window->getState();
                                   return state.isBlending() && state.blendProgress < 0.5;
                                 });
}

void GUIMenuN::blendWindows(const std::wstring& goal, const std::wstring& configured,
                            const wchar_t* fallback, double blendTime) {
  // The choice is made for each window on its own, so one may follow an override while its
  // neighbour, lacking that goal, uses the configured one.
  for (const Retained<GUIWindow>& window : linkedWindows_) {
    if (window->hasGoal(goal)) {
      window->blendToGoal(goal, blendTime);
    } else if (window->hasGoal(configured)) {
      window->blendToGoal(configured, blendTime);
    } else {
      window->blendToGoal(fallback, blendTime);
    }
  }
}

// Runs before the windows blend and before other menus are switched, since both read the goals set
// here. An override stays in force until another replaces it or an empty goal resets it.
void GUIMenuN::applyOverrides() {
  GUIMenuManagerN& manager = context_.menus;
  for (const GoalOverride& o : activateOverrides_) {
    if (GUIMenuN* menu = manager.findMenu(o.menu)) {
      menu->setActivateGoal(o.goal);
    }
  }
  for (const GoalOverride& o : deactivateOverrides_) {
    if (GUIMenuN* menu = manager.findMenu(o.menu)) {
      menu->setDeactivateGoal(o.goal);
    }
  }
}

void GUIMenuN::applySets(const double& blendTime) {
  const std::vector<GUIMenuN*> ignored = menuSet(ignoreMask_, ignoreNames_);
  auto spared = [&](GUIMenuN* menu) {
    return menu == this || std::find(ignored.begin(), ignored.end(), menu) != ignored.end();
  };
  // Off comes before on, so a menu in both sets ends up active: with the default invert mask and a
  // same mask of 4, a menu with ID 4 that is not ignored is first deactivated, then activated.
  for (GUIMenuN* menu : menuSet(invertMask_, invertNames_)) {
    if (!spared(menu)) {
      menu->deactivate(blendTime);
    }
  }
  for (GUIMenuN* menu : menuSet(sameMask_, sameNames_)) {
    if (!spared(menu)) {
      menu->activate(blendTime);
    }
  }
}

void GUIMenuN::activate(const double& blendTime) {
  // Two menus that name each other under SAME_STATE would recurse without end; the nested call on
  // the first one returns here. The same test in deactivate keeps the partner's invert set from
  // switching this menu off midway.
  if (busy_) {
    return;
  }
  busy_ = true;
  active_ = true;
  applyOverrides();
  blendWindows(activateGoal_, configuredActivateGoal_, L"AN", blendTime);
  applySets(blendTime);
  for (GUIMenuLinkN* link : collectLinks()) {
    link->onMenuActivated();
  }
  // Still inside the busy section, so a link that tries to switch this very menu has no effect on
  // it.
  if (GUIMenuLinkN* link = findLink(onActivateLink_)) {
    link->execute();
  }
  busy_ = false;
}

void GUIMenuN::deactivate(const double& blendTime) {
  if (busy_) {
    return;
  }
  busy_ = true;
  active_ = false;
  blendWindows(deactivateGoal_, configuredDeactivateGoal_, L"AUS", blendTime);
  busy_ = false;
}

std::vector<GUIMenuLinkN*> GUIMenuN::collectLinks() const {
  std::vector<GUIMenuLinkN*> links = ownLinks_;
  for (const std::wstring& name : linkNames_) {
    if (GUIMenuLinkN* link = context_.menus.findLink(name)) {
      links.push_back(link);
    }
  }
  return links;
}

GUIMenuLinkN* GUIMenuN::findLink(const std::wstring& name) const {
  for (GUIMenuLinkN* link : ownLinks_) {
    if (link->getName() == name) {
      return link;
    }
  }
  return context_.menus.findLink(name);
}

}  // namespace Zelvo
