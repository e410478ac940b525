#pragma once
// The menu flow of the menu file: the GUI files it names, its menus,
// global links and events. Menus are activated by name with a
// browser-like history (undo goes back and forth, a new activation forgets
// the forward part), every activation is announced by menuChanged, and
// typed keys and window clicks go to the links of the active menus in
// priority order until one ends the chain.
//
//   GUIMenuManagerN& menus = *GUIMenuManagerN::getInstance();
//   menus.load(menuFileRoot);
//   menus.menuChanged.connect(game, &Game::onMenuChanged);
//   menus.activateMenu(L"HAUPTMENU", -1.0);   // negative: the menu's own speed
//   ...each update step:  menus.update(dt);
//
// Keys arrive by the keyboard's keyTyped signal; clicks by the click
// signals of every window that existed when a menu file was loaded.

#include <cstdint>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <gui/GUIMenuContext.h>

namespace Zelvo {

class GUIMenuEventN;
class GUIMenuLinkN;
class GUIMenuN;
class GUIWindow;
class KeyState;
class XMLNode;

class GUIMenuManagerN : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // The one manager, built on the first call.
  static GUIMenuManagerN* getInstance();

  // Listens to the keyboard's typed keys.
  GUIMenuManagerN();
  ~GUIMenuManagerN() override;
  GUIMenuManagerN(const GUIMenuManagerN&) = delete;
  GUIMenuManagerN& operator=(const GUIMenuManagerN&) = delete;

  // A menu file's root: its GUI files, then menus, links and events (all
  // appended), the menus marked "ACTIVE" switched on (outside the
  // history), "ACTIVE_MENU" activated, and the clicks of every window
  // routed here.
  void load(const XMLNode& root);
  // The menu becomes current and, when it was not current, the newest
  // history entry; menuChanged follows. A negative blend time uses the
  // menu's "SPEED". True when a menu is current afterwards.
  bool activateMenu(GUIMenuN* menu, const double& blendTime);
  // False, and nothing changes, when no menu has that name.
  bool activateMenu(const std::wstring& name, const double& blendTime);
  // Moves `steps` through the history (clamped to its ends) and activates
  // the menu there; the history stays. Null, and nothing changes, while
  // the history is empty.
  GUIMenuN* undo(const std::int32_t& steps, const double& blendTime);
  // The history entry `offset` from the current one, clamped to the
  // history; null while it is empty.
  GUIMenuN* getHistoryMenu(const std::int32_t& offset) const;
  GUIMenuN* getCurrentMenu() const { return current_.get(); }
  // Where undo stands in the history: 0 is the oldest entry.
  std::int32_t getHistoryPosition() const { return historyPos_; }

  // What its menus and links work with: the program's GUI system, this
  // manager and the program's keyboard layouts.
  GUIMenuContext getContext();

  GUIMenuN* findMenu(const std::wstring& name) const;
  GUIMenuLinkN* findLink(const std::wstring& name) const;
  GUIMenuEventN* findEvent(const std::wstring& name) const;
  // Every menu whose "MENU_ID" shares a bit with the mask, in file order.
  std::vector<GUIMenuN*> getMenusByIdMask(const std::uint32_t& mask) const;
  // The links that may react now: the current menu's, then those of the
  // other active menus, stably sorted by priority, highest first; only the
  // current menu's, unsorted, when it says "USE_ONLY_THIS_LINKS".
  std::vector<GUIMenuLinkN*> gatherLinks() const;
  // Lets the reacting links advance.
  void update(const double& dt);

  // Dispatch: every reacting link is asked first, then the triggered ones
  // run in order until one returns true.
  void onKeyTyped(KeyState& keys, const unsigned char& scanCode);
  void onWindowLeftClick(GUIWindow& window);
  void onWindowRightClick(GUIWindow& window);

  // Drops every menu, link and event and the history.
  void clear();

  // (new current menu, previous current menu or null)
  sigslot::signal2<GUIMenuN&, GUIMenuN*> menuChanged;

 private:
  template <class Trigger>
  void dispatch(Trigger&& triggered);
  // Current menu = `menu`, activated, announced, logged.
  void makeCurrent(GUIMenuN* menu, const double& blendTime);
  void routeClicks();

  std::vector<GUIMenuN*> menus_;        // one reference each
  std::vector<GUIMenuLinkN*> links_;    // owned
  std::vector<GUIMenuEventN*> events_;  // owned
  Retained<GUIMenuN> current_;
  std::int32_t historyPos_ = -1;
  std::vector<GUIMenuN*> history_;  // no references
};

}  // namespace Zelvo
