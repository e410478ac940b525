/*
 * Reads a tutorial page, shows and hides it, and advances it over time. Values come from a
 * template page first and from the node's own keys after that. Showing blends windows to their
 * goals, connects the page to its window's draw signals, fills the label and starts a private copy
 * of the animation; hiding undoes the connections and drops the animation. In between, update()
 * counts down the time limit, swings the arrows and puts the current animation frame into its
 * window.
 */
#include "gui/TutorialPage.h"

#include <algorithm>

#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
#include <core/XMLProperty.h>
#include <core/XMLValueList.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <gui/TutPoint.h>
#include <gui/TutorialManager.h>

namespace Zelvo {

namespace {

// Every bit set, so a goal with this mask passes the evasion test only when no cell is occupied.
constexpr std::uint32_t kAllCells = 0xFFFFFFFF;

}  // namespace

TutorialPage::TutorialPage(const TutorialContext& context, const XMLNode& node,
                           TutorialStrip* strip)
    : NamedObject(&node), context_(context), strip_(strip) {
  readNode(node);
}

// Only the name and values come from the template; context and strip are the new page's own.
TutorialPage::TutorialPage(const TutorialContext& context, const TutorialPage& vorlage,
                           TutorialStrip* strip)
    : NamedObject(vorlage), context_(context), strip_(strip) {
  copyValues(vorlage);
}

TutorialPage::~TutorialPage() {
  clearPairs();
  releaseAnimation();
}

GUIWindow* TutorialPage::findWindow(const std::wstring& name) const {
  return context_.gui.findWindow(name);
}

void TutorialPage::readNode(const XMLNode& node) {
  // Must come before the other keys: copyValues() replaces whole lists and settings, and would
  // wipe out anything read earlier.
  if (const XMLAttribute* vorlage = node.getAttribute(L"VORLAGE")) {
    if (const TutorialPage* found = context_.tutorials.getPageTemplate(vorlage->getValue())) {
      copyValues(*found);
    }
  }
  if (const XMLAttribute* goal = node.getAttribute(L"ANIMGOAL")) {
    // Appended after the template's goals and before those of the "ANIMGOALS" child. The order
    // matters, since chooseWindowGoal() takes the front one when the page does not evade.
    animGoals_.push_back({goal->getValue(), {kAllCells}, false});
  }
  readAttribute(node, L"BLENDSPEED", blendSpeed_);
  readAttribute(node, L"MAX_TIME_SHOWN", maxTimeShown_);
  readAttribute(node, L"GUIWINDOW", windowName_);
  readAttribute(node, L"TEXT_ID", textId_);
  readAttribute(node, L"TEXT", text_);
  readAttribute(node, L"USE_TEXTID", useTextId_);
  readAttribute(node, L"TEXT_LABEL", labelName_);
  readAttribute(node, L"ANIMATION", animationName_);
  readAttribute(node, L"ANIM_WINDOW", animWindowName_);
  readAttribute(node, L"DARKEN_TEX", darkenTexture_);
  readAttribute(node, L"DARKEN_VALUE", darkenValue_);
  readAttribute(node, L"DARKEN", darken_);
  readAttribute(node, L"PFEIL", arrowTexture_);
  readAttribute(node, L"PFEIL_SIZE", arrowSize_);
  if (const XMLAttribute* drawType = node.getAttribute(L"PFEIL_DRAW_TYPE")) {
    XMLProperty words(drawType->getValue());  // a copy: the list writes back into its text
    XMLValueList list = words.getValueList(L' ');
    if (const XMLProperty* first = list.get(0)) {
      // One word sets both directions; a second word then replaces the vertical one.
      arrowDrawX_ = arrowDrawY_ =
          static_cast<std::int32_t>(BaseSprite::getDrawParamFromString(first->getValue()));
    }
    if (const XMLProperty* second = list.get(1)) {
      arrowDrawY_ =
          static_cast<std::int32_t>(BaseSprite::getDrawParamFromString(second->getValue()));
    }
  }
  readAttribute(node, L"IN_HG", arrowsBehind_);
  for (const XMLNode& points : childrenNamed(node, L"TUT_POINTS")) {
    // Added to the pairs copied from the template, not in place of them.
    pairs_.push_back(new TutPointPair(context_, points));
  }
  readAnimGoals(node);
  readArrowMotion(node);
  readTutorialBlends(node, L"BLEND_ON_SHOW", showBlends_);
  readTutorialBlends(node, L"BLEND_ON_HIDE", hideBlends_);
}

void TutorialPage::readAnimGoals(const XMLNode& node) {
  const XMLNode* goals = node.getChild(L"ANIMGOALS");
  if (!goals) {
    return;
  }
  readAttribute(*goals, L"AUSWEICHEN", evade_);
  for (const XMLNode& entry : childrenNamed(*goals, L"ANIMGOAL")) {
    TutorialAnimGoal goal;
    readAttribute(entry, L"GOALNAME", goal.name);
    for (unsigned int m = 0; m < entry.countProperties(); ++m) {
      // Each value is one alternative mask: the digits 000000111 give 7, bits 0 to 2, the top row
      // of the grid.
      goal.masks.push_back(entry.getProperty(m)->getUIntInBase(2));
    }
    if (goal.masks.empty()) {
      goal.masks.push_back(kAllCells);
    }
    animGoals_.push_back(std::move(goal));
  }
}

void TutorialPage::readArrowMotion(const XMLNode& node) {
  const XMLNode* motion = node.getChild(L"MOVE_PFEIL");
  if (!motion) {
    return;
  }
  readAttribute(*motion, L"MOVE_PFEIL", move_);
  readAttribute(*motion, L"SPEED", moveSpeed_);
  readAttribute(*motion, L"MAX_MOVE_REL", maxMoveRel_);
  readAttribute(*motion, L"MAX_MOVE_ABS", maxMoveAbs_);
}

// Strip, context and name stay as they are, so a page can take a template's values without leaving
// its strip. New settings must be added here too, or pages built from templates will miss them.
void TutorialPage::copyValues(const TutorialPage& vorlage) {
  if (&vorlage == this) {
    return;
  }
  blendSpeed_ = vorlage.blendSpeed_;
  evade_ = vorlage.evade_;
  windowName_ = vorlage.windowName_;
  animationName_ = vorlage.animationName_;
  animWindowName_ = vorlage.animWindowName_;
  move_ = vorlage.move_;
  moveSpeed_ = vorlage.moveSpeed_;
  phase_ = vorlage.phase_;
  maxMoveRel_ = vorlage.maxMoveRel_;
  maxMoveAbs_ = vorlage.maxMoveAbs_;
  animGoals_ = vorlage.animGoals_;
  // The pairs are owned raw pointers: the old ones are deleted first, and the new ones are copies,
  // so that each page deletes only its own.
  clearPairs();
  for (const TutPointPair* pair : vorlage.pairs_) {
    pairs_.push_back(new TutPointPair(*pair));
  }
  showBlends_ = vorlage.showBlends_;
  hideBlends_ = vorlage.hideBlends_;
  useTextId_ = vorlage.useTextId_;
  text_ = vorlage.text_;
  textId_ = vorlage.textId_;
  labelName_ = vorlage.labelName_;
  darken_ = vorlage.darken_;
  darkenTexture_ = vorlage.darkenTexture_;
  darkenValue_ = vorlage.darkenValue_;
  arrowsBehind_ = vorlage.arrowsBehind_;
  arrowSize_ = vorlage.arrowSize_;
  arrowDrawX_ = vorlage.arrowDrawX_;
  arrowDrawY_ = vorlage.arrowDrawY_;
  arrowTexture_ = vorlage.arrowTexture_;
  remainingTime_ = vorlage.remainingTime_;
  maxTimeShown_ = vorlage.maxTimeShown_;
  releaseAnimation();
  if (vorlage.animation_) {
    // A clone, so that this page's frames advance independently of the template's.
    animation_ = Retained<Texture2DAnimation>::adopt(vorlage.animation_->clone());
    animWindow_ = vorlage.animWindow_;
  }
}

void TutorialPage::clearPairs() {
  for (TutPointPair* pair : pairs_) {
    delete pair;
  }
  pairs_.clear();
}

void TutorialPage::releaseAnimation() {
  animation_.reset();
}

void TutorialPage::show(bool on) {
  if (on) {
    showPage();
  } else {
    hidePage();
  }
}

// Names without a window are skipped, so one missing window does not hold up the other blends.
void TutorialPage::blendAll(const std::vector<TutorialBlend>& blends) const {
  for (const TutorialBlend& blend : blends) {
    if (GUIWindow* target = findWindow(blend.first)) {
      target->blendToGoal(blend.second, blendSpeed_);
    }
  }
}

void TutorialPage::showPage() {
  blendAll(showBlends_);
  // Without its window the page gets no draw signals, but the time limit, label and animation
  // below still start.
  if (GUIWindow* window = findWindow(windowName_)) {
    window->blendToGoal(chooseWindowGoal(), blendSpeed_);
    // A page shown twice without a hide in between stays connected once.
    window->beforeDraw.disconnect(this);
    window->drawn.disconnect(this);
    window->beforeDraw.connect(this, &TutorialPage::onBeforeDraw);
    window->drawn.connect(this, &TutorialPage::onDrawn);
  }
  // Refilled at every show, so a page shown again gets its full time.
  remainingTime_ = maxTimeShown_;
  setLabelText();
  startAnimation();
}

void TutorialPage::hidePage() {
  if (GUIWindow* window = findWindow(windowName_)) {
    // A window without an "AUS" goal stays as it is instead of being sent to a goal it lacks.
    if (window->hasGoal(L"AUS")) {
      window->blendToGoal(L"AUS", blendSpeed_);
    }
    window->beforeDraw.disconnect(this);
    window->drawn.disconnect(this);
  }
  releaseAnimation();
  blendAll(hideBlends_);
}

// "AN" when the page lists no goals, the first listed goal when it does, or the evasion choice
// when "AUSWEICHEN" is set.
std::wstring TutorialPage::chooseWindowGoal() const {
  if (animGoals_.empty()) {
    return L"AN";
  }
  return evade_ ? chooseEvasionGoal() : animGoals_.front().name;
}

void TutorialPage::setLabelText() {
  GUIWindow* window = findWindow(labelName_);
  // The name may belong to a label or to a button, whose own label is then used. With neither,
  // textRequest is not emitted.
  GUILabel* label = dynamic_cast<GUILabel*>(window);
  if (!label) {
    if (auto* button = dynamic_cast<GUIButton*>(window)) {
      label = button->getLabel();
    }
  }
  if (!label) {
    return;
  }
  // The choice is asked for anew at every show; a changed text stays.
  bool useId = useTextId_;
  // Emitted before useId is tested, because a receiver may change both the text and the choice.
  textRequest.emit(this, textId_, text_, useId);
  if (useId) {
    label->setTextID(textId_);
  } else {
    label->setText(text_);
  }
}

void TutorialPage::startAnimation() {
  // Looked up again at each show, so the pointer kept from a template or an earlier show is
  // replaced.
  animWindow_ = findWindow(animWindowName_);
  releaseAnimation();
  if (!animWindow_) {
    return;
  }
  if (Texture2DAnimation* prototype = context_.animations.getAnimation(animationName_)) {
    animation_ = Retained<Texture2DAnimation>::adopt(prototype->clone());
    showFrame();
  }
}

// Needs both animation_ and animWindow_; startAnimation() and update() check them before calling.
void TutorialPage::showFrame() {
  const AnimationFrame* frame = animation_->getCurrentFrame();
  GUIDrawOptions& options = animWindow_->getDrawOptions();
  options.setTexBackground(frame->texture.get());
  // A frame may be just a part of its texture, so the rectangle is set along with the texture.
  options.backPart = frame->rect;
  options.useBackPart = true;
}

void TutorialPage::update(double dt) {
  // A limit of zero or less, such as the default -1, means the page never moves on by itself.
  if (maxTimeShown_ > 0.0) {
    remainingTime_ -= dt;
    if (remainingTime_ <= 0.0 && strip_) {
      strip_->nextPage();
    }
  }
  if (move_) {
    phase_ = static_cast<float>(phase_ + moveSpeed_ * dt);
    // The phase swings between 0 and 1. At speed 1, a step of 0.1 from 0.95 reaches 1.05, is held
    // to 1 and turns the speed to -1, so the next step gives 0.9. Without the clamp the phase
    // could stay outside the range and flip the speed again.
    if (phase_ <= 0.0f || phase_ >= 1.0f) {
      phase_ = std::clamp(phase_, 0.0f, 1.0f);
      moveSpeed_ = -moveSpeed_;
    }
  }
  // Tested after the page turn above, since hidePage() releases the animation.
  if (animation_ && animWindow_) {
    animation_->update(dt);
    showFrame();
  }
}

}  // namespace Zelvo
