/*
 * Ties a named GUI window to the font, styles and formula read from XML. The constructor only
 * stores names, and bindWindow() later finds the window and styles its label. Until then no window
 * is held, and showFrame() does nothing. Derived classes override refresh(), which update() calls
 * on every step when steady updating is on.
 */
#include "game/script/TimeGUI.h"

#include <core/XMLNodeReading.h>
#include <graphics/AnimationFrame.h>
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>
#include <gui/GUIProgressBar.h>
#include <gui/GUISystem.h>

namespace TimeManagement {

namespace {

std::optional<std::wstring> optionalAttribute(const Zelvo::XMLNode& node, const std::wstring& key) {
  std::wstring value;
  return readAttribute(node, key, value) ? std::optional<std::wstring>(value) : std::nullopt;
}

}  // namespace

TimeGUI::TimeGUI(const Zelvo::XMLNode& node)
    : NamedObject(&node),
      font_(optionalAttribute(node, L"FONT")),
      fontStyle_(optionalAttribute(node, L"FONTSTYLE")),
      fontStyleMark_(optionalAttribute(node, L"FONTSTYLE_MARK")) {
  readAttribute(node, L"GUI_NAME", windowName_);
  readAttribute(node, L"STEADY_UPDATE", steadyUpdate_);
  // Read after the two single styles, so the shared one wins over both when given.
  if (std::optional<std::wstring> both = optionalAttribute(node, L"FONTSTYLES")) {
    fontStyle_ = both;
    fontStyleMark_ = both;
  }
  if (std::optional<std::wstring> term = optionalAttribute(node, L"TERM")) {
    term_ = Zelvo::Retained<Subterm>::adopt(Subterm::tokenize(*term));
  }
}

TimeGUI::~TimeGUI() = default;

void TimeGUI::bindWindow() {
  window_.reset(Zelvo::GUISystem::getInstance()->findWindow(windowName_));
  // A window that was not found comes back as a null label too, so the one test below covers both
  // cases.
  Zelvo::GUILabel* label = labelOf(window_.get(), true);
  if (!label) {
    return;
  }
  if (font_) {
    label->setFont(*font_);
  }
  if (fontStyle_) {
    // Style slot 0 is the normal look and slot 1, set below, the marked one.
    label->setFontStyle(*fontStyle_, 0);
  }
  if (fontStyleMark_) {
    label->setFontStyle(*fontStyleMark_, 1);
  }
}

void TimeGUI::update(double /*dt*/) {
  if (steadyUpdate_) {
    refresh();
  }
}

Zelvo::GUILabel* TimeGUI::labelOf(Zelvo::GUIWindow* window, bool progressBars) {
  if (auto* label = dynamic_cast<Zelvo::GUILabel*>(window)) {
    return label;
  }
  if (auto* button = dynamic_cast<Zelvo::GUIButton*>(window)) {
    return button->getLabel();
  }
  // bindWindow() passes true so that a bar's label is styled as well; the text kinds pass false
  // and so never write into a bar.
  auto* bar = progressBars ? dynamic_cast<Zelvo::GUIProgressBar*>(window) : nullptr;
  return bar ? bar->getLabel() : nullptr;
}

double TimeGUI::termValue(const std::vector<float>& variables) const {
  return term_ ? term_->evaluate(variables) : 0.0;
}

void TimeGUI::showFrame(const Zelvo::AnimationFrame& frame, Layer layer) const {
  if (!window_) {
    return;
  }
  Zelvo::GUIDrawOptions& options = window_->getDrawOptions();
  if (layer == Layer::Background) {
    // Texture, rectangle and flag change together, as the rectangle belongs to this frame's
    // texture.
    options.setTexBackground(frame.texture.get());
    options.backPart = frame.rect;
    options.useBackPart = true;
  } else {
    options.setTexNormal(frame.texture.get());
    options.texPart = frame.rect;
    options.useTexPart = true;
  }
}

}  // namespace TimeManagement
