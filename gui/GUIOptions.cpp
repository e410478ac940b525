/*
 * Copies, loads and blends a window's switches, with the layout manager handled apart from them
 * because it is held by a unique_ptr and cannot be copied. Copying and assigning take over the
 * switches and the layout parameter, then build a new manager of the source's kind. Blending works
 * on a copy of the current options and replaces only the switches, so the layout parameter stays
 * the current one's.
 */
#include "gui/GUIOptions.h"

#include <core/XMLNodeReading.h>

namespace Zelvo {

GUIOptions::GUIOptions(const GUIOptions& other) : layoutParam(other.layoutParam) {
  copySwitches(other);
  copyLayoutManager(other);
}

GUIOptions& GUIOptions::operator=(const GUIOptions& other) {
  // Remaking the manager from the source's kind needs the source intact.
  if (this != &other) {
    copySwitches(other);
    layoutParam = other.layoutParam;
    copyLayoutManager(other);
  }
  return *this;
}

// The switches are listed by hand, so a new one must be added here as well as in load and
// interpolate, or copies and blends lose it.
void GUIOptions::copySwitches(const GUIOptions& other) {
  visible = other.visible;
  enabled = other.enabled;
  drawSubwindows = other.drawSubwindows;
  useTextureCheck = other.useTextureCheck;
  activateParent = other.activateParent;
  bringParentToFront = other.bringParentToFront;
  canBringToFront = other.canBringToFront;
  mouseMove = other.mouseMove;
  moveParent = other.moveParent;
  drawInClientOnly = other.drawInClientOnly;
  usableForLayoutManager = other.usableForLayoutManager;
  inputToParent = other.inputToParent;
  inputIgnore = other.inputIgnore;
}

void GUIOptions::copyLayoutManager(const GUIOptions& source) {
  const GUILayoutManager* manager = source.layoutManager_.get();
  // The offset kind is asked first, so an object that passes both casts keeps it. A null manager
  // fails both and ends as none.
  if (dynamic_cast<const GUILayoutFILL_WOffset*>(manager)) {
    setLayoutManager(L"DEFAULT_USEOFFEST");
  } else if (dynamic_cast<const GUILayoutFILL*>(manager)) {
    setLayoutManager(L"DEFAULT");
  } else {
    setLayoutManager(L"NULL");
  }
}

void GUIOptions::setLayoutManager(const std::wstring& name) {
  layoutManager_.reset();
  // The key's spelling is the one the GUI files use.
  if (name == L"DEFAULT_USEOFFEST") {
    layoutManager_ = std::make_unique<GUILayoutFILL_WOffset>();
  } else if (name == L"DEFAULT") {
    layoutManager_ = std::make_unique<GUILayoutFILL>();
  }
}

void GUIOptions::load(const XMLNode& node) {
  readAttribute(node, L"ENABLED", enabled);
  readAttribute(node, L"DRAW_SUBWINDOWS", drawSubwindows);
  readAttribute(node, L"VISIBLE", visible);
  readAttribute(node, L"ACTIVATE_PARENT", activateParent);
  readAttribute(node, L"INPUT_IGNORE", inputIgnore);
  readAttribute(node, L"INPUT_TO_PARENT", inputToParent);
  readAttribute(node, L"USE_TEXTURE_CHECK", useTextureCheck);
  readAttribute(node, L"MOUSE_MOVE", mouseMove);
  readAttribute(node, L"MOVE_PARENT", moveParent);
  readAttribute(node, L"CAN_BRING_TO_FRONT", canBringToFront);
  readAttribute(node, L"CAN_BRING_PARENT_TO_FRONT", bringParentToFront);
  readAttribute(node, L"DRAW_IN_CLIENT_ONLY", drawInClientOnly);
  readAttribute(node, L"USABLE_FOR_LAYOUTMANAGER", usableForLayoutManager);
  // Called only when the key is present, because even an unknown name drops the manager already
  // held.
  if (const XMLAttribute* manager = node.getAttribute(L"LAYOUTMANAGER")) {
    setLayoutManager(manager->getValue());
  }
  readAttribute(node, L"LAYOUT_PARAM", layoutParam);
}

GUIOptions GUIOptions::interpolate(const GUIOptions& start, const GUIOptions& target,
                                   const GUIOptions& current, double t) {
  GUIOptions result = current;
  // Written as a negation so that NaN lands here as well; like -0.1 or 1.0 it takes the target's
  // switches, and only exactly 0 takes the start's.
  if (!(t > 0.0 && t < 1.0)) {
    result.copySwitches(t == 0.0 ? start : target);
    return result;
  }
  result.visible = start.visible || target.visible;
  result.useTextureCheck = start.useTextureCheck || target.useTextureCheck;
  // Going from on to off, an allowed switch is off from the first step; going from off to on, it
  // waits for the end.
  result.drawSubwindows = start.drawSubwindows && target.drawSubwindows;
  result.canBringToFront = start.canBringToFront && target.canBringToFront;
  result.bringParentToFront = start.bringParentToFront && target.bringParentToFront;
  result.activateParent = start.activateParent && target.activateParent;
  result.mouseMove = start.mouseMove && target.mouseMove;
  result.moveParent = start.moveParent && target.moveParent;
  result.drawInClientOnly = start.drawInClientOnly && target.drawInClientOnly;
  result.usableForLayoutManager = start.usableForLayoutManager && target.usableForLayoutManager;
  result.inputToParent = start.inputToParent && target.inputToParent;
  // At 0.5 the target already counts, the same limit GUIMenuN::takesClicks uses.
  const GUIOptions& halfway = t < 0.5 ? start : target;
  result.enabled = halfway.enabled;
  result.inputIgnore = halfway.inputIgnore;
  return result;
}

}  // namespace Zelvo
