// The scroll panel's structure: its parts, the node keys, the bar layout,
// the redirection of children into the panel, copies and templates.

#include "gui/GUIScrollPanel.h"

#include <initializer_list>
#include <iterator>
#include <vector>

#include <core/XMLNodeReading.h>
#include <gui/GUIButton.h>
#include <gui/GUISystem.h>
#include <gui/GUIWords.h>

namespace Zelvo {
namespace {

// "a", "a b", "a b c" (a / c, b / c) or "a b c d" (a / c, b / d); other
// forms leave the pair as it is.
void readRelativePair(const XMLNode& node, const wchar_t* key, D3DXVECTOR2& pair) {
  const std::vector<float> v = readNumberList(node, key);
  switch (v.size()) {
    case 1:
      pair = {v[0], v[0]};
      break;
    case 2:
      pair = {v[0], v[1]};
      break;
    case 3:
      // Both values share the last number as divisor: "1 2 4" gives 0.25 and 0.5.
      pair = {v[0] / v[2], v[1] / v[2]};
      break;
    case 4:
      pair = {v[0] / v[2], v[1] / v[3]};
      break;
    default:
      break;
  }
}

// Makes a part for the panel's system: from its node, or by name.
using ScrollPartMaker = GUIWindow* (*)(GUISystem& system, const XMLNode* node, const wchar_t* name);

// A step button or knob made by the scroll panel: from its node, or by
// name.
GUIWindow* makeButton(GUISystem& system, const XMLNode* node, const wchar_t* name) {
  // The makers return a new window through a raw pointer; the callers hand it straight to
  // Retained::adopt, which takes over its ownership.
  return node ? new GUIButton(system, *node) : new GUIButton(system, name);
}

// A part of any window type: the factory's for a node, else `fallback`.
GUIWindow* makeAnyPart(GUISystem& system, const XMLNode* node, ScrollPartMaker fallback,
                       const wchar_t* name) {
  GUIWindow* made = node ? system.createWindow(*node) : nullptr;
  // When the factory returns null, the fallback gets no node, so the part is made by name and
  // nothing of the node is read into it.
  return made ? made : fallback(system, nullptr, name);
}

GUIWindow* makePlain(GUISystem& system, const XMLNode* node, const wchar_t* name) {
  return node ? new GUIWindow(system, *node) : new GUIWindow(system, name);
}

// Only position and size are replaced; the aspect rule and anchor of the part's rect stay as they
// were.
void setPlacement(GUIWindow* part, const GUIRectParams& pos, const GUIRectParams& size) {
  part->getRect().pos = pos;
  part->getRect().size = size;
}

void applyPart(GUIWindow* own, const GUIWindow* vorlage, std::int32_t mask) {
  // Either side may still be without the part, because a template can be applied before the parts
  // are made.
  if (own && vorlage) {
    own->applyVorlage(vorlage, mask);
  }
}

}  // namespace

// The steps depend on each other: the template comes before the node's parameters so that the node
// has the last word, and all parts must exist before setUpPanel and setUpBar, which dereference
// them unchecked. layoutBars is called directly because setScrollBars would skip the first
// placement if the flags already matched.
GUIScrollPanel::GUIScrollPanel(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  applyVorlage(getState().vorlagePre);
  if (const XMLNode* params = node.getChild(L"SCROLL_PANEL_PARAMS")) {
    readParams(*params);
  }
  createMissingParts();
  setUpPanel();
  setUpBar(up_.get(), down_.get(), vKnob_.get(), vTrack_.get());
  setUpBar(left_.get(), right_.get(), hKnob_.get(), hTrack_.get());
  rangeGuard_ = false;
  // This has to come before the panel is added below; otherwise the panel would be among the
  // collected children and be put into itself.
  takeOverOwnChildren();
  // The base call is needed here, since this class's addChild would redirect the panel into
  // itself.
  GUIWindow::addChild(panel_.get(), false, true);
  layoutBars(hWanted_, vWanted_);
  connectContent();
}

GUIScrollPanel::GUIScrollPanel(const GUIScrollPanel& other) : GUIWindow(other) {
  copySettings(other);
  // addChild looks at this flag, so children added to the copy later get neither the layout
  // manager option nor the layout parameter, unless a template switches them on again.
  useLayoutManager_ = false;
  layoutManagerName_.clear();
  layoutParam_.clear();
  autoFocus_ = false;
  // The copy does not take over which bars the source happens to show; layoutBars below starts
  // from the wanted flags.
  vShown_ = hShown_ = false;
  // The two lists are paired by index, so a part added to or moved in one must be changed in the
  // other in the same way.
  Retained<GUIWindow>* own[] = {&panel_, &up_,    &down_,  &vKnob_, &vTrack_,
                                &left_,  &right_, &hKnob_, &hTrack_};
  const Retained<GUIWindow>* source[] = {&other.panel_, &other.up_,     &other.down_,
                                         &other.vKnob_, &other.vTrack_, &other.left_,
                                         &other.right_, &other.hKnob_,  &other.hTrack_};
  for (std::size_t i = 0; i < std::size(own); ++i) {
    *own[i] = Retained<GUIWindow>::adopt((*source[i])->clone());
  }
  // The click and move handlers are connected to this object, and each cloned knob is put into its
  // own cloned track.
  setUpBar(up_.get(), down_.get(), vKnob_.get(), vTrack_.get());
  setUpBar(left_.get(), right_.get(), hKnob_.get(), hTrack_.get());
  rangeGuard_ = false;
  GUIWindow::addChild(panel_.get(), false, true);
  layoutBars(hWanted_, vWanted_);
  connectContent();
}

// The explicit resets fix the order in which the handles let go, independent of the order the
// members are declared in. They also run before the base destructor, while this object's members
// still exist.
GUIScrollPanel::~GUIScrollPanel() {
  rangeGuard_ = true;
  // The base's destruction below still makes the panel report its
  // children; nothing of this object may hear it any more.
  disconnect_all();
  setFocusWindow(nullptr);
  // The knobs and the panel go with their parents, the other parts in this
  // order.
  vKnob_.reset();
  hKnob_.reset();
  panel_.reset();
  up_.reset();
  down_.reset();
  vTrack_.reset();
  left_.reset();
  right_.reset();
  hTrack_.reset();
}

GUIWindow* GUIScrollPanel::clone() const {
  // The caller owns the copy, as the copy constructor does when it adopts the clones of the parts.
  return new GUIScrollPanel(*this);
}

// Parts are created here only for nodes that are present; the others stay empty for
// createMissingParts, which relies on that to tell them apart.
void GUIScrollPanel::readParams(const XMLNode& params) {
  if (const XMLNode* panel = params.getChild(L"PANEL")) {
    // The panel is made as a plain GUIWindow from its node and does not go through the factory.
    panel_ = Retained<GUIWindow>::adopt(makePlain(getSystem(), panel, L""));
  }
  if (const XMLNode* bar = params.getChild(L"VERTICAL_PARAMS")) {
    readBarParams(*bar, true);
  }
  if (const XMLNode* bar = params.getChild(L"HORIZONTAL_PARAMS")) {
    readBarParams(*bar, false);
  }
  readAttribute(params, L"USE_LAYOUTMANAGER", useLayoutManager_);
  readAttribute(params, L"LAYOUTMANAGER", layoutManagerName_);
  readAttribute(params, L"LAYOUTMANAGER_PARAMS", layoutParam_);
  readNumbers(params, L"SIZE_ABSOLUT", axesOf(barSize_), IfMissing::RepeatLast);
  readRelativePair(params, L"SIZE_RELATIV", barSizeRelative_);
  readRelativePair(params, L"SCROLL_SIZE_RELATIV", knobSizeRelative_);
  readAttribute(params, L"VERTICAL_SCROLL", vWanted_);
  readAttribute(params, L"HORIZONTAL_SCROLL", hWanted_);
  readAttribute(params, L"AUTO_SCROLL", autoScroll_);
  readAttribute(params, L"AUTO_FOCUS", autoFocus_);
  if (const XMLAttribute* border = params.getAttribute(L"FOCUS_BORDER")) {
    // Words act in order and each axis has one bit, so with "LEFT RIGHT" the later RIGHT wins. An
    // axis that is not mentioned keeps its setting, possibly one from a template.
    for (const std::wstring& word : splitWords(border->getValue())) {
      if (word == L"RIGHT") {
        focusBorder_ |= kFocusRight;
      } else if (word == L"LEFT") {
        focusBorder_ &= ~kFocusRight;
      } else if (word == L"BOTTOM") {
        focusBorder_ |= kFocusBottom;
      } else if (word == L"TOP") {
        focusBorder_ &= ~kFocusBottom;
      }
    }
  }
}

void GUIScrollPanel::readBarParams(const XMLNode& bar, bool vertical) {
  const std::vector<float> step = readNumberList(bar, L"SCROLL_CHANGE");
  float& pixels = vertical ? vStepPixels_ : hStepPixels_;
  float& relative = vertical ? vStepRelative_ : hStepRelative_;
  // The first number is in pixels, the rest a relative share: "20" sets pixels alone, "20 0.1"
  // adds a share of 0.1 and "20 1 4" a share of 1 / 4 = 0.25. Numbers left out keep the earlier
  // values.
  if (!step.empty()) {
    pixels = step[0];
  }
  if (step.size() > 1) {
    relative = step.size() > 2 ? step[1] / step[2] : step[1];
  }
  readAttribute(bar, L"SCROLL_RASTER", vertical ? vRaster_ : hRaster_);
  // Parts without a node of their own are made by name afterwards.
  GUISystem& system = getSystem();
  // With `any` set, the node goes through the factory, so knobs and tracks can be other window
  // types; the step buttons are made as GUIButton directly.
  const auto make = [&bar, &system](Retained<GUIWindow>& part, const wchar_t* key, bool any,
                                    ScrollPartMaker fallback) {
    if (const XMLNode* node = bar.getChild(key)) {
      part = Retained<GUIWindow>::adopt(any ? makeAnyPart(system, node, fallback, L"")
                                            : fallback(system, node, L""));
    }
  };
  make(vertical ? up_ : left_, vertical ? L"BUTTON_UP" : L"BUTTON_LEFT", false, &makeButton);
  make(vertical ? down_ : right_, vertical ? L"BUTTON_DOWN" : L"BUTTON_RIGHT", false, &makeButton);
  make(vertical ? vKnob_ : hKnob_, L"SCROLL_BUTTON", true, &makeButton);
  make(vertical ? vTrack_ : hTrack_, L"SCROLL_UNDERGROUND", true, &makePlain);
}

void GUIScrollPanel::createMissingParts() {
  const std::wstring& name = getName();
  struct Part {
    // Being a reference, it lets the loop below fill the panel's own member even though the array
    // is const.
    Retained<GUIWindow>& part;
    ScrollPartMaker make;
    const wchar_t* suffix;
  };
  const Part parts[] = {
      {panel_, &makePlain, L"_Panel"},      {up_, &makeButton, L"_Hoch"},
      {down_, &makeButton, L"_Runter"},     {vKnob_, &makeButton, L"_Scroll_TB"},
      {vTrack_, &makePlain, L"_Grenze_TB"}, {left_, &makeButton, L"_Links"},
      {right_, &makeButton, L"_Rechts"},    {hKnob_, &makeButton, L"_Scroll_RL"},
      {hTrack_, &makePlain, L"_Grenze_RL"},
  };
  for (const Part& p : parts) {
    const std::wstring partName = name + p.suffix;
    if (!p.part) {
      p.part = Retained<GUIWindow>::adopt(p.make(getSystem(), nullptr, partName.c_str()));
    }
    p.part->addTooltipParams(getTooltipParams());
    // Parts made from a node are renamed too, so the names of all nine follow the panel's: for a
    // panel called "List" the upper button is "List_Hoch".
    p.part->rename(partName);
  }
}

void GUIScrollPanel::setUpPanel() {
  GUIOptions& options = panel_->getOptions();
  options.layoutParam = L"NULL";
  options.activateParent = true;
  options.moveParent = true;
  options.drawInClientOnly = true;
  // The layout manager is given to the inner panel and not to the scroll panel, because the
  // content becomes the inner panel's children.
  if (useLayoutManager_) {
    options.setLayoutManager(layoutManagerName_);
  }
  panel_->captureDefaultGoal();
}

void GUIScrollPanel::setUpBar(GUIWindow* first, GUIWindow* second, GUIWindow* knob,
                              GUIWindow* track) {
  knob->getOptions().mouseMove = true;
  first->leftClick.connect(this, &GUIScrollPanel::onScrollButtonClicked);
  second->leftClick.connect(this, &GUIScrollPanel::onScrollButtonClicked);
  knob->moved.connect(this, &GUIScrollPanel::onKnobMoved);
  // As a child of its track, the knob comes and goes with it; layoutBars therefore adds and
  // removes only the buttons and tracks.
  track->addChild(knob, false, true);
}

void GUIScrollPanel::takeOverOwnChildren() {
  // The node's child windows were made children of the scroll panel itself
  // while the base was built; they belong into the panel.
  std::vector<GUIWindow*> own;
  // The children are collected into a list of their own first, because the loop changes the child
  // list it would otherwise be walking.
  collectChildren(own);
  for (GUIWindow* child : own) {
    // Keeps the child alive between leaving the scroll panel and entering the inner one, when no
    // parent holds it.
    const Retained<GUIWindow> held(child);
    // The base version is needed because the override would look for the child in the inner panel,
    // where it is not yet.
    GUIWindow::removeChild(child);
    addChild(child, false, true);
  }
}

// Both constructors call this last, so the panel's own signals from the first layout do not reach
// these handlers. The content's layoutChanged signals are connected one by one in addChild.
void GUIScrollPanel::connectContent() {
  panel_->layoutChanged.connect(this, &GUIScrollPanel::onContentLayoutChanged);
  layoutChanged.connect(this, &GUIScrollPanel::onContentLayoutChanged);
  panel_->childRemoved.connect(this, &GUIScrollPanel::onPanelChildRemoved);
  panel_->childAdded.connect(this, &GUIScrollPanel::onPanelChildAdded);
}

// Shared by the copy constructor and applyVorlage. The layout manager settings, autoFocus_,
// rangeGuard_ and the shown flags are left out on purpose of the callers, which treat them
// differently: the copy resets most of them, a template passes them on.
void GUIScrollPanel::copySettings(const GUIScrollPanel& other) {
  barSize_ = other.barSize_;
  barSizeRelative_ = other.barSizeRelative_;
  knobSizeRelative_ = other.knobSizeRelative_;
  scrollX_ = other.scrollX_;
  scrollY_ = other.scrollY_;
  overLeft_ = other.overLeft_;
  overTop_ = other.overTop_;
  overRight_ = other.overRight_;
  overBottom_ = other.overBottom_;
  vWanted_ = other.vWanted_;
  hWanted_ = other.hWanted_;
  autoScroll_ = other.autoScroll_;
  focusBorder_ = other.focusBorder_;
  vStepPixels_ = other.vStepPixels_;
  vStepRelative_ = other.vStepRelative_;
  hStepPixels_ = other.hStepPixels_;
  hStepRelative_ = other.hStepRelative_;
  vRaster_ = other.vRaster_;
  hRaster_ = other.hRaster_;
}

// Children.

bool GUIScrollPanel::addChild(GUIWindow* child, const bool& adopt, const bool& append) {
  // Until the inner panel exists there is nothing to redirect to, so the base takes the child;
  // null goes the same way.
  if (!panel_ || !child) {
    return GUIWindow::addChild(child, adopt, append);
  }
  // The child is still used after the panel may have refused it, so a reference is held until the
  // end.
  const Retained<GUIWindow> held(child);
  if (useLayoutManager_) {
    child->getOptions().usableForLayoutManager = true;
    child->getOptions().layoutParam = layoutParam_;
  }
  // New content carries the shift all content carries.
  GUIRectParams& pos = child->getRect().pos;
  // The shift is added before the child enters the panel, so its first layout there already has
  // it: with scrollY_ at -40, a child at offY 100 goes in at 60.
  pos.offX += scrollX_;
  pos.offY += scrollY_;
  child->layoutChanged.connect(this, &GUIScrollPanel::onContentLayoutChanged);
  const bool added = panel_->addChild(child, adopt, append);
  if (!added) {
    pos.offX -= scrollX_;
    pos.offY -= scrollY_;
    // A refused child that already sits in the panel is content and must keep reporting layout
    // changes; only a stranger is disconnected.
    if (child->getParent() != panel_.get()) {
      child->layoutChanged.disconnect(this);
    }
  }
  return added;
}

bool GUIScrollPanel::removeChild(GUIWindow* child) {
  // Once the panel exists, this reaches content only. Code that takes out the bar parts has to
  // call GUIWindow::removeChild.
  return panel_ ? panel_->removeChild(child) : GUIWindow::removeChild(child);
}

void GUIScrollPanel::releaseChildren() {
  if (panel_) {
    panel_->releaseChildren();
  }
}

void GUIScrollPanel::setUserID(const std::wstring& id) {
  for (GUIWindow* part :
       std::initializer_list<GUIWindow*>{panel_.get(), up_.get(), down_.get(), vKnob_.get()}) {
    if (part) {
      part->setUserID(id);
    }
  }
}

// Bars.

void GUIScrollPanel::setScrollBars(bool horizontal, bool vertical) {
  // Changing the flags beforehand would make this return without moving anything, so they are left
  // for layoutBars to set.
  if (horizontal == hShown_ && vertical == vShown_) {
    return;
  }
  layoutBars(horizontal, vertical);
}

void GUIScrollPanel::layoutBars(bool h, bool v) {
  for (GUIWindow* part : std::initializer_list<GUIWindow*>{
           up_.get(), down_.get(), vTrack_.get(), left_.get(), right_.get(), hTrack_.get()}) {
    // Taking a part out of the tree does not destroy it, since the member handles still hold it.
    // All six go first, so the shown ones can be added afresh without duplicates.
    GUIWindow::removeChild(part);
  }
  const float W = barSize_.x;
  const float H = barSize_.y;
  const float w = barSizeRelative_.x;
  const float hr = barSizeRelative_.y;
  // With the other bar shown as well, the far button moves in by one more button to leave the
  // corner free. For a height of 200 and buttons of 16 pixels, the lower button starts at 200 - 32
  // = 168 instead of 184, and the track spans 16 to 168, a height of 200 - 48 = 152.
  const float kv = h ? 2.0f : 1.0f;
  const float kh = v ? 2.0f : 1.0f;
  const GUIRectParams zero;
  const GUIRectParams whole(1.0f, 1.0f, 0.0f, 0.0f);
  const GUIRectParams button(w, hr, W, H);
  setPlacement(panel_.get(), zero,
               {v ? 1.0f - w : 1.0f, h ? 1.0f - hr : 1.0f, v ? -W : 0.0f, h ? -H : 0.0f});
  setPlacement(up_.get(), {1.0f - w, 0.0f, -W, 0.0f}, button);
  setPlacement(down_.get(), {1.0f - w, 1.0f - hr * kv, -W, -H * kv}, button);
  setPlacement(vTrack_.get(), {1.0f - w, hr, -W, H},
               {w, 1.0f - hr * (kv + 1.0f), W, -H * (kv + 1.0f)});
  // These parts are relative to the track, so the knob fills it until something sizes it anew.
  setPlacement(vKnob_.get(), zero, whole);
  setPlacement(left_.get(), {0.0f, 1.0f - hr, 0.0f, -H}, button);
  setPlacement(right_.get(), {1.0f - w * kh, 1.0f - hr, -W * kh, -H}, button);
  setPlacement(hTrack_.get(), {w, 1.0f - hr, W, -H},
               {1.0f - w * (kh + 1.0f), hr, -W * (kh + 1.0f), H});
  setPlacement(hKnob_.get(), zero, whole);
  hShown_ = h;
  vShown_ = v;
  if (v) {
    for (GUIWindow* part :
         std::initializer_list<GUIWindow*>{up_.get(), down_.get(), vTrack_.get()}) {
      GUIWindow::addChild(part, false, false);
    }
  }
  if (h) {
    for (GUIWindow* part :
         std::initializer_list<GUIWindow*>{left_.get(), right_.get(), hTrack_.get()}) {
      GUIWindow::addChild(part, false, false);
    }
  }
  panel_->captureDefaultGoal();
  panel_->updateLayout();
  // This comes last because the panel's new area and layout must be in place first.
  updateScrollRange();
}

// Templates.

void GUIScrollPanel::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  const auto* other = dynamic_cast<const GUIScrollPanel*>(vorlage);
  if (!other) {
    return;
  }
  // A template passes on only the aspects it is meant for, and of those only the ones asked for;
  // the parts get this narrowed mask too.
  const std::int32_t m = other->getState().isVorlageFor & mask;
  applyPart(panel_.get(), other->panel_.get(), m);
  applyPart(up_.get(), other->up_.get(), m);
  applyPart(down_.get(), other->down_.get(), m);
  applyPart(vKnob_.get(), other->vKnob_.get(), m);
  applyPart(vTrack_.get(), other->vTrack_.get(), m);
  applyPart(left_.get(), other->left_.get(), m);
  applyPart(right_.get(), other->right_.get(), m);
  applyPart(hKnob_.get(), other->hKnob_.get(), m);
  applyPart(hTrack_.get(), other->hTrack_.get(), m);
  if (!(m & GUIVorlageAspect::kOptions)) {
    return;
  }
  copySettings(*other);
  layoutManagerName_ = other->layoutManagerName_;
  useLayoutManager_ = other->useLayoutManager_;
  layoutParam_ = other->layoutParam_;
  rangeGuard_ = other->rangeGuard_;
  autoFocus_ = other->autoFocus_;
  // The shown flags take effect at once, so that they always match the
  // bar parts among the children.
  if (up_) {
    // The shown flags must not be copied before this call: setScrollBars compares against them and
    // would leave the bar parts where they are.
    setScrollBars(other->hShown_, other->vShown_);
  } else {
    // Without parts there is nothing to lay out, so only the flags are noted; the constructor
    // places the bars later.
    hShown_ = other->hShown_;
    vShown_ = other->vShown_;
  }
}

void GUIScrollPanel::applyVorlagenPost() {
  // Every bar part must be in the tree while the post-templates pass
  // through it.
  const bool h = hShown_;
  const bool v = vShown_;
  const bool autoScroll = autoScroll_;
  autoScroll_ = false;
  const bool bothShown = h && v;
  if (!bothShown) {
    setScrollBars(true, true);
  }
  GUIWindow::applyVorlagenPost();
  if (!bothShown) {
    setScrollBars(h, v);
  }
  autoScroll_ = autoScroll;
}

}  // namespace Zelvo
