#pragma once
// A menu link: "when this happens while these menus are in this state, do
// that". Triggers are key combinations (typed keys) and clicks on windows
// with given user ids; conditions test which menus are active and which
// windows are under the mouse; the base actions activate menus and call
// menu events. The kinds made by create() replace the actions.
//
//   GUIMenuLinkN* link = GUIMenuLinkN::create(menus.getContext(), linkNode);
//   link->load(&linkNode);
//   if (link->onKey(keys, scanCode)) stop = link->execute();
//   link->release();
//
// Links are owned by whoever read them (the menu manager for the global
// ones, a menu for its own, a combination for its parts).

#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <gui/GUIMenuContext.h>

namespace Zelvo {

class GUIMenuN;
class GUIWindow;
class KeyState;
class TastaturLayout;
class XMLNode;

class GUIMenuLinkN : public NamedObject {
 public:
  // The keys of a "TRIGGER_KEYCOMBO": fixed scan codes and the names of
  // windows whose shown text names a further key.
  struct KeyCombo {
    std::vector<unsigned char> scanCodes;
    std::vector<std::wstring> keyWindows;
  };

  // Names windows, menus and events of the context's GUI system and menu
  // manager, keys of its keyboard layouts.
  explicit GUIMenuLinkN(const GUIMenuContext& context) : context_(context) {}
  ~GUIMenuLinkN() override = default;

  // The link of the kind the node's "TYPE" names, not loaded yet; an
  // unknown or missing kind gives a plain link.
  static GUIMenuLinkN* create(const GUIMenuContext& context, const XMLNode& node);

  // "NAME", then the trigger, condition and action keys. Key names are
  // looked up in the active keyboard layout now.
  void load(const XMLNode* node) override;

  // True when one of the combinations fires at this key and the
  // conditions hold. A combination fires while exactly its keys are down,
  // once at the press (at every repeat too with "CONTINUOUS_KEY_TRIGGER").
  virtual bool onKey(KeyState& keys, const unsigned char& scanCode);
  // True when the window's user id is listed and the conditions hold.
  virtual bool onLeftClick(GUIWindow& window);
  virtual bool onRightClick(GUIWindow& window);
  // The actions; true ends the manager's chain ("BREAK_AFTER_AKTION").
  virtual bool execute();
  // A menu that holds or names the link was activated.
  virtual void onMenuActivated() {}
  // Once per update step while a menu holding or naming it is active.
  virtual void update(const double& dt) { (void)dt; }
  // Required menus active, forbidden menus not, and, when mouse-over
  // windows are listed, one of them under the mouse.
  virtual bool canTrigger();

  std::uint32_t getPriority() const { return priority_; }
  bool getBreakAfterAction() const { return breakAfterAction_; }

 protected:
  // Emits the "CALL_EVENTS" events that exist, in order, with this link.
  void callEvents();
  const GUIMenuContext& context() const { return context_; }
  // The context's active keyboard layout; null when none is.
  TastaturLayout* activeLayout() const;

 private:
  bool combinationFires(const KeyCombo& combo, KeyState& keys) const;
  bool clickMatches(const std::vector<std::wstring>& ids, GUIWindow& window);

  // The scan code of the key a key window names by the first character of
  // its shown text.
  bool keyOfWindow(const std::wstring& name, unsigned char& out) const;
  KeyCombo readCombo(const XMLNode& node) const;
  // The menus of those names that exist.
  std::vector<GUIMenuN*> existingMenus(const std::vector<std::wstring>& names) const;

  GUIMenuContext context_;
  std::vector<std::wstring> requiredMenus_;
  std::uint32_t requiredMask_ = 0;
  std::vector<std::wstring> forbiddenMenus_;
  std::uint32_t forbiddenMask_ = 0;
  std::vector<KeyCombo> keyCombos_;
  std::vector<std::wstring> leftClickIds_;
  std::vector<std::wstring> rightClickIds_;
  std::vector<std::wstring> menusToActivate_;
  std::vector<std::wstring> mouseOverWindows_;
  bool breakAfterAction_ = true;
  std::vector<std::wstring> eventsToCall_;
  bool continuousKeyTrigger_ = false;
  // Read unsigned: minus one is the highest priority.
  std::uint32_t priority_ = 0;
};

}  // namespace Zelvo
