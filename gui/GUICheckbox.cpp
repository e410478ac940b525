/*
 * Joins a caption and a checkbox button into one window. The XML constructor creates both parts,
 * gives them the window's draw settings, reads "CHECKBOX_PARAMS" and only then attaches them; the
 * copy constructor clones them instead. readParams boils the layout down to a side, a relative
 * share and a pixel amount, from which placeButton and placeLabel derive two rectangles that fill
 * the window between them. User IDs and templates pass on to both parts, while sendToBox_ decides
 * whether a left press goes to the button or is handled as the window's own.
 */
#include "gui/GUICheckbox.h"

#include <vector>

#include <core/XMLNodeReading.h>
#include <gui/GUICheckboxButton.h>
#include <gui/GUILabel.h>
#include <gui/GUISystem.h>
#include <gui/GUIWords.h>

namespace Zelvo {
namespace {

// "a", or "a b" meaning a / b; `value` stays without the attribute.
void readSize(const XMLAttribute* attribute, float& value) {
  if (!attribute) {
    return;
  }
  const std::vector<std::wstring> words = splitWords(attribute->getValue());
  if (words.empty()) {
    return;
  }
  // "0.3" gives 0.3 and "1 4" gives 0.25; words after the second are ignored. A text without words
  // has already returned, so the caller's default stands.
  value = XMLProperty(words[0]).getFloat();
  if (words.size() > 1) {
    value /= XMLProperty(words[1]).getFloat();
  }
}

}  // namespace

GUICheckbox::GUICheckbox(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  label_ = new GUILabel(getSystem(), getName() + L"_LABEL");
  button_ = new GUICheckboxButton(getSystem(), getName() + L"_BUTTON");
  label_->addTooltipParams(getTooltipParams());
  button_->addTooltipParams(getTooltipParams());
  // Now that this is a checkbox, a template checkbox's parts pass too.
  GUIWindow::applyVorlage(getState().vorlagePre);
  for (GUIWindow* part : {static_cast<GUIWindow*>(label_), static_cast<GUIWindow*>(button_)}) {
    // The whole record is replaced and then stripped of its textures, so this must come before
    // readParams, which may load textures of the parts' own.
    part->getDrawOptions() = getDrawOptions();
    part->getDrawOptions().releaseTextures();
  }
  // Hit tests pass through the caption to the checkbox.
  label_->getOptions().inputIgnore = GUIOptions::kIgnoreSelf;
  button_->getOptions().moveParent = true;
  if (const XMLNode* params = node.getChild(L"CHECKBOX_PARAMS")) {
    readParams(*params);
  }
  // The default goals are captured after readParams, so that they include the places and textures
  // set there.
  label_->captureDefaultGoal();
  button_->captureDefaultGoal();
  GUIWindow::addChild(label_, true, true);
  GUIWindow::addChild(button_, true, true);
  setUserID(getUserID());
}

GUICheckbox::GUICheckbox(const GUICheckbox& other)
    : GUIWindow(other), sendToBox_(other.sendToBox_) {
  label_ = static_cast<GUILabel*>(other.label_->clone());
  button_ = static_cast<GUICheckboxButton*>(other.button_->clone());
  GUIWindow::addChild(label_, true, true);
  GUIWindow::addChild(button_, true, true);
  setUserID(getUserID());
}

GUIWindow* GUICheckbox::clone() const {
  return new GUICheckbox(*this);
}

void GUICheckbox::readParams(const XMLNode& params) {
  Side side = kLeft;
  if (const XMLAttribute* a = params.getAttribute(L"CHECKBOX_LOC")) {
    const std::wstring& word = a->getValue();
    // The comparison is exact, so a word in lower case or an unknown one means the left side, as
    // does a missing attribute.
    side = word == L"RIGHT" ? kRight : word == L"TOP" ? kTop : word == L"BOTTOM" ? kBottom : kLeft;
  }
  float s = 0.25f;
  float o = 0.0f;
  readSize(params.getAttribute(L"CHECKBOX_SIZE"), s);
  readAttribute(params, L"SEND_TO_BOX", sendToBox_);
  if (const XMLNode* b = params.getChild(L"CHECKBOX_BUTTON_PARAMS")) {
    if (const XMLAttribute* a = b->getAttribute(L"ENABLED")) {
      button_->setChecked(a->getBool());
    }
    if (const XMLAttribute* a = b->getAttribute(L"ENABLE_TIMER")) {
      button_->setEnableTimer(a->getDouble());
    }
    if (const XMLAttribute* a = b->getAttribute(L"ONE_WAY_CLICK")) {
      button_->setOneWayClick(a->getInt());
    }
    // This child overrides the share read from the attribute of the same name, and it is the only
    // source of the pixel amount. Without it, the attribute's share or 0.25 applies with 0 pixels.
    if (const XMLNode* size = b->getChild(L"CHECKBOX_SIZE")) {
      readSize(size->getAttribute(L"OFF"), o);
      readSize(size->getAttribute(L"REL"), s);
    }
    if (const XMLNode* names = b->getChild(L"GROUP_NAMES")) {
      button_->readGroupNames(*names);
    }
    if (const XMLNode* limit = b->getChild(L"MIN_SIZE")) {
      button_->getMinSize().load(*limit);
    }
    if (const XMLNode* limit = b->getChild(L"MAX_SIZE")) {
      button_->getMaxSize().load(*limit);
    }
    // Stands outside the size check so that the defaults place the button too, and after it so
    // that the final values count.
    placeButton(side, s, o);
    if (const XMLNode* textures = b->getChild(L"TEXTURES_2D")) {
      button_->getDrawOptions().loadTextures(*textures, getSystem().getTextures());
    }
  }
  if (const XMLNode* labelParams = params.getChild(L"LABEL_PARAMS")) {
    label_->loadLabelParams(*labelParams);
    // Uses s and o as the button's node left them. That node therefore has to be read first, or
    // caption and box would overlap or leave a gap.
    placeLabel(side, s, o);
    if (const XMLNode* textures = labelParams->getChild(L"TEXTURES_2D")) {
      label_->getDrawOptions().loadTextures(*textures, getSystem().getTextures());
    }
  }
}

void GUICheckbox::placeButton(Side side, float s, float o) {
  GUIRect& r = button_->getRect();
  const bool across = side == kLeft || side == kRight;  // the box takes a column
  // With the box on the right, s = 0.25 and o = 10, a window 200 wide gives a box 50 + 10 = 60
  // wide, starting at 150 - 10 = 140.
  r.size = across ? GUIRectParams(s, 1, o, 0) : GUIRectParams(1, s, 0, o);
  switch (side) {
    case kRight:
      r.pos = GUIRectParams(1 - s, 0, -o, 0);
      break;
    case kBottom:
      r.pos = GUIRectParams(0, 1 - s, 0, -o);
      break;
    default:
      r.pos = GUIRectParams(0, 0, 0, 0);
  }
}

void GUICheckbox::placeLabel(Side side, float s, float o) {
  GUIRect& r = label_->getRect();
  const bool across = side == kLeft || side == kRight;
  // The complement of placeButton: in the same example the caption gets 150 - 10 = 140, starting
  // at 0. Only a box on the left or at the top pushes the caption away from the origin, so the two
  // switches name opposite sides. Change both methods together.
  r.size = across ? GUIRectParams(1 - s, 1, -o, 0) : GUIRectParams(1, 1 - s, 0, -o);
  switch (side) {
    case kLeft:
      r.pos = GUIRectParams(s, 0, o, 0);
      break;
    case kTop:
      r.pos = GUIRectParams(0, s, 0, o);
      break;
    default:
      r.pos = GUIRectParams(0, 0, 0, 0);
  }
}

void GUICheckbox::setUserID(const std::wstring& id) {
  GUIWindow::setUserID(id);
  label_->setUserID(id);
  button_->setUserID(id);
}

void GUICheckbox::onLeftButtonDown(MouseState& mouse) {
  if (button_ && sendToBox_) {
    // The button must not have inputToParent set while this forwarding is on: it would hand the
    // press to its parent, which is this window, and the two would call each other without end.
    button_->onLeftButtonDown(mouse);
  } else {
    GUIWindow::onLeftButtonDown(mouse);
  }
}

bool GUICheckbox::addChild(GUIWindow*, const bool&, const bool&) {
  return false;
}

bool GUICheckbox::removeChild(GUIWindow*) {
  return false;
}

void GUICheckbox::releaseChildren() {
  GUIWindow* const parts[] = {label_, button_};
  releaseChildrenExcept(parts);
}

void GUICheckbox::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  const auto* box = dynamic_cast<const GUICheckbox*>(vorlage);
  if (!box) {
    return;
  }
  // Only what the template box offers and the caller asks for counts as given. The parts are asked
  // for position and size on top of that, but sendToBox_ below follows the narrower mask.
  const std::int32_t given = box->getState().isVorlageFor & mask;
  const std::int32_t partMask = given | GUIVorlageAspect::kPosition | GUIVorlageAspect::kSize;
  label_->applyVorlage(box->label_, partMask);
  button_->applyVorlage(box->button_, partMask);
  if (given & GUIVorlageAspect::kOptions) {
    sendToBox_ = box->sendToBox_;
  }
}

}  // namespace Zelvo
