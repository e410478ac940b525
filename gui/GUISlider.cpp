// The slider: its parts and their tree, the value, the knob's place and
// dragging, the order of its children and templates.

#include "gui/GUISlider.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <core/XMLNodeReading.h>
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>
#include <gui/GUIWords.h>

namespace Zelvo {

GUISlider::GUISlider(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  if (const XMLNode* params = node.getChild(L"SLIDER_PARAMS")) {
    readParams(*params);
  }
  // The knob and the track are created when the node does not supply them, because the rest of the
  // class uses both without a null check in places such as buildTree() and placeKnob().
  if (!knob_) {
    takeKnob(new GUIWindow(getSystem(), std::wstring(L"_INNEN")));
  }
  if (!track_) {
    takeTrack(new GUIWindow(getSystem(), std::wstring(L"_AUSSEN")));
  }
  applyVorlage(getState().vorlagePre);
  // Read after the template has been applied and before the closing setValue() moves the knob.
  // placeKnob() starts from this position and replaces only the axis of travel, so the other axis
  // keeps its configured place.
  knobHome_ = knob_->getRect().pos;
  if (showLabel_) {
    setUpLabel();
  }
  knob_->getOptions().mouseMove = true;
  knob_->getOptions().canBringToFront = false;
  if (alternateMode_) {
    // In this mode the track's horizontal place is calculated from the button sizes; otherwise the
    // track fills its area through the layout manager, with the buttons docked at the ends.
    placeTrackBetweenButtons();
  } else {
    GUIOptions& track = track_->getOptions();
    track.setLayoutManager(L"DEFAULT");
    track.layoutParam = L"FILL";
    track.canBringToFront = false;
    track.activateParent = true;
  }
  buildTree(false);
  for (GUIWindow* part : std::initializer_list<GUIWindow*>{knob_.get(), track_.get(), left_.get(),
                                                           right_.get(), label_.get()}) {
    shareTooltips(part);
  }
  // The value read from the node has not been limited yet. This call clamps and rounds it, and
  // places the knob even if the value stays the same.
  setValue(value_);
}

// The copy gets its own parts. knobHome_ is taken from the other slider and not from the cloned
// knob, whose position already contains the offset for the current value.
GUISlider::GUISlider(const GUISlider& other)
    : GUIWindow(other),
      showButtons_(other.showButtons_),
      showLabel_(other.showLabel_),
      labelOnKnob_(other.labelOnKnob_),
      minimum_(other.minimum_),
      maximum_(other.maximum_),
      value_(other.value_),
      step_(other.step_),
      alternateMode_(other.alternateMode_),
      knobHome_(other.knobHome_),
      horizontal_(other.horizontal_),
      granularity_(other.granularity_) {
  // Buttons, knob and track pass through the take methods, which connect their signals to this
  // slider instead of the one copied from.
  if (other.left_) {
    takeButton(new GUIButton(*other.left_), left_);
  }
  if (other.right_) {
    takeButton(new GUIButton(*other.right_), right_);
  }
  if (other.label_) {
    label_ = Retained<GUILabel>::adopt(new GUILabel(*other.label_));
  }
  takeKnob(other.knob_->clone());
  takeTrack(other.track_->clone());
  buildTree(false);
  setValue(value_);
}

GUISlider::~GUISlider() {
  // The parts leave the child list first, while the members still hold their references.
  GUIWindow::releaseChildren();
  left_.reset();
  right_.reset();
  track_.reset();
  knob_.reset();
  label_.reset();
}

GUIWindow* GUISlider::clone() const {
  return new GUISlider(*this);
}

void GUISlider::readParams(const XMLNode& params) {
  readAttribute(params, L"SHOW_BUTTONS", showButtons_);
  readAttribute(params, L"ALTERNATE_MODE", alternateMode_);
  readAttribute(params, L"HORIZONTAL", horizontal_);
  readAttribute(params, L"SHOW_LABEL", showLabel_);
  readAttribute(params, L"SHOW_LABEL_ON_SLIDER_INNEN", labelOnKnob_);
  readAttribute(params, L"GRANULARITAET", granularity_);
  if (const XMLAttribute* range = params.getAttribute(L"VALUE_RANGE")) {
    const std::vector<std::wstring> words = splitWords(range->getValue());
    if (!words.empty()) {
      // One word sets both limits and the value: "10" gives a range from 10 to 10. With "10 50"
      // the second word then raises the maximum to 50, and the value stays at 10.
      minimum_ = maximum_ = value_ = XMLProperty(words[0]).getFloat();
    }
    if (words.size() > 1) {
      maximum_ = XMLProperty(words[1]).getFloat();
    }
  }
  // Read after the range, so that an explicit value replaces the range's start.
  readAttribute(params, L"VALUE", value_);
  readAttribute(params, L"VALUE_CHANGE", step_);
  if (const XMLNode* node = params.getChild(L"BUTTON_LEFT")) {
    takeButton(new GUIButton(getSystem(), *node), left_);
  }
  if (const XMLNode* node = params.getChild(L"BUTTON_RIGHT")) {
    takeButton(new GUIButton(getSystem(), *node), right_);
  }
  if (const XMLNode* node = params.getChild(L"LABEL")) {
    label_ = Retained<GUILabel>::adopt(new GUILabel(getSystem(), *node));
  }
  if (const XMLNode* node = params.getChild(L"SLIDER_INNEN")) {
    takeKnob(new GUIWindow(getSystem(), *node));
  }
  if (const XMLNode* node = params.getChild(L"SLIDER_AUSSEN")) {
    takeTrack(new GUIWindow(getSystem(), *node));
  }
}

// Takes over the caller's reference to a newly created button, and the slot lets go of the one it
// held. Both buttons share one click handler, which tells them apart by address.
void GUISlider::takeButton(GUIButton* button, Retained<GUIButton>& slot) {
  slot = Retained<GUIButton>::adopt(button);
  button->getOptions().usableForLayoutManager = true;
  button->leftClick.connect(this, &GUISlider::onButtonClicked);
}

void GUISlider::takeKnob(GUIWindow* knob) {
  knob_ = Retained<GUIWindow>::adopt(knob);
  // A drag reaches the value this way: onKnobMoved() works it out, and setValue() puts the knob
  // back on an allowed place.
  knob->moved.connect(this, &GUISlider::onKnobMoved);
}

void GUISlider::takeTrack(GUIWindow* track) {
  track_ = Retained<GUIWindow>::adopt(track);
  track->getOptions().usableForLayoutManager = true;
  // The knob's offset is stored in pixels, so it has to be calculated again whenever the track
  // gets a new layout.
  track->layoutChanged.connect(this, &GUISlider::onTrackLayoutChanged);
  track->leftDown.connect(this, &GUISlider::onTrackPressed);
}

void GUISlider::setUpLabel() {
  if (!label_) {
    label_ = Retained<GUILabel>::adopt(new GUILabel(getSystem(), getName() + L"_LABEL"));
  }
  // The label covers its whole parent, which is the knob or the track depending on labelOnKnob_.
  label_->getRect().pos = GUIRectParams();
  label_->getRect().size = GUIRectParams(1.0f, 1.0f, 0.0f, 0.0f);
  // Drawn in its disabled style, it never takes input.
  GUIOptions& options = label_->getOptions();
  options.bringParentToFront = true;
  options.activateParent = true;
  options.enabled = false;
  options.inputIgnore = GUIOptions::kIgnoreSelf;
}

// Relative and pixel parts are handled separately. Two buttons of 0.1 plus 5 pixels each put the
// track at 0.1 plus 5, with a width of 0.8 minus 10 pixels. A missing button counts as zero, and
// the vertical values are left alone.
void GUISlider::placeTrackBetweenButtons() {
  const GUIRectParams none;
  const GUIRectParams& l = left_ ? left_->getRect().size : none;
  const GUIRectParams& r = right_ ? right_->getRect().size : none;
  GUIRect& track = track_->getRect();
  track.pos.relX = l.relX;
  track.pos.offX = l.offX;
  track.size.relX = 1.0f - (l.relX + r.relX);
  track.size.offX = -(l.offX + r.offX);
}

// Hangs the knob into the track, the label into the knob or the track, and the buttons and the
// track into the slider. Pass true when the slider already has these children, so that they are
// released before being added again.
void GUISlider::buildTree(bool rebuild) {
  if (rebuild) {
    GUIWindow::releaseChildren();
  }
  if (knob_->getParent() && knob_->getParent() != track_.get()) {
    knob_->getParent()->removeChild(knob_.get());
  }
  track_->addChild(knob_.get(), false, true);
  // Detached in every case, because labelOnKnob_ or showLabel_ may have changed since the last
  // build. A label that is not shown stays without a parent.
  if (label_ && label_->getParent()) {
    label_->getParent()->removeChild(label_.get());
  }
  if (label_ && showLabel_) {
    (labelOnKnob_ ? knob_.get() : track_.get())->addChild(label_.get(), false, true);
  }
  if (showButtons_) {
    const wchar_t* dock[2][2] = {{L"TOP", L"BOTTOM"}, {L"LEFT", L"RIGHT"}};
    GUIButton* buttons[2] = {left_.get(), right_.get()};
    for (int i = 0; i < 2; ++i) {
      if (!buttons[i]) {
        continue;
      }
      // The base method is called by name, since the slider's own addChild() refuses every window.
      GUIWindow::addChild(buttons[i], false, true);
      if (!alternateMode_) {
        buttons[i]->getOptions().setLayoutManager(L"DEFAULT");
        buttons[i]->getOptions().layoutParam = dock[horizontal_ ? 1 : 0][i];
      }
    }
  }
  // The track goes in after the buttons; update() restores this same order.
  GUIWindow::addChild(track_.get(), false, true);
}

void GUISlider::shareTooltips(GUIWindow* part) {
  if (part) {
    part->addTooltipParams(getTooltipParams());
  }
}

void GUISlider::setUserID(const std::wstring& id) {
  // The buttons and the label are optional, so null entries are skipped.
  for (GUIWindow* part : std::initializer_list<GUIWindow*>{left_.get(), right_.get(), label_.get(),
                                                           track_.get(), knob_.get()}) {
    if (part) {
      part->setUserID(id);
    }
  }
}

// The slider's children are its own parts only. A window offered from outside is neither added nor
// adopted.
bool GUISlider::addChild(GUIWindow*, const bool&, const bool&) {
  return false;
}

// Value and knob.

void GUISlider::setValue(float value) {
  // The upper limit is checked first and the lower one last, so the minimum wins if the limits are
  // reversed: with minimum 10 and maximum 5, a value of 7 becomes 5 and then 10.
  if (maximum_ <= value) {
    value = maximum_;
  }
  if (value <= minimum_) {
    value = minimum_;
  }
  // Steps are counted from zero, not from the minimum. With a granularity of 5, 13 becomes
  // trunc(2.6 + 0.5) * 5 = 15. A granularity of zero or less turns rounding off.
  if (granularity_ > 0.0f) {
    value = std::trunc(value / granularity_ + 0.5f) * granularity_;
  }
  if (value != value_) {
    // Stored before the signal goes out, so receivers already read the new value. If one of them
    // sets another value, placeKnob() below uses that latest one.
    value_ = value;
    // A receiver may drop the slider's last other reference.
    const Retained<GUIWindow> self(this);
    valueChanged.emit(*this, value_);
    placeKnob();
    return;
  }
  // Needed without a change too: a knob dragged less than one step has to go back, and a new range
  // moves the knob for the same value.
  placeKnob();
}

void GUISlider::setRange(float minimum, float maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  // Brings the value into the new limits. A value of 50 that fits both ranges keeps its number,
  // but its knob goes from the middle in 0 to 100 to a quarter in 0 to 200.
  setValue(value_);
}

void GUISlider::placeKnob() {
  const FloatRect& t = track_->getScreenRect();
  // The knob's extent as the track's present rectangle gives it: the track
  // announces a new layout before its children follow it.
  const FloatRect k = knob_->getState().layoutRect(t);
  // The free length is what the knob can travel. On a track of 200 with a knob of 20, a value of
  // 25 in 0 to 100 gives 0.25 * 180 = 45 pixels.
  const float free = horizontal_ ? (t.right - t.left) - (k.right - k.left)
                                 : (t.bottom - t.top) - (k.bottom - k.top);
  // An empty range has only one place for the knob: the start.
  const float range = maximum_ - minimum_;
  const float share = range != 0.0f ? (value_ - minimum_) / range : 0.0f;
  GUIRectParams& pos = knob_->getRect().pos;
  pos = knobHome_;
  if (horizontal_) {
    pos.relX = 0.0f;
    pos.offX = share * free;
  } else {
    pos.relY = 0.0f;
    pos.offY = share * free;
  }
  knob_->updateLayout();
}

// The reverse of placeKnob(): 45 pixels travelled out of 180 give the share 0.25 and, in a range
// of 0 to 100, the value 25. A knob dragged past the track's end gives a value outside the range,
// which setValue() limits.
void GUISlider::onKnobMoved(GUIWindow& knob) {
  if (&knob != knob_.get()) {
    return;
  }
  const FloatRect& t = track_->getScreenRect();
  const FloatRect& k = knob_->getScreenRect();
  const float free = horizontal_ ? (t.right - t.left) - (k.right - k.left)
                                 : (t.bottom - t.top) - (k.bottom - k.top);
  const float travelled = horizontal_ ? k.left - t.left : k.top - t.top;
  // A knob as long as its track cannot travel: it stays at the minimum.
  const float share = free != 0.0f ? travelled / free : 0.0f;
  setValue(share * (maximum_ - minimum_) + minimum_);
}

void GUISlider::onTrackLayoutChanged(GUIWindow& track) {
  if (&track == track_.get()) {
    placeKnob();
  }
}

// A press on the track beside the knob brings the knob's middle there.
void GUISlider::onTrackPressed(GUIWindow& track, const bool& taken) {
  if (&track != track_ || !taken || !knob_) {
    return;
  }
  const D3DXVECTOR2& mouse = getSystem().getLastMouse();
  const FloatRect& t = track_->getScreenRect();
  const FloatRect& k = knob_->getScreenRect();
  const float knobLength = horizontal_ ? k.right - k.left : k.bottom - k.top;
  const float free = (horizontal_ ? t.right - t.left : t.bottom - t.top) - knobLength;
  // Half the knob is subtracted to centre it on the mouse. With a track of 200, a knob of 20 and a
  // press at 100, 90 of 180 pixels give the middle value. Presses closer to an end than half a
  // knob are clamped to that end.
  const float travelled = (horizontal_ ? mouse.x - t.left : mouse.y - t.top) - knobLength / 2.0f;
  const float share = free > 0.0f ? std::clamp(travelled / free, 0.0f, 1.0f) : 0.0f;
  setValue(share * (maximum_ - minimum_) + minimum_);
}

// setValue() keeps the result within the range. It also rounds, so a step below half the
// granularity has no effect: with granularity 5 and step 2, 10 becomes 12 and then 10 again.
void GUISlider::onButtonClicked(GUIWindow& button) {
  if (&button == left_.get()) {
    setValue(value_ - step_);
  } else if (&button == right_.get()) {
    setValue(value_ + step_);
  }
}

// Children.

void GUISlider::update(double dt) {
  GUIWindow::update(dt);
  // The comparison below reads up to three children, so fewer than three must not get that far.
  if (!showButtons_ || getChildren().size() < 3) {
    return;
  }
  std::vector<GUIWindow*> wanted;
  for (GUIWindow* part :
       std::initializer_list<GUIWindow*>{left_.get(), right_.get(), track_.get()}) {
    if (part) {
      wanted.push_back(part);
    }
  }
  const std::vector<GUIWindow*>& children = getChildren();
  if (std::equal(wanted.begin(), wanted.end(), children.begin())) {
    return;
  }
  // Inserted at the front last part first, so they end up in order.
  for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
    // Holds the part between its removal and its return to the list.
    const Retained<GUIWindow> held(*it);
    GUIWindow::removeChild(*it);
    GUIWindow::addChild(*it, false, false);
  }
  updateLayout();
}

// Templates.

void GUISlider::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  // Null or a template of another type ends here, after the base class has taken what it can use.
  const auto* other = dynamic_cast<const GUISlider*>(vorlage);
  if (!other) {
    return;
  }
  // Only aspects that the template offers and the caller asks for are applied.
  const std::int32_t m = other->getState().isVorlageFor & mask;
  // Parts the slider lacks are cloned from the template; those it has are kept and adjusted
  // further down.
  if (!label_ && other->label_) {
    label_ = Retained<GUILabel>::adopt(new GUILabel(*other->label_));
    shareTooltips(label_.get());
  }
  if (!left_ && other->left_) {
    takeButton(new GUIButton(*other->left_), left_);
    shareTooltips(left_.get());
  }
  if (!right_ && other->right_) {
    takeButton(new GUIButton(*other->right_), right_);
    shareTooltips(right_.get());
  }
  // Position and size reach the parts regardless of the mask.
  const std::int32_t partMask = m | GUIVorlageAspect::kPosition | GUIVorlageAspect::kSize;
  const std::pair<GUIWindow*, const GUIWindow*> parts[] = {{label_.get(), other->label_.get()},
                                                           {left_.get(), other->left_.get()},
                                                           {right_.get(), other->right_.get()},
                                                           {track_.get(), other->track_.get()},
                                                           {knob_.get(), other->knob_.get()}};
  for (const auto& [own, theirs] : parts) {
    if (own && theirs) {
      own->applyVorlage(theirs, partMask);
    }
  }
  // The template knob's position includes the offset for the template's value, so the home
  // position is taken over separately.
  knobHome_ = other->knobHome_;
  if (m & GUIVorlageAspect::kTextIds) {
    minimum_ = other->minimum_;
    maximum_ = other->maximum_;
    // Assigned directly, so no valueChanged is sent. During construction the closing setValue()
    // limits the value and places the knob.
    value_ = other->value_;
    step_ = other->step_;
    granularity_ = other->granularity_;
  }
  if (m & GUIVorlageAspect::kOptions) {
    horizontal_ = other->horizontal_;
    showLabel_ = other->showLabel_;
    labelOnKnob_ = other->labelOnKnob_;
    showButtons_ = other->showButtons_;
    alternateMode_ = other->alternateMode_;
    // buildTree() dereferences both parts. The rebuild is needed because these flags decide which
    // parts are children and where the label hangs, and it also brings buttons cloned above into
    // the tree.
    if (knob_ && track_) {
      buildTree(true);
    }
  }
}

}  // namespace Zelvo
