/*
 * Builds a push button out of a window and one caption label and keeps the two in step. The
 * constructors create or clone the label, attach it and hand it the button's user ID. The public
 * addChild and removeChild refuse everything, so the label is attached through GUIWindow::addChild
 * by name. Later changes of user ID or template go to the window first and then on to label_.
 */
#include "gui/GUIButton.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <gui/GUILabel.h>

namespace Zelvo {

GUIButton::GUIButton(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  label_ = new GUILabel(getSystem(), getName() + L"_LABEL");
  label_->addTooltipParams(getTooltipParams());
  // Now that this is a button, a template button's caption passes too.
  GUIWindow::applyVorlage(getState().vorlagePre);
  GUIOptions& o = label_->getOptions();
  o.mouseMove = getOptions().mouseMove;
  o.moveParent = true;
  o.inputToParent = true;
  // Must run before readParams: it resets the caption's draw options and rectangle, and the margin
  // and label parameters then build on that.
  fitLabel();
  if (const XMLNode* params = node.getChild(L"BUTTON_PARAMS")) {
    readParams(*params);
  }
  label_->captureDefaultGoal();
  setUserID(getUserID());
}

GUIButton::GUIButton(GUISystem& system, const std::wstring& name) : GUIWindow(system, name) {
  label_ = new GUILabel(getSystem(), name + L"_LABEL");
  label_->getOptions().inputToParent = true;
  fitLabel();
  label_->captureDefaultGoal();
  setUserID(getUserID());
}

GUIButton::GUIButton(const GUIButton& other) : GUIWindow(other) {
  label_ = static_cast<GUILabel*>(other.label_->clone());
  GUIWindow::addChild(label_, true, true);
  label_->captureDefaultGoal();
  setUserID(getUserID());
}

GUIWindow* GUIButton::clone() const {
  return new GUIButton(*this);
}

void GUIButton::fitLabel() {
  label_->getDrawOptions() = getDrawOptions();
  // The assignment above copied the button's textures too. Dropping them here clears the label's
  // slots only.
  label_->getDrawOptions().releaseTextures();
  label_->getRect().pos = GUIRectParams(0.0f, 0.0f, 0.0f, 0.0f);
  label_->getRect().size = GUIRectParams(1.0f, 1.0f, 0.0f, 0.0f);
  GUIWindow::addChild(label_, true, true);
}

void GUIButton::readParams(const XMLNode& params) {
  if (const XMLNode* margin = params.getChild(L"RAND_SIZE")) {
    // "x" or "x y": one value serves both axes. The label's place starts at
    // 0 0 (fitLabel).
    GUIRect& r = label_->getRect();
    readNumbers(*margin, L"REL", r.pos.relX, r.pos.relY, IfMissing::RepeatLast);
    readNumbers(*margin, L"OFF", r.pos.offX, r.pos.offY, IfMissing::RepeatLast);
    // The margin is taken off both sides. REL "0.1" and OFF "4" on a button 200 wide start the
    // caption at 24 and make it 160 - 8 = 152 wide, which leaves 24 on the right.
    r.size = GUIRectParams(1.0f - 2.0f * r.pos.relX, 1.0f - 2.0f * r.pos.relY, -2.0f * r.pos.offX,
                           -2.0f * r.pos.offY);
  }
  if (const XMLNode* labelParams = params.getChild(L"LABEL_PARAMS")) {
    label_->loadLabelParams(*labelParams);
  }
}

void GUIButton::setUserID(const std::wstring& id) {
  GUIWindow::setUserID(id);
  label_->setUserID(id);
}

bool GUIButton::addChild(GUIWindow*, const bool&, const bool&) {
  return false;
}

bool GUIButton::removeChild(GUIWindow*) {
  return false;
}

void GUIButton::releaseChildren() {
  GUIWindow* const parts[] = {label_};
  releaseChildrenExcept(parts);
}

void GUIButton::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  const auto* button = dynamic_cast<const GUIButton*>(vorlage);
  if (!button) {
    return;
  }
  // Position and size are or-ed in after the masking, so they are asked for even when the template
  // button or the caller's mask leaves them out.
  label_->applyVorlage(button->label_, (button->getState().isVorlageFor & mask) |
                                           GUIVorlageAspect::kPosition | GUIVorlageAspect::kSize);
}

}  // namespace Zelvo
