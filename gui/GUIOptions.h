#pragma once
// A window's behaviour switches and its layout manager. Copies get a fresh
// manager of the same kind with default settings, never a share of the
// source's: a scroll panel's offset belongs to the panel that set it.

#include <cstdint>
#include <memory>
#include <string>

#include <core/XMLNode.h>
#include <gui/GUILayoutManager.h>

namespace Zelvo {

class GUIOptions {
 public:
  // "INPUT_IGNORE" bits.
  enum InputIgnore : std::uint32_t {
    kIgnoreSelf = 1,      // never hit; button reactions only report false
    kIgnoreChildren = 2,  // children are never hit
  };

  GUIOptions() = default;
  GUIOptions(const GUIOptions& other);
  GUIOptions& operator=(const GUIOptions& other);
  ~GUIOptions() = default;

  // An "OPTIONS" node; absent keys keep their values, so a node read on top
  // of a template changes only what it names.
  void load(const XMLNode& node);
  // "DEFAULT_USEOFFEST" gives a GUILayoutFILL_WOffset, "DEFAULT" a
  // GUILayoutFILL, anything else ("NULL") none; the old manager goes first.
  void setLayoutManager(const std::wstring& name);
  // A new manager of the kind `source` holds, in default state.
  void copyLayoutManager(const GUIOptions& source);
  GUILayoutManager* getLayoutManager() const { return layoutManager_.get(); }

  // `current` with the switches blended from `start` to `target`: while the
  // blend runs, "shown" switches are on when either side has them and
  // "allowed" switches only when both do, so a window fading in is visible
  // from the first step and one fading out until the end; enabled and
  // input-ignore change at half-way. t = 0 gives the start's, any other t
  // outside the blend the target's.
  static GUIOptions interpolate(const GUIOptions& start, const GUIOptions& target,
                                const GUIOptions& current, double t);

  bool visible = true;
  bool enabled = true;
  bool drawSubwindows = true;
  bool useTextureCheck = false;
  bool activateParent = false;
  bool bringParentToFront = false;
  bool canBringToFront = true;
  bool mouseMove = false;
  bool moveParent = false;
  bool drawInClientOnly = false;
  bool usableForLayoutManager = true;
  std::wstring layoutParam = L"NULL";
  bool inputToParent = false;
  std::uint32_t inputIgnore = 0;

 private:
  // Every switch, without the layout parameter and the manager.
  void copySwitches(const GUIOptions& other);

  std::unique_ptr<GUILayoutManager> layoutManager_;
};

}  // namespace Zelvo
