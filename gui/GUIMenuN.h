#pragma once
// A menu: one screen or overlay, a named set of GUI windows that blend to
// their shown goal together when the menu is activated and to their hidden
// goal when it is deactivated, with the rules which other menus go off
// ("INVERT_STATE") or come on ("SAME_STATE") with it, unless spared
// ("IGNORE_STATE"), and the links that react while it is active.
//
// Menus are read from "GUIMENU" nodes and owned by the menu manager, which
// activates them with a history; menus also switch each other directly.
// The blend time goes to GUIWindow::blendToGoal unchanged (0: at once).

#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <gui/GUIMenuContext.h>

namespace Zelvo {

class GUIMenuLinkN;
class GUIWindow;
class XMLNode;

class GUIMenuN : public NamedObject {
 public:
  // Reads the node; the linked windows are looked up in the context's GUI
  // system now, so the GUI files must be loaded first. "ACTIVE" is only
  // stored.
  GUIMenuN(const GUIMenuContext& context, const XMLNode& node);
  ~GUIMenuN() override;
  GUIMenuN(const GUIMenuN&) = delete;
  GUIMenuN& operator=(const GUIMenuN&) = delete;

  bool isActive() const { return active_; }
  // Active, and every linked window past the half-way of a running blend,
  // where its goal's input switches take over: from now on a click reaches
  // the menu's buttons.
  bool takesClicks() const;
  // Goal overrides of other menus, the linked windows to the shown goal,
  // the invert and same sets, the links told, the on-activate link run.
  // A call that arrives while this menu is being switched is ignored.
  void activate(const double& blendTime);
  // The linked windows to the hidden goal; nothing else.
  void deactivate(const double& blendTime);
  // The own links, then the global links named by "GUIMENULINKS".
  std::vector<GUIMenuLinkN*> collectLinks() const;
  // The first own link of that name, else the global one.
  GUIMenuLinkN* findLink(const std::wstring& name) const;

  std::uint32_t getMenuID() const { return menuId_; }
  // The windows the menu blends in and out, in the order of its node.
  const std::vector<Retained<GUIWindow>>& getLinkedWindows() const { return linkedWindows_; }
  double getSpeed() const { return speed_; }
  bool usesOnlyThisLinks() const { return useOnlyThisLinks_; }
  // An empty goal restores the configured one.
  void setActivateGoal(const std::wstring& goal);
  void setDeactivateGoal(const std::wstring& goal);

 private:
  struct GoalOverride {
    std::wstring menu;
    std::wstring goal;
  };
  // The menus `mask` selects, then those of `names` that exist.
  std::vector<GUIMenuN*> menuSet(std::uint32_t mask, const std::vector<std::wstring>& names) const;
  static std::vector<GoalOverride> readOverrides(const XMLNode& node, const wchar_t* child);
  void readKeys(const XMLNode& node);
  // Each linked window to `goal`, else `configured`, else `fallback`.
  void blendWindows(const std::wstring& goal, const std::wstring& configured,
                    const wchar_t* fallback, double blendTime);
  void applyOverrides();
  void applySets(const double& blendTime);

  GUIMenuContext context_;
  bool active_ = false;
  std::vector<std::wstring> invertNames_;
  std::uint32_t invertMask_ = 0xFFFFFFFFu;
  std::vector<std::wstring> sameNames_;
  std::uint32_t sameMask_ = 0;
  std::vector<std::wstring> ignoreNames_;
  std::uint32_t ignoreMask_ = 0;
  std::uint32_t menuId_ = 0;
  std::vector<Retained<GUIWindow>> linkedWindows_;
  std::vector<std::wstring> linkNames_;
  std::vector<GUIMenuLinkN*> ownLinks_;  // owned
  std::vector<GoalOverride> activateOverrides_;
  std::vector<GoalOverride> deactivateOverrides_;
  bool busy_ = false;
  double speed_ = 1.0;
  std::wstring activateGoal_ = L"AN";
  std::wstring configuredActivateGoal_ = L"AN";
  std::wstring deactivateGoal_ = L"AUS";
  std::wstring configuredDeactivateGoal_ = L"AUS";
  bool useOnlyThisLinks_ = false;
  std::wstring onActivateLink_;
};

}  // namespace Zelvo
