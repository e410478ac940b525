/*
 * Draws and measures a text in a window's rectangle, with a style that depends on the window's
 * state. Loading parameters or a template stores names first and then resolves them through the
 * font manager; whatever fails to resolve is tried again by chooseStyle and haveFont, which both
 * drawing and measuring call. The font is shared and reference-counted, and the label stays
 * connected to its change signal for as long as it holds it. Text, style and rectangle are fetched
 * anew for each draw, so no layout is cached that could go stale.
 */
#include "gui/GUILabel.h"

#include <cmath>

#include <core/TextManager.h>
#include <core/XMLNode.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/Font.h>
#include <gui/GUISystem.h>
#include <gui/GUIWords.h>
#include <platform/d3dx9/D3DXFont.h>

namespace Zelvo {
namespace {

// The bit of one word of a "FLAGS" list; other words (also "LEFT" and
// "TOP", which only name the absence of the others) add nothing.
std::uint32_t flagOf(const std::wstring& word) {
  struct Entry {
    const wchar_t* word;
    std::uint32_t bit;
  };
  // Words must match exactly, including case. "CENTER VCENTER WORDBREAK" gives 0x1 | 0x4 | 0x10 =
  // 0x15, the same as kDefaultFlags.
  static const Entry kWords[] = {{L"CENTER", DT_CENTER},       {L"RIGHT", DT_RIGHT},
                                 {L"VCENTER", DT_VCENTER},     {L"BOTTOM", DT_BOTTOM},
                                 {L"WORDBREAK", DT_WORDBREAK}, {L"NOCLIP", DT_NOCLIP}};
  for (const Entry& entry : kWords) {
    if (word == entry.word) {
      return entry.bit;
    }
  }
  return 0;
}

}  // namespace

D3DXFontInterface& GUILabel::fonts() const {
  return getSystem().getFonts();
}

GUILabel::GUILabel(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  // Comes before the template and the LABEL_PARAMS, so that either can still change
  // activateParent.
  setDefaults();
  // The window part took the template already; now that this is a label,
  // its label settings pass as well.
  GUIWindow::applyVorlage(getState().vorlagePre);
  if (const XMLNode* params = node.getChild(L"LABEL_PARAMS")) {
    loadLabelParams(*params);
  }
}

GUILabel::GUILabel(GUISystem& system, const std::wstring& name) : GUIWindow(system, name) {
  setDefaults();
}

GUILabel::GUILabel(const GUILabel& other)
    : GUIWindow(other),
      fontName_(other.fontName_),
      flags_(other.flags_),
      font_(other.font_),
      usesTextId_(other.usesTextId_),
      text_(other.text_),
      textId_(other.textId_),
      cursorShown_(other.cursorShown_),
      cursorPos_(other.cursorPos_),
      cursorChar_(other.cursorChar_) {
  for (int i = 0; i < 3; ++i) {
    styleNames_[i] = other.styleNames_[i];
    styles_[i] = other.styles_[i];
    styleFound_[i] = other.styleFound_[i];
  }
  if (font_) {
    // The copied font reference brings no signal connection with it; the copy needs its own, which
    // releaseFont later removes.
    font_->changedSignal.connect(this, &GUILabel::onFontCreated);
  }
}

GUILabel::~GUILabel() {
  releaseFont();
}

void GUILabel::setDefaults() {
  // A caption passes mouse-over and focus to the widget it decorates.
  getOptions().activateParent = true;
}

GUIWindow* GUILabel::clone() const {
  return new GUILabel(*this);
}

void GUILabel::releaseFont() {
  if (!font_) {
    return;
  }
  // Disconnect first: the reset may drop the last reference and destroy the font, while a font
  // that others still hold must not go on signalling a label that is gone.
  font_->changedSignal.disconnect(this);
  font_.reset();
}

// Parameters and templates.

void GUILabel::loadLabelParams(const XMLNode& params) {
  const auto text = [&params](const wchar_t* key) -> const XMLAttribute* {
    return params.getAttribute(key);
  };
  if (const XMLAttribute* a = text(L"FONT_STYLENAME")) {
    // The general name fills all three slots before the special ones are read. "a" with a mark
    // name "b" gives a, b, a.
    for (std::wstring& name : styleNames_) {
      name = a->getValue();
    }
  }
  if (const XMLAttribute* a = text(L"FONT_STYLENAME_MARK")) {
    styleNames_[1] = a->getValue();
  }
  if (const XMLAttribute* a = text(L"FONT_STYLENAME_DISABLED")) {
    styleNames_[2] = a->getValue();
  }
  if (const XMLAttribute* a = text(L"INPUT_IGNORE")) {
    // False clears the whole inputIgnore word, not just the kIgnoreSelf bit.
    getOptions().inputIgnore = a->getBool() ? std::uint32_t{GUIOptions::kIgnoreSelf} : 0u;
  }
  if (const XMLAttribute* a = text(L"FONT_NAME")) {
    fontName_ = a->getValue();
  }
  if (const XMLAttribute* a = text(L"TEXT")) {
    text_ = a->getValue();
    usesTextId_ = false;
  }
  // Read after TEXT, so the id wins when both are given; the literal text stays stored but is not
  // shown.
  if (const XMLAttribute* a = text(L"TEXT_ID")) {
    textId_ = a->getValue();
    usesTextId_ = true;
  }
  if (const XMLAttribute* a = text(L"ACTIVATE_PARENT")) {
    getOptions().activateParent = a->getBool();
  }
  if (const XMLAttribute* a = text(L"FLAGS")) {
    // The list replaces the flags instead of adding to them: "RIGHT" alone leaves 0x2, without the
    // default centring and word break.
    flags_ = 0;
    for (const std::wstring& word : splitWords(a->getValue())) {
      flags_ |= flagOf(word);
    }
  }
  if (const XMLNode* child = params.getChild(L"FLAGS")) {
    flags_ = 0;
    for (unsigned int i = 0; i < child->countProperties(); ++i) {
      flags_ |= flagOf(child->getProperty(i)->getValue());
    }
  }
  // Runs even when no name was given, which also retries names that were not found earlier.
  for (std::uint32_t slot = 0; slot < 3; ++slot) {
    setFontStyle(styleNames_[slot], slot);
  }
  setFont(fontName_);
}

void GUILabel::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  const auto* label = dynamic_cast<const GUILabel*>(vorlage);
  if (!label) {
    return;
  }
  const std::int32_t given = label->getState().isVorlageFor & mask;
  if (given & GUIVorlageAspect::kTextIds) {
    textId_ = label->textId_;
    text_ = label->text_;
    usesTextId_ = label->usesTextId_;
  }
  if (given & GUIVorlageAspect::kFontStyles) {
    fontName_ = label->fontName_;
    for (std::uint32_t slot = 0; slot < 3; ++slot) {
      styleNames_[slot] = label->styleNames_[slot];
    }
    // Only names are taken from the template; styles and font are looked up through this label's
    // own system.
    for (std::uint32_t slot = 0; slot < 3; ++slot) {
      setFontStyle(styleNames_[slot], slot);
    }
    setFont(fontName_);
  }
  if (given & GUIVorlageAspect::kOptions) {
    flags_ = label->flags_;
  }
}

// Text, font and styles.

void GUILabel::setText(const std::wstring& text) {
  usesTextId_ = false;
  text_ = text;
  textChanged.emit(*this);
}

void GUILabel::setTextID(const std::wstring& id) {
  usesTextId_ = true;
  textId_ = id;
  textChanged.emit(*this);
}

std::wstring GUILabel::getText() const {
  if (!usesTextId_) {
    return text_;
  }
  return getSystem().getTexts().getString(textId_);
}

void GUILabel::setFontStyle(const std::wstring& name, std::uint32_t slot) {
  if (slot > 2) {
    return;
  }
  styleNames_[slot] = name;
  const FontStyle* style = fonts().getFontStyle(name);
  // A miss is remembered here, so lookUpMissingStyles tries the name again later while the slot
  // goes on using its old style.
  styleFound_[slot] = style != nullptr;
  if (style) {
    styles_[slot] = *style;
  }
}

void GUILabel::setFont(const std::wstring& name) {
  // Unlike a style, the old font is dropped even if the new name is not found. The name is kept,
  // so haveFont can retry it. The argument may be fontName_ itself, which releaseFont must
  // therefore leave untouched.
  releaseFont();
  fontName_ = name;
  font_.reset(fonts().getFont(name));
  if (!font_) {
    return;
  }
  font_->changedSignal.connect(this, &GUILabel::onFontCreated);
}

// Nothing to do: the label keeps no measurements taken from the font.
void GUILabel::onFontCreated(Font&) {}

void GUILabel::lookUpMissingStyles() {
  for (std::uint32_t slot = 0; slot < 3; ++slot) {
    if (styleFound_[slot]) {
      continue;
    }
    if (const FontStyle* style = fonts().getFontStyle(styleNames_[slot])) {
      styles_[slot] = *style;
      styleFound_[slot] = true;
    }
  }
}

FontStyle GUILabel::chooseStyle() {
  lookUpMissingStyles();
  if (!isEnabledInChain()) {
    return styles_[2];
  }
  GUIWindow* parent = getParent();
  // A label that passes activation up follows its parent's fade, so the caption changes together
  // with the widget. Without a parent it uses its own.
  const double t = getOptions().activateParent && parent ? parent->getInputState().markBlend
                                                         : getInputState().markBlend;
  FontStyle style;
  FontStyle::interpolate(style, styles_[0], styles_[1], static_cast<float>(t));
  return style;
}

bool GUILabel::haveFont() {
  if (!font_) {
    setFont(fontName_);
  }
  return font_ != nullptr;
}

RECT GUILabel::pixelRect() const {
  const FloatRect& r = getScreenRect();
  // Each edge is cut towards zero separately, so the pixel width depends on the position: 0.0 to
  // 10.2 becomes 10 wide, 0.9 to 11.1 becomes 11.
  return RECT{static_cast<LONG>(std::trunc(r.left)), static_cast<LONG>(std::trunc(r.top)),
              static_cast<LONG>(std::trunc(r.right)), static_cast<LONG>(std::trunc(r.bottom))};
}

// Drawing and measuring.

void GUILabel::drawSelf() {
  GUIWindow::drawSelf();
  const double alpha = getEffectiveAlpha();
  std::wstring text = getText();
  // Compared unsigned, so -1 never lies inside.
  const auto cursor = static_cast<std::uint32_t>(cursorPos_);
  // In "abc", position 1 with the character '|' gives "a|bc". The text is then longer than the
  // position, so the check after drawing does not add a second cursor; position 3 is left to that
  // check.
  if (cursorShown_ && cursor < text.size()) {
    text.insert(cursor, 1, cursorChar_);
  }
  FontStyle style = chooseStyle();
  // style is a local copy, so the window's alpha does not build up in styles_ from draw to draw.
  style.colorVG.a = static_cast<float>(style.colorVG.a * alpha);
  style.colorHG.a = static_cast<float>(style.colorHG.a * alpha);
  if (!haveFont()) {
    return;
  }
  RECT box = pixelRect();
  fonts().drawText(font_.get(), text, box, flags_, style);
  if (cursorShown_ && cursor >= text.size()) {
    drawCursorAfter(text, pixelRect(), style);
  }
}

void GUILabel::drawCursorAfter(const std::wstring& text, const RECT& box, const FontStyle& style) {
  const std::wstring cursor(1, cursorChar_);
  if (text.empty()) {
    // With no text to measure, the label's flags place the cursor in the full box, where a first
    // character would stand.
    RECT place = box;
    fonts().drawText(font_.get(), cursor, place, flags_, style);
    return;
  }
  // The flags are ORed, not added: with NOCLIP set, an addition would turn
  // the measure into another flag.
  RECT bounds = box;
  fonts().drawText(font_.get(), text, bounds, flags_ | DT_CALCRECT, style);
  // The measure starts at the box's corner; the text itself stands where
  // the alignment flags put it, and the cursor follows it there.
  const LONG spareX = (box.right - box.left) - (bounds.right - bounds.left);
  const LONG spareY = (box.bottom - box.top) - (bounds.bottom - bounds.top);
  // A text 40 wide in a box 100 wide leaves 60 spare: centred text shifts by 30, right-aligned by
  // 60, left-aligned by 0. CENTER wins if RIGHT is set too.
  const LONG dx = (flags_ & DT_CENTER) ? spareX / 2 : (flags_ & DT_RIGHT) ? spareX : 0;
  const LONG dy = (flags_ & DT_VCENTER) ? spareY / 2 : (flags_ & DT_BOTTOM) ? spareY : 0;
  RECT glyph = pixelRect();
  fonts().drawText(font_.get(), cursor, glyph, flags_ | DT_CALCRECT, style);
  const LONG w = glyph.right - glyph.left;
  const LONG h = glyph.bottom - glyph.top;
  // The cursor's bottom meets the bottom of the text. With several lines it stands on the last
  // one, but to the right of the widest. The rectangle is exactly as large as the glyph, so the
  // alignment flags cannot move it again.
  RECT place{bounds.right + dx, bounds.bottom + dy - h, bounds.right + dx + w, bounds.bottom + dy};
  fonts().drawText(font_.get(), cursor, place, flags_, style);
}

RECT GUILabel::measureText(const std::wstring& text) {
  RECT result = pixelRect();
  FontStyle style = chooseStyle();
  style.drawHG = false;
  // Without a font the label's own rectangle is returned. A cursor being shown is not part of the
  // measure, since only the given text is passed.
  if (haveFont()) {
    fonts().drawText(font_.get(), text, result, flags_ | DT_CALCRECT | DT_NOCLIP, style);
  }
  return result;
}

}  // namespace Zelvo
