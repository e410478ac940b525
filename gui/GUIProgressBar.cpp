// The progress bar: its two parts, the value and its display ratio, the
// fill's rectangle and the cut-texture drawing.

#include "gui/GUIProgressBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/SpriteDrawParams.h>
#include <graphics/Texture2D.h>
#include <gui/GUILabel.h>
#include <gui/GUISystem.h>

namespace Zelvo {
namespace {

// Clamps before converting, so no channel can spill into its neighbour's bits in toArgb; NaN fails
// the second comparison and gives 0. An input of 0.5 becomes 127.5 + 0.5 = 128.
std::uint32_t channel(float x) {
  if (x >= 1.0f) {
    return 255;
  }
  if (!(x > 0.0f)) {
    return 0;
  }
  return static_cast<std::uint32_t>(x * 255.0f + 0.5f);
}

D3DCOLOR toArgb(const D3DXCOLOR& c) {
  return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// "TYP" words, compared whole and case-sensitively.
constexpr const wchar_t* kDirectionWords[] = {L"LEFT_RIGHT", L"RIGHT_LEFT", L"TOP_BOTTOM",
                                              L"BOTTOM_TOP"};

}  // namespace

GUIProgressBar::GUIProgressBar(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  // Both parts must exist before applyVorlage, which hands the template on to them.
  label_ = new GUILabel(getSystem(), getName() + L"_LABEL");
  progress_ = new GUIWindow(getSystem(), getName() + L"_PROGRESS");
  label_->addTooltipParams(getTooltipParams());
  progress_->addTooltipParams(getTooltipParams());
  applyVorlage(getState().vorlagePre);
  shareDrawOptions(*label_);
  label_->getRect().pos = GUIRectParams();
  label_->getRect().size = GUIRectParams(1.0f, 1.0f, 0.0f, 0.0f);
  label_->setText(L"TEST");
  shareDrawOptions(*progress_);
  // The bar draws its parts itself, inside its own shape.
  getOptions().drawInClientOnly = true;
  getOptions().drawSubwindows = false;
  // Read after the defaults above, so the node can replace the placeholder text and the
  // client-only switch.
  if (const XMLNode* params = node.getChild(L"PROGRESSBAR_PARAMS")) {
    readParams(*params);
  }
  adoptPart(label_, true);
  adoptPart(progress_, false);
  setUserID(getUserID());
  updateProgress();
}

// The copy gets its own clones of both parts, since each bar sets its fill's rectangle from its
// own value.
GUIProgressBar::GUIProgressBar(const GUIProgressBar& other)
    : GUIWindow(other),
      maximum_(other.maximum_),
      value_(other.value_),
      cutTexture_(other.cutTexture_),
      direction_(other.direction_),
      progress_(other.progress_->clone()),
      label_(static_cast<GUILabel*>(other.label_->clone())),
      granularity_(other.granularity_) {
  adoptPart(label_, true);
  adoptPart(progress_, false);
  setUserID(getUserID());
  updateProgress();
}

GUIWindow* GUIProgressBar::clone() const {
  return new GUIProgressBar(*this);
}

void GUIProgressBar::readParams(const XMLNode& params) {
  readAttribute(params, L"MAX_WERT", maximum_);
  readAttribute(params, L"AKT_WERT", value_);
  readAttribute(params, L"CUT_TEXTURE", cutTexture_);
  readAttribute(params, L"DRAW_IN_CLIENT_ONLY", getOptions().drawInClientOnly);
  readAttribute(params, L"GRANULARITAET", granularity_);
  // The index found becomes the direction, so the words must stand in the order of kLeftRight to
  // kBottomTop. An unknown word keeps the direction set before, for example by a template.
  if (const XMLAttribute* a = params.getAttribute(L"TYP")) {
    for (std::int32_t i = 0; i < 4; ++i) {
      if (a->getValue() == kDirectionWords[i]) {
        direction_ = i;
      }
    }
  }
  if (const XMLNode* textures = params.getChild(L"TEXTURES_2D_PROGRESS")) {
    progress_->getDrawOptions().loadTextures(*textures, getSystem().getTextures());
  }
  if (const XMLNode* label = params.getChild(L"LABEL_PARAMS")) {
    label_->loadLabelParams(*label);
  }
}

void GUIProgressBar::shareDrawOptions(GUIWindow& part) {
  part.getDrawOptions() = getDrawOptions();
  // The part keeps the copied settings but not the bar's pictures, which it would otherwise draw
  // again over the bar.
  part.getDrawOptions().releaseTextures();
  part.getOptions().usableForLayoutManager = false;
}

void GUIProgressBar::adoptPart(GUIWindow* part, bool append) {
  GUIOptions& options = part->getOptions();
  options.activateParent = true;
  options.inputIgnore = GUIOptions::kIgnoreSelf;
  options.moveParent = true;
  part->captureDefaultGoal();
  // Names the base class because the bar's own addChild refuses every window.
  GUIWindow::addChild(part, true, append);
}

void GUIProgressBar::setUserID(const std::wstring& id) {
  GUIWindow::setUserID(id);
  if (progress_) {
    progress_->setUserID(id);
  }
  if (label_) {
    label_->setUserID(id);
  }
}

bool GUIProgressBar::addChild(GUIWindow*, const bool&, const bool&) {
  return false;
}

bool GUIProgressBar::removeChild(GUIWindow*) {
  return false;
}

void GUIProgressBar::releaseChildren() {
  std::vector<GUIWindow*> children;
  collectChildren(children);
  // Works on a collected list, so removing does not disturb the loop. The two parts stay attached,
  // as the bar keeps using them for its value and drawing.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (*it != progress_ && *it != label_) {
      GUIWindow::removeChild(*it);
    }
  }
}

bool GUIProgressBar::shouldDrawChild(std::size_t, GUIWindow* child) {
  // With a cut texture drawCutFill paints the fill, so drawing the part as a child would paint it
  // twice.
  return !(cutTexture_ && child == progress_);
}

// Value.

float GUIProgressBar::getDisplayRatio() const {
  // A bar without a maximum shows nothing rather than a division by zero.
  if (maximum_ == 0.0f) {
    return 0.0f;
  }
  const float ratio = value_ / maximum_;
  if (granularity_ > 0.0f) {
    // Rounds to the nearest step: with steps of 0.25, 0.6 gives trunc(2.4 + 0.5) = 2 and so 0.5,
    // while 0.65 gives 0.75. The result can exceed 1: ratio 1 with steps of 0.6 gives 1.2.
    return std::trunc(ratio / granularity_ + 0.5f) * granularity_;
  }
  return ratio;
}

void GUIProgressBar::setValue(float value) {
  // A receiver may drop the bar's last other reference.
  const Retained<GUIWindow> self(this);
  // Receivers see the raw value first: with a maximum of 100 and no granularity, setting 120
  // reports ratio 1.2, emits full, and only then stores 100. The full signal comes with each call
  // that reaches the maximum, not just the first.
  value_ = value;
  const float ratio = getDisplayRatio();
  progressChanged.emit(*this, ratio);
  if (value >= maximum_) {
    full.emit(*this);
  }
  value_ = std::min(value, maximum_);
  // Negative values and NaN both end as 0.
  if (!(value_ > 0.0f)) {
    value_ = 0.0f;
  }
  updateProgress();
}

void GUIProgressBar::setRatio(float ratio) {
  setValue(maximum_ * ratio);
}

void GUIProgressBar::updateProgress() {
  // The ratio can pass 1 through rounding or a loaded value above the maximum, so it is limited
  // here to keep the fill inside the bar.
  float t = std::min(getDisplayRatio(), 1.0f);
  if (!(t > 0.0f)) {
    t = 0.0f;
  }
  GUIRect& rect = progress_->getRect();
  switch (direction_) {
    case kLeftRight:
      rect.pos = {0.0f, 0.0f, 0.0f, 0.0f};
      rect.size = {t, 1.0f, 0.0f, 0.0f};
      break;
    case kRightLeft:
      // At t = 0.25 the fill starts at 0.75 and is 0.25 wide, so it stays attached to the right
      // edge while growing to the left.
      rect.pos = {1.0f - t, 0.0f, 0.0f, 0.0f};
      rect.size = {t, 1.0f, 0.0f, 0.0f};
      break;
    case kTopBottom:
      rect.pos = {0.0f, 0.0f, 0.0f, 0.0f};
      rect.size = {1.0f, t, 0.0f, 0.0f};
      break;
    case kBottomTop:
      rect.pos = {0.0f, 1.0f - t, 0.0f, 0.0f};
      rect.size = {1.0f, t, 0.0f, 0.0f};
      break;
    default:
      break;
  }
  progress_->updateLayout();
}

// Drawing.

void GUIProgressBar::fillStencil() {
  // Makes drawSelf stop after the bar's own shape, so the fill and the label add nothing to the
  // stencil.
  stencilPass_ = true;
  drawSelf();
  stencilPass_ = false;
}

void GUIProgressBar::drawSelf() {
  GUIWindow::drawSelf();
  if (stencilPass_) {
    return;
  }
  if (cutTexture_) {
    drawCutFill();
  } else {
    progress_->onDraw(getScreenRect());
  }
  // Drawn last so that the text lies over the fill.
  label_->onDraw(getScreenRect());
}

void GUIProgressBar::drawCutFill() {
  const FloatRect& p = progress_->getScreenRect();
  const FloatRect target(std::trunc(p.left), std::trunc(p.top), std::trunc(p.right),
                         std::trunc(p.bottom));
  D3DXCOLOR colour = getDrawOptions().modulateColor;
  colour.a = static_cast<float>(colour.a * progress_->getEffectiveAlpha());
  Texture2D* texture = progress_->getDrawOptions().getTexNormal();
  BaseSprite* sprite = getSystem().getDevice().getSprite();
  // The direction's range is checked here because the default case below stands for kBottomTop
  // alone.
  if (!texture || !sprite || direction_ < kLeftRight || direction_ > kBottomTop) {
    return;
  }
  // The filled share of the picture, not the whole picture squeezed.
  const float r = getDisplayRatio();
  const LONG w = static_cast<LONG>(texture->getWidth());
  const LONG h = static_cast<LONG>(texture->getHeight());
  const LONG cutW = static_cast<LONG>(static_cast<float>(w) * r);
  const LONG cutH = static_cast<LONG>(static_cast<float>(h) * r);
  RECT source{0, 0, w, h};
  // A texture 200 pixels wide at ratio 0.25 uses columns 0 to 50 for kLeftRight and 150 to 200 for
  // kRightLeft.
  switch (direction_) {
    case kLeftRight:
      source.right = cutW;
      break;
    case kRightLeft:
      source.left = w - cutW;
      break;
    case kTopBottom:
      source.bottom = cutH;
      break;
    default:
      source.top = h - cutH;
      break;
  }
  sprite->drawInRect(texture, &source, target, SDP_SCALE, SDP_SCALE, toArgb(colour));
}

// Templates.

void GUIProgressBar::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  const auto* other = dynamic_cast<const GUIProgressBar*>(vorlage);
  if (!other) {
    return;
  }
  // Only aspects that the template offers and the caller asks for remain, and the parts receive
  // this reduced mask too.
  const std::int32_t m = other->getState().isVorlageFor & mask;
  if (m & GUIVorlageAspect::kOptions) {
    maximum_ = other->maximum_;
    value_ = other->value_;
    cutTexture_ = other->cutTexture_;
    granularity_ = other->granularity_;
    direction_ = other->direction_;
  }
  if (progress_ && other->progress_) {
    progress_->applyVorlage(other->progress_, m);
  }
  if (label_ && other->label_) {
    label_->applyVorlage(other->label_, m);
  }
}

}  // namespace Zelvo
