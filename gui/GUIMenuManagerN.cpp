/*
 * Owns the menus, global links and events of the loaded files and routes input to them. Typed keys
 * and window clicks arrive as signals, and dispatch asks the links of the active menus whether
 * they fire and then runs those that do. Actions come back through activateMenu or undo, which
 * share current_, history_ and historyPos_ and announce the change. The history holds plain
 * pointers into menus_, so clear has to empty both together.
 */
#include "gui/GUIMenuManagerN.h"

#include <algorithm>

#include <core/GlobalLogger.h>
#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <gui/GUIMenuEventN.h>
#include <gui/GUIMenuLinkN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <input/DirectInputInterface.h>
#include <input/KeyState.h>
#include <input/TastaturLayoutManager.h>

namespace Zelvo {

namespace {

// If several items share a name, the one loaded first is found.
template <class T>
T* findNamed(const std::vector<T*>& list, const std::wstring& name) {
  for (T* item : list) {
    if (item->getName() == name) {
      return item;
    }
  }
  return nullptr;
}

// Zero is a real blend time and is passed on; a negative value asks for the menu's own speed.
double blendTimeFor(const GUIMenuN& menu, const double& blendTime) {
  return blendTime < 0.0 ? menu.getSpeed() : blendTime;
}

}  // namespace

GUIMenuManagerN* GUIMenuManagerN::getInstance() {
  static GUIMenuManagerN instance;
  return &instance;
}

GUIMenuManagerN::GUIMenuManagerN() {
  // Both are made first, so that they outlive the menus and their windows.
  GUISystem::getInstance();
  DirectInputInterface::getKeyState().keyTyped.connect(this, &GUIMenuManagerN::onKeyTyped);
}

GUIMenuManagerN::~GUIMenuManagerN() {
  clear();
}

GUIMenuContext GUIMenuManagerN::getContext() {
  return GUIMenuContext{*GUISystem::getInstance(), *this, *TastaturLayoutManager::getInstance()};
}

void GUIMenuManagerN::clear() {
  // The current menu's extra hold is dropped before the lists give up theirs.
  current_.reset();
  releaseAll(menus_);
  releaseAll(links_);
  releaseAll(events_);
  history_.clear();
  // Minus one means no entry; the next activation raises it to 0, the index of the first entry.
  historyPos_ = -1;
}

void GUIMenuManagerN::load(const XMLNode& root) {
  // The GUI files come first: menus look their windows up while they are read.
  for (const XMLNode& entry : childrenNamed(root, L"GUI")) {
    std::wstring file;
    if (!readAttribute(entry, L"FILE", file)) {
      continue;
    }
    XMLNode gui;
    gui.load(file, 0);  // an unreadable file adds nothing
    GUISystem::getInstance()->load(gui);
  }
  if (const XMLNode* menus = root.getChild(L"GUIMENUS")) {
    const GUIMenuContext context = getContext();
    // Collects the menus of this call, so that loading a second file does not activate the earlier
    // menus again.
    std::vector<GUIMenuN*> added;
    for (const XMLNode& node : childrenNamed(*menus, L"GUIMENU")) {
      added.push_back(new GUIMenuN(context, node));
      menus_.push_back(added.back());
    }
    for (const XMLNode& node : childrenNamed(*menus, L"GUIMENULINK")) {
      GUIMenuLinkN* link = GUIMenuLinkN::create(context, node);
      link->load(&node);
      links_.push_back(link);
    }
    for (const XMLNode& node : childrenNamed(*menus, L"GUIEVENT")) {
      events_.push_back(new GUIMenuEventN(node));
    }
    // Waits until the links and events of this node have been read. These calls bypass
    // activateMenu, so the menus neither become current nor enter the history; the one named by
    // ACTIVE_MENU below does both.
    for (GUIMenuN* menu : added) {
      if (menu->isActive()) {
        menu->activate(0.0);
      }
    }
    if (const XMLAttribute* active = menus->getAttribute(L"ACTIVE_MENU")) {
      if (GUIMenuN* menu = findMenu(active->getValue())) {
        activateMenu(menu, 0.0);
      }
    }
  }
  // Comes last so that windows from the GUI files loaded above are connected too.
  routeClicks();
}

void GUIMenuManagerN::routeClicks() {
  std::vector<GUIWindow*> windows;
  GUISystem::getInstance()->collectAllWindows(windows);
  for (GUIWindow* window : windows) {
    // Dropped first, so that loading again never doubles a connection.
    window->leftClick.disconnect(this);
    window->rightClick.disconnect(this);
    window->leftClick.connect(this, &GUIMenuManagerN::onWindowLeftClick);
    window->rightClick.connect(this, &GUIMenuManagerN::onWindowRightClick);
  }
}

void GUIMenuManagerN::makeCurrent(GUIMenuN* menu, const double& blendTime) {
  // Set before the activation, so code run by it already sees the new current menu.
  current_.reset(menu);
  menu->activate(blendTimeFor(*menu, blendTime));
}

bool GUIMenuManagerN::activateMenu(GUIMenuN* menu, const double& blendTime) {
  if (!menu) {
    return false;
  }
  // Held until the change is announced.
  const Retained<GUIMenuN> previous = current_;
  makeCurrent(menu, blendTime);
  // Activating the current menu again adds no entry. Otherwise everything after the present
  // position is cut off: with A, B, C and the position back at 0, activating D raises it to 1,
  // shortens the list to A and appends D.
  if (menu != previous.get()) {
    ++historyPos_;
    history_.resize(static_cast<std::size_t>(historyPos_));
    history_.push_back(menu);
  }
  menuChanged.emit(*menu, previous.get());
  globalLog().write(LogLevel::Essential, LogType::Information, current_->getName() + L"\n");
  return current_ != nullptr;
}

bool GUIMenuManagerN::activateMenu(const std::wstring& name, const double& blendTime) {
  GUIMenuN* menu = findMenu(name);
  return menu && activateMenu(menu, blendTime);
}

GUIMenuN* GUIMenuManagerN::undo(const std::int32_t& steps, const double& blendTime) {
  if (history_.empty()) {
    return nullptr;
  }
  const std::int64_t last = static_cast<std::int64_t>(history_.size()) - 1;
  // The sum is formed in 64 bits so that extreme step counts cannot overflow, then held inside the
  // list. With three entries and position 2, -1 gives 1, -5 gives 0 and +9 stays at 2. The entries
  // remain, so positive steps go forward again.
  historyPos_ = static_cast<std::int32_t>(
      std::max<std::int64_t>(0, std::min<std::int64_t>(std::int64_t{historyPos_} + steps, last)));
  const Retained<GUIMenuN> previous = current_;
  GUIMenuN* menu = history_[static_cast<std::size_t>(historyPos_)];
  // Runs even when the position did not move, so a step back at the oldest entry activates that
  // menu once more.
  makeCurrent(menu, blendTime);
  menuChanged.emit(*menu, previous.get());
  globalLog().write(LogLevel::Essential, LogType::Information, current_->getName() + L"\n");
  return menu;
}

// Looks along the history without moving in it. An offset past either end gives the first or last
// entry; null means an empty history.
GUIMenuN* GUIMenuManagerN::getHistoryMenu(const std::int32_t& offset) const {
  if (history_.empty()) {
    return nullptr;
  }
  const std::int64_t last = static_cast<std::int64_t>(history_.size()) - 1;
  const std::int64_t at =
      std::max<std::int64_t>(0, std::min<std::int64_t>(std::int64_t{historyPos_} + offset, last));
  return history_[static_cast<std::size_t>(at)];
}

GUIMenuN* GUIMenuManagerN::findMenu(const std::wstring& name) const {
  return findNamed(menus_, name);
}

GUIMenuLinkN* GUIMenuManagerN::findLink(const std::wstring& name) const {
  return findNamed(links_, name);
}

GUIMenuEventN* GUIMenuManagerN::findEvent(const std::wstring& name) const {
  return findNamed(events_, name);
}

std::vector<GUIMenuN*> GUIMenuManagerN::getMenusByIdMask(const std::uint32_t& mask) const {
  std::vector<GUIMenuN*> selected;
  for (GUIMenuN* menu : menus_) {
    // One shared bit is enough, and a mask of 0 matches no menu.
    if (menu->getMenuID() & mask) {
      selected.push_back(menu);
    }
  }
  return selected;
}

std::vector<GUIMenuLinkN*> GUIMenuManagerN::gatherLinks() const {
  std::vector<GUIMenuLinkN*> links;
  if (current_) {
    links = current_->collectLinks();
    // An exclusive current menu shuts out the links of the other active menus, and its own keep
    // the order in which it collected them.
    if (current_->usesOnlyThisLinks()) {
      return links;
    }
  }
  for (GUIMenuN* menu : menus_) {
    if (menu == current_ || !menu->isActive()) {
      continue;
    }
    const std::vector<GUIMenuLinkN*> own = menu->collectLinks();
    links.insert(links.end(), own.begin(), own.end());
  }
  // Highest priority first. The stable sort keeps equals in order, so the current menu's links,
  // inserted first, go before those of other menus with the same priority.
  std::stable_sort(links.begin(), links.end(), [](const GUIMenuLinkN* a, const GUIMenuLinkN* b) {
    return a->getPriority() > b->getPriority();
  });
  return links;
}

void GUIMenuManagerN::update(const double& dt) {
  for (GUIMenuLinkN* link : gatherLinks()) {
    link->update(dt);
  }
}

// An action may activate menus and so change another link's conditions; a link already in the list
// still runs, unless one before it returned true and ended the chain. The list holds plain
// pointers, so the links must live until the loop ends.
template <class Trigger>
void GUIMenuManagerN::dispatch(Trigger&& triggered) {
  // Every trigger is decided before any action runs.
  std::vector<GUIMenuLinkN*> fired;
  for (GUIMenuLinkN* link : gatherLinks()) {
    if (triggered(*link)) {
      fired.push_back(link);
    }
  }
  for (GUIMenuLinkN* link : fired) {
    if (link->execute()) {
      break;
    }
  }
}

void GUIMenuManagerN::onKeyTyped(KeyState& keys, const unsigned char& scanCode) {
  dispatch([&](GUIMenuLinkN& link) { return link.onKey(keys, scanCode); });
}

// An action may click windows itself and so enter dispatch again before the outer call is done;
// this works because the lists there are local to each call.
void GUIMenuManagerN::onWindowLeftClick(GUIWindow& window) {
  dispatch([&](GUIMenuLinkN& link) { return link.onLeftClick(window); });
}

void GUIMenuManagerN::onWindowRightClick(GUIWindow& window) {
  dispatch([&](GUIMenuLinkN& link) { return link.onRightClick(window); });
}

}  // namespace Zelvo
