// The help book, the two scrolled help texts kept as high as their text,
// and the panels under every tooltip.
//
// The book's pages are textures named "H_HELP_S<section>_P<page>", its
// sections the buttons "H_HELP_S<section>", both counted from 0: a page or
// a section is added by adding the texture or the button, nothing else.

#include <string>

#include <game/app/MyGlobals.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TooltipPanels.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/FloatRect.h>
#include <graphics/TextureManager.h>
#include <gui/GUILabel.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace {

// The most pages a section is searched for when stepping back into it.
constexpr std::int32_t kMaxPagesPerSection = 256;

std::wstring helpSectionName(std::int32_t section) {
  return L"H_HELP_S" + std::to_wstring(section);
}

float screenHeight(const Zelvo::GUIWindow& window) {
  const Zelvo::FloatRect& rect = window.getScreenRect();
  return rect.bottom - rect.top;
}

float textHeight(Zelvo::GUILabel& label) {
  const RECT text = label.getTextRect();
  return static_cast<float>(text.bottom - text.top);
}

}  // namespace

Zelvo::Texture2D* TimeManagementSpiel::helpPageTexture(std::int32_t section,
                                                       std::int32_t page) const {
  return device_->getTextureManager()->getTexture2D(helpSectionName(section) + L"_P" +
                                                    std::to_wstring(page));
}

Zelvo::GUIWindow* TimeManagementSpiel::helpSectionButton(std::int32_t section) const {
  return gui_->findWindow(helpSectionName(section));
}

void TimeManagementSpiel::showHelpPage(std::int32_t& section, std::int32_t& page) {
  if (Zelvo::GUIWindow* old = helpSectionButton(helpSection_)) {
    Zelvo::GUIDrawOptions& look = old->getDrawOptions();
    look.setTexNormal(look.getTexDisable());
  }
  // While marked, the disable slot keeps the button's normal texture.
  if (Zelvo::GUIWindow* button = helpSectionButton(section)) {
    Zelvo::GUIDrawOptions& look = button->getDrawOptions();
    look.setTexDisable(look.getTexNormal());
    look.setTexNormal(look.getTexMark());
  }
  if (Zelvo::GUIWindow* previous = gui_->findWindow(L"H_PREV")) {
    previous->getOptions().enabled =
        helpPageTexture(section, page - 1) || helpSectionButton(section - 1);
  }
  if (Zelvo::GUIWindow* next = gui_->findWindow(L"H_NEXT")) {
    next->getOptions().enabled =
        helpPageTexture(section, page + 1) || helpSectionButton(section + 1);
  }
  if (Zelvo::GUIWindow* book = gui_->findWindow(L"H_HELP_FENSTER")) {
    book->getDrawOptions().setTexBackground(helpPageTexture(section, page));
  }
  helpPage_ = page;
  helpSection_ = section;
}

void TimeManagementSpiel::stepHelpPage(std::int32_t& section, std::int32_t& page,
                                       const bool& forward) {
  const std::int32_t step = forward ? 1 : -1;
  if (helpPageTexture(section, page + step)) {
    page += step;
    return;
  }
  if (!helpSectionButton(section + step)) {
    return;
  }
  section += step;
  if (forward) {
    page = 0;
    return;
  }
  // The last page of the section before; without a page 0 the page stays.
  for (std::int32_t i = 0; i < kMaxPagesPerSection && helpPageTexture(section, i); ++i) {
    page = i;
  }
}

void TimeManagementSpiel::relayoutFittedLabel(Zelvo::GUILabel& label) {
  label.updateLayout();
  Zelvo::GUIWindow* parent = label.getParent();
  if (!parent) {
    return;
  }
  parent->updateLayout();
  if (auto* panel = dynamic_cast<Zelvo::GUIScrollPanel*>(parent->getParent())) {
    panel->updateScrollRange();
  }
}

void TimeManagementSpiel::fitHelpLabel(Zelvo::GUIWindow& window) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(&window);
  if (!label || fittingHelpLabel_) {
    return;
  }
  fittingHelpLabel_ = true;
  // A parent not laid out yet gives nothing to fit into.
  if (!label->getParent() || screenHeight(*label->getParent()) > 0.0f) {
    Zelvo::GUIRectParams& size = label->getRect().size;
    size.offX = 0.0f;
    size.offY = textHeight(*label);
    relayoutFittedLabel(*label);
  }
  fittingHelpLabel_ = false;
}

void TimeManagementSpiel::onHelpMenuGoalReached(Zelvo::GUIWindow& window,
                                                Zelvo::GUIAnimationsGoal& /*goal*/) {
  if (window.getUserID() != L"H_Hilfemenue") {
    return;
  }
  if (auto* panel = dynamic_cast<Zelvo::GUIScrollPanel*>(window.findWindow(L"HILFE_PANEL"))) {
    panel->setScrollPosition(0.0f, 0.0f);
  }
}

void TimeManagementSpiel::fitTutorialHelpText(Zelvo::GUIWindow& window) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(&window);
  if (!label || fittingTutorialHelpText_) {
    return;
  }
  fittingTutorialHelpText_ = true;
  // Never lower than one pixel less than the visible area: a short text
  // leaves nothing to scroll.
  float least = 0.0f;
  const bool laidOut = !label->getParent() || screenHeight(*label->getParent()) > 0.0f;
  if (label->getParent() && laidOut) {
    least = screenHeight(*label->getParent()) - 1.0f;
  }
  Zelvo::GUIRectParams& size = label->getRect().size;
  const float text = textHeight(*label);
  const float height = text > least ? text : least;
  if (laidOut && (size.offX != 0.0f || size.offY != height)) {
    size.offX = 0.0f;
    size.offY = height;
    relayoutFittedLabel(*label);
    scrollTutorialHelpToEnd();
  }
  fittingTutorialHelpText_ = false;
}

void TimeManagementSpiel::onTutorialHelpTextChanged(Zelvo::GUILabel& label) {
  fitTutorialHelpText(label);
  scrollTutorialHelpToEnd();
}

void TimeManagementSpiel::onTutorialHelpGoalReached(Zelvo::GUIWindow& /*window*/,
                                                    Zelvo::GUIAnimationsGoal& /*goal*/) {
  scrollTutorialHelpToEnd();
}

void TimeManagementSpiel::scrollTutorialHelpToEnd() {
  auto* panel = dynamic_cast<Zelvo::GUIScrollPanel*>(gui_->findWindow(L"T_HELP_SCROLL"));
  if (!panel) {
    return;
  }
  // Scrolled far past the end, the panel's settling pulls the content back
  // until its bottom meets the panel's: the newest lines are in view.
  panel->updateScrollRange();
  panel->updateLayout();
  panel->update(0.0);
  panel->setScrollPosition(100000.0f, 100000.0f);
  panel->update(0.0);
}

void TimeManagementSpiel::onTooltipDraw(Zelvo::GUIWindow& window, bool& /*draw*/,
                                        bool& /*restencil*/) {
  if (!settings_) {
    return;
  }
  // The tooltip's own layers and text come over these panels.
  drawTooltipPanels(*settings_, *Zelvo::D3DInterface::getInstance()->getSprite(),
                    window.getScreenRect(), window.getEffectiveAlpha());
}
