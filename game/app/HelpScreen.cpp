/*
 * Turns the picture book by looking names up: a page exists if its texture is found, a section if
 * its button is, so no page counts are kept. Clicks arrive in onWindowClicked and end in showPage,
 * directly for a section button or through stepPage for the leafing buttons. showPage alone writes
 * section_ and page_, which the next step starts from. The help text is handled apart from this,
 * refitted whenever its layout changes and scrolled to the top when the menu reaches its goal.
 */
#include "game/app/HelpScreen.h"

#include <cwctype>

#include <game/app/FittedLabel.h>
#include <game/app/MenuWindows.h>
#include <graphics/D3DInterface.h>
#include <graphics/TextureManager.h>
#include <gui/GUILabel.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

namespace {

const std::wstring kHelpSectionPrefix = L"H_HELP_S";
// The most pages a section is searched for when stepping back into it.
constexpr std::int32_t kHelpMaxPagesPerSection = 256;

std::wstring helpSectionName(std::int32_t section) {
  return kHelpSectionPrefix + std::to_wstring(section);
}

}  // namespace

void HelpScreen::open() {
  if (Zelvo::GUILabel* label = findLabel(gui_, L"H_HilfeLabel")) {
    // Disconnecting first keeps one connection however often the menu is opened. The direct call
    // then fits the label without waiting for a layout change.
    label->layoutChanged.disconnect(this);
    label->layoutChanged.connect(this, &HelpScreen::fitLabel);
    fitLabel(*label);
  }
  hookGoalReached(gui_, L"H_Hilfemenue", this, &HelpScreen::onMenuGoalReached);
  std::int32_t section = 0;
  std::int32_t page = 0;
  showPage(section, page);
}

void HelpScreen::onWindowClicked(const std::wstring& name) {
  if (name.compare(0, kHelpSectionPrefix.size(), kHelpSectionPrefix) == 0) {
    showSection(name);
  } else if (name == L"H_PREV") {
    step(false);
  } else if (name == L"H_NEXT") {
    step(true);
  }
}

Zelvo::Texture2D* HelpScreen::pageTexture(std::int32_t section, std::int32_t page) const {
  return device_.getTextureManager()->getTexture2D(helpSectionName(section) + L"_P" +
                                                   std::to_wstring(page));
}

Zelvo::GUIWindow* HelpScreen::sectionButton(std::int32_t section) const {
  return gui_.findWindow(helpSectionName(section));
}

void HelpScreen::showPage(std::int32_t& section, std::int32_t& page) {
  // The old button must get its texture back before the new one is marked. When both are the same
  // button, as on a turn within a section, the reverse order would save the mark as its normal
  // texture and lose the real one.
  if (Zelvo::GUIWindow* old = sectionButton(section_)) {
    Zelvo::GUIDrawOptions& look = old->getDrawOptions();
    look.setTexNormal(look.getTexDisable());
  }
  // While marked, the disable slot keeps the button's normal texture.
  if (Zelvo::GUIWindow* button = sectionButton(section)) {
    Zelvo::GUIDrawOptions& look = button->getDrawOptions();
    look.setTexDisable(look.getTexNormal());
    look.setTexNormal(look.getTexMark());
  }
  if (Zelvo::GUIWindow* previous = gui_.findWindow(L"H_PREV")) {
    previous->getOptions().enabled = pageTexture(section, page - 1) || sectionButton(section - 1);
  }
  if (Zelvo::GUIWindow* next = gui_.findWindow(L"H_NEXT")) {
    next->getOptions().enabled = pageTexture(section, page + 1) || sectionButton(section + 1);
  }
  if (Zelvo::GUIWindow* book = gui_.findWindow(L"H_HELP_FENSTER")) {
    book->getDrawOptions().setTexBackground(pageTexture(section, page));
  }
  page_ = page;
  section_ = section;
}

void HelpScreen::stepPage(std::int32_t& section, std::int32_t& page, const bool& forward) {
  // A neighbouring page in the same section wins; only without one does the section change. Going
  // back from section 2, page 0, to a section 1 with pages 0 to 2 gives section 1, page 2. At
  // either end of the book both values stay as they were.
  const std::int32_t step = forward ? 1 : -1;
  if (pageTexture(section, page + step)) {
    page += step;
    return;
  }
  if (!sectionButton(section + step)) {
    return;
  }
  section += step;
  if (forward) {
    page = 0;
    return;
  }
  // The last page of the section before; without a page 0 the page stays.
  for (std::int32_t i = 0; i < kHelpMaxPagesPerSection && pageTexture(section, i); ++i) {
    page = i;
  }
}

void HelpScreen::showSection(const std::wstring& name) {
  // The number right behind the prefix; a name without one names no section.
  const std::wstring number = name.substr(kHelpSectionPrefix.size());
  // An optional minus sign and at most nine digits are taken, so the value fits std::stoi's int.
  // "12_P3" gives 12, while a lone "-" leaves digits equal to first and is turned away before
  // std::stoi could throw.
  std::size_t digits = number.empty() || number[0] != L'-' ? 0 : 1;
  const std::size_t first = digits;
  while (digits < number.size() && digits < first + 9 && std::iswdigit(number[digits])) {
    ++digits;
  }
  if (digits == first) {
    return;
  }
  std::int32_t section = std::stoi(number.substr(0, digits));
  std::int32_t page = 0;
  showPage(section, page);
}

void HelpScreen::step(bool forward) {
  std::int32_t section = section_;
  std::int32_t page = page_;
  stepPage(section, page, forward);
  showPage(section, page);
}

void HelpScreen::fitLabel(Zelvo::GUIWindow& window) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(&window);
  if (!label || fitting_) {
    return;
  }
  fitting_ = true;
  // A parent not laid out yet gives nothing to fit into.
  if (!label->getParent() || screenHeight(*label->getParent()) > 0.0f) {
    Zelvo::GUIRectParams& size = label->getRect().size;
    size.offX = 0.0f;
    size.offY = textHeight(*label);
    relayoutFittedLabel(*label);
  }
  fitting_ = false;
}

void HelpScreen::onMenuGoalReached(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& /*goal*/) {
  // Goals of other windows are ignored; the help menu's own puts the text back to its beginning.
  if (window.getUserID() != L"H_Hilfemenue") {
    return;
  }
  if (auto* panel = dynamic_cast<Zelvo::GUIScrollPanel*>(window.findWindow(L"HILFE_PANEL"))) {
    panel->setScrollPosition(0.0f, 0.0f);
  }
}

}  // namespace TimeManagement
