/*
 * Keeps a checked flag and shows it as a cross-fade. A press ends in setChecked, which announces
 * the change and unchecks the linked partners; update then moves blendTime_ towards 0 or
 * enableTimer_, and drawSelf turns their ratio into the alpha of four texture layers. Group names
 * are only collected at first and become links in applyVorlagenPost, when the named windows can be
 * looked up. The links are plain pointers, kept valid by the destructor and by each partner's
 * destroyed signal.
 */
#include "gui/GUICheckboxButton.h"

#include <algorithm>
#include <cmath>

#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <gui/GUISystem.h>

namespace Zelvo {
namespace {

// White with the alpha as its byte.
D3DCOLOR whiteWithAlpha(double alpha) {
  std::uint32_t byte = 0;
  if (alpha >= 1.0) {
    byte = 255;
  } else if (alpha > 0.0) {
    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, so the colour is 0x80FFFFFF. Values
    // outside 0 to 1 are clamped by the two tests.
    byte = static_cast<std::uint32_t>(alpha * 255.0 + 0.5);
  }
  return byte << 24 | 0x00FFFFFFu;
}

}  // namespace

GUICheckboxButton::GUICheckboxButton(GUISystem& system, const XMLNode& node)
    : GUIWindow(system, node) {
  // Now that this is a checkbox button, a template's settings pass too.
  GUIWindow::applyVorlage(getState().vorlagePre);
  if (const XMLNode* params = node.getChild(L"CHECKBOX_BUTTON_PARAMS")) {
    // Set quietly: nobody can listen yet.
    readAttribute(*params, L"ENABLED", checked_);
    readAttribute(*params, L"ENABLE_TIMER", enableTimer_);
    readAttribute(*params, L"ONE_WAY_CLICK", oneWayClick_);
    readAttribute(*params, L"DRAW_ENABLED_FULL", drawCheckedFull_);
    if (const XMLNode* names = params->getChild(L"GROUP_NAMES")) {
      readGroupNames(*names);
    }
  }
  blendTime_ = checked_ ? 0.0 : enableTimer_;
}

GUICheckboxButton::GUICheckboxButton(GUISystem& system, const std::wstring& name)
    : GUIWindow(system, name) {}

// Neither the group names nor the links are copied, so applyVorlagenPost links nothing for a copy
// unless names are added to it.
GUICheckboxButton::GUICheckboxButton(const GUICheckboxButton& other)
    : GUIWindow(other),
      oneWayClick_(other.oneWayClick_),
      drawCheckedFull_(other.drawCheckedFull_),
      checked_(other.checked_),
      blendTime_(other.blendTime_),
      enableTimer_(other.enableTimer_) {}

GUICheckboxButton::~GUICheckboxButton() {
  // Partners that linked this button drop it now; those this button
  // linked simply lose the connection along with it.
  const std::vector<Partner> partners = group_;
  for (const Partner& partner : partners) {
    // Does nothing when the partner never linked back.
    partner.button->removeFromGroup(this);
  }
}

GUIWindow* GUICheckboxButton::clone() const {
  return new GUICheckboxButton(*this);
}

void GUICheckboxButton::readGroupNames(const XMLNode& names) {
  for (unsigned int i = 0; i < names.countProperties(); ++i) {
    groupNames_.push_back(names.getProperty(i)->getValue());
  }
}

// State and group.

void GUICheckboxButton::setChecked(bool checked) {
  // This also ends the chain within a group: unchecking a partner that is already unchecked
  // announces nothing.
  if (checked == checked_) {
    return;
  }
  // Set before the signal, so that receivers asking isChecked get the new state.
  checked_ = checked;
  // Receivers may drop every other reference.
  const Retained<GUIWindow> self(this);
  checkedChanged.emit(*this);
  // Reads the member again rather than the argument: a receiver may have unchecked the button
  // during the signal, and then the partners keep their state.
  if (checked_) {
    // A receiver may unlink or destroy partners meanwhile.
    const std::vector<Partner> partners = group_;
    for (const Partner& partner : partners) {
      // Only compares addresses, so an entry of the copy whose button is gone by now is skipped
      // without being touched.
      if (isPartner(partner.button)) {
        partner.button->setChecked(false);
      }
    }
  }
}

bool GUICheckboxButton::isPartner(const GUICheckboxButton* button) const {
  return std::any_of(group_.begin(), group_.end(),
                     [button](const Partner& p) { return p.button == button; });
}

void GUICheckboxButton::addToGroup(GUICheckboxButton* button) {
  // Linking itself would uncheck a button the moment it is checked.
  if (!button || button == this || isPartner(button)) {
    return;
  }
  button->destroyed.connect(this, &GUICheckboxButton::onGroupButtonDeleted);
  // The second field converts to NamedObject* while the partner is still whole. The two addresses
  // may differ, and the conversion could not be done later from the destroyed signal.
  group_.push_back({button, button});
}

void GUICheckboxButton::removeFromGroup(GUICheckboxButton* button) {
  for (auto p = group_.rbegin(); p != group_.rend(); ++p) {
    if (p->button == button) {
      // A reverse iterator's base is one element past the one it refers to, so stepping on once
      // before taking the base gives the forward iterator of the match itself.
      group_.erase(std::next(p).base());
      button->destroyed.disconnect(this);
      return;
    }
  }
}

void GUICheckboxButton::onGroupButtonDeleted(NamedObject* button) {
  // The partner is no checkbox button any more by now: compare addresses.
  const auto found = std::find_if(group_.begin(), group_.end(),
                                  [button](const Partner& p) { return p.named == button; });
  if (found != group_.end()) {
    group_.erase(found);
  }
}

void GUICheckboxButton::applyVorlagenPost() {
  GUIWindow::applyVorlagenPost();
  for (const std::wstring& name : groupNames_) {
    // A name that finds no window, or one of another type, becomes null here and is ignored by
    // addToGroup. Running this twice adds no second link.
    addToGroup(dynamic_cast<GUICheckboxButton*>(getSystem().findWindow(name)));
  }
}

void GUICheckboxButton::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  const auto* button = dynamic_cast<const GUICheckboxButton*>(vorlage);
  if (!button) {
    return;
  }
  const std::int32_t given = button->getState().isVorlageFor & mask;
  if (given & GUIVorlageAspect::kTimes) {
    blendTime_ = button->blendTime_;
    enableTimer_ = button->enableTimer_;
  }
  if (given & GUIVorlageAspect::kOptions) {
    // Written directly rather than through setChecked: taking over a template's state neither
    // announces a change nor unchecks partners.
    checked_ = button->checked_;
    oneWayClick_ = button->oneWayClick_;
    drawCheckedFull_ = button->drawCheckedFull_;
  }
}

// Input, update, drawing.

void GUICheckboxButton::onLeftButtonDown(MouseState& mouse) {
  const GUIOptions& o = getOptions();
  // Tested before inputToParent, so a button that ignores input does not pass the press on either.
  if (o.inputIgnore != 0) {
    return;
  }
  if (o.inputToParent && getParent()) {
    getParent()->onLeftButtonDown(mouse);
    return;
  }
  const Retained<GUIWindow> self(this);
  // Mode 0 flips the state, 1 always asks for checked and -1 for unchecked. A one-way press that
  // matches the present state reaches setChecked but announces nothing.
  setChecked(oneWayClick_ == 0 ? !checked_ : oneWayClick_ > 0);
  // The release and the click test read these.
  GUIInputState& s = getInputState();
  s.pressed = true;
  s.timePressed = s.timeUnpressed = 0.0;
}

void GUICheckboxButton::update(double dt) {
  GUIWindow::update(dt);
  blendTime_ += checked_ ? dt : -dt;
  // With a timer of 0.5 and steps of 0.1, a full fade takes five updates. The clamp also pulls the
  // value back in when the timer has been shortened, and the outer max keeps it at 0 for a
  // negative timer.
  blendTime_ = std::max(std::min(blendTime_, enableTimer_), 0.0);
}

void GUICheckboxButton::fillStencil() {
  drawSelf();
}

void GUICheckboxButton::drawSelf() {
  auto* sprite = getSystem().getDevice().getSprite();
  if (!sprite) {
    return;
  }
  const double a = getEffectiveAlpha();
  // Without a fade time the look changes at once (and nothing divides by 0).
  const double r = enableTimer_ > 0.0 ? blendTime_ / enableTimer_ : (checked_ ? 1.0 : 0.0);
  const double m = getInputState().markBlend;
  // With the full setting, the checked picture stays opaque beneath the fading unchecked one, so
  // the background does not shine through half-way. At r = 0.25 and a = 1 the alphas are 1 and
  // 0.75; without the setting they are 0.25 and 0.75.
  const double c = drawCheckedFull_ ? 1.0 : r;
  const double u = 1.0 - r;
  const GUIDrawOptions& d = getDrawOptions();
  const FloatRect& s = getScreenRect();
  // Cuts the edges to whole pixels: 10.7 becomes 10.
  const FloatRect target(std::trunc(s.left), std::trunc(s.top), std::trunc(s.right),
                         std::trunc(s.bottom));
  const struct {
    GUIDrawOptions::TextureSlot slot;
    double alpha;
  } layers[] = {{GUIDrawOptions::kTexPress, a * c},
                {GUIDrawOptions::kTexNormal, a * u},
                {GUIDrawOptions::kTexPressMark, a * c * m},
                {GUIDrawOptions::kTexMark, a * u * m}};
  // The order of the array is the drawing order: the unchecked picture has to come after the
  // checked one to cover it. Slots without a texture are skipped.
  for (const auto& layer : layers) {
    if (Texture2D* texture = d.getTexture(layer.slot)) {
      sprite->drawInRect(texture, nullptr, target, d.drawTypeX, d.drawTypeY,
                         whiteWithAlpha(layer.alpha));
    }
  }
}

bool GUICheckboxButton::addChild(GUIWindow*, const bool&, const bool&) {
  return false;
}

bool GUICheckboxButton::removeChild(GUIWindow*) {
  return false;
}

}  // namespace Zelvo
