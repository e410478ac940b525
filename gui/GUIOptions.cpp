#include <gui/GUIOptions.h>

namespace Zelvo {
namespace {

void readBool(const XMLNode& node, const wchar_t* key, bool& field) {
  if (const XMLAttribute* attribute = node.getAttribute(key))
    field = attribute->getBool();
}

}  // namespace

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
  if (dynamic_cast<const GUILayoutFILL_WOffset*>(manager))
    setLayoutManager(L"DEFAULT_USEOFFEST");
  else if (dynamic_cast<const GUILayoutFILL*>(manager))
    setLayoutManager(L"DEFAULT");
  else
    setLayoutManager(L"NULL");
}

void GUIOptions::setLayoutManager(const std::wstring& name) {
  layoutManager_.reset();
  // The key's spelling is the one the GUI files use.
  if (name == L"DEFAULT_USEOFFEST")
    layoutManager_ = std::make_unique<GUILayoutFILL_WOffset>();
  else if (name == L"DEFAULT")
    layoutManager_ = std::make_unique<GUILayoutFILL>();
}

void GUIOptions::load(const XMLNode& node) {
  readBool(node, L"ENABLED", enabled);
  readBool(node, L"DRAW_SUBWINDOWS", drawSubwindows);
  readBool(node, L"VISIBLE", visible);
  readBool(node, L"ACTIVATE_PARENT", activateParent);
  if (const XMLAttribute* ignore = node.getAttribute(L"INPUT_IGNORE"))
    inputIgnore = ignore->getUInt();
  readBool(node, L"INPUT_TO_PARENT", inputToParent);
  readBool(node, L"USE_TEXTURE_CHECK", useTextureCheck);
  readBool(node, L"MOUSE_MOVE", mouseMove);
  readBool(node, L"MOVE_PARENT", moveParent);
  readBool(node, L"CAN_BRING_TO_FRONT", canBringToFront);
  readBool(node, L"CAN_BRING_PARENT_TO_FRONT", bringParentToFront);
  readBool(node, L"DRAW_IN_CLIENT_ONLY", drawInClientOnly);
  readBool(node, L"USABLE_FOR_LAYOUTMANAGER", usableForLayoutManager);
  if (const XMLAttribute* manager = node.getAttribute(L"LAYOUTMANAGER"))
    setLayoutManager(manager->getValue());
  if (const XMLAttribute* param = node.getAttribute(L"LAYOUT_PARAM"))
    layoutParam = param->getValue();
}

GUIOptions GUIOptions::interpolate(const GUIOptions& start, const GUIOptions& target,
                                   const GUIOptions& current, double t) {
  GUIOptions result = current;
  if (!(t > 0.0 && t < 1.0)) {
    result.copySwitches(t == 0.0 ? start : target);
    return result;
  }
  result.visible = start.visible || target.visible;
  result.useTextureCheck = start.useTextureCheck || target.useTextureCheck;
  result.drawSubwindows = start.drawSubwindows && target.drawSubwindows;
  result.canBringToFront = start.canBringToFront && target.canBringToFront;
  result.bringParentToFront = start.bringParentToFront && target.bringParentToFront;
  result.activateParent = start.activateParent && target.activateParent;
  result.mouseMove = start.mouseMove && target.mouseMove;
  result.moveParent = start.moveParent && target.moveParent;
  result.drawInClientOnly = start.drawInClientOnly && target.drawInClientOnly;
  result.usableForLayoutManager = start.usableForLayoutManager && target.usableForLayoutManager;
  result.inputToParent = start.inputToParent && target.inputToParent;
  const GUIOptions& halfway = t < 0.5 ? start : target;
  result.enabled = halfway.enabled;
  result.inputIgnore = halfway.inputIgnore;
  return result;
}

}  // namespace Zelvo
