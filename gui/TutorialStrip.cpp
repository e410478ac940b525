/*
 * Builds a strip from its node and an optional template, then steps through its pages by a single
 * index. Showing, advancing and hiding all hide the page at the old index before changing it,
 * because the current page is looked up through that index. An index outside the page list stands
 * for both hidden and finished, so no separate state is kept. Windows are looked up by name at
 * each use, and names that find none are skipped.
 */
#include "gui/TutorialStrip.h"

#include <core/FindByName.h>
#include <core/Retained.h>
#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
#include <core/XMLProperty.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <gui/TutorialManager.h>
#include <gui/TutorialPage.h>

namespace Zelvo {

namespace {

void blendAll(GUISystem& gui, const std::vector<TutorialBlend>& blends, double speed) {
  for (const TutorialBlend& blend : blends) {
    if (GUIWindow* window = gui.findWindow(blend.first)) {
      window->blendToGoal(blend.second, speed);
    }
  }
}

void setAll(GUISystem& gui, const std::vector<std::wstring>& windows, const wchar_t* goal) {
  for (const std::wstring& name : windows) {
    if (GUIWindow* window = gui.findWindow(name)) {
      window->setToGoal(goal);
    }
  }
}

}  // namespace

void readTutorialBlends(const XMLNode& node, const wchar_t* childName,
                        std::vector<TutorialBlend>& blends) {
  const XMLNode* child = node.getChild(childName);
  if (!child) {
    return;
  }
  // Testing i + 1 rather than subtracting from the unsigned count keeps an empty child from
  // wrapping: 0 texts give no pair, 5 give two.
  for (unsigned int i = 0; i + 1 < child->countProperties(); i += 2) {
    blends.emplace_back(child->getProperty(i)->getValue(), child->getProperty(i + 1)->getValue());
  }
}

TutorialStrip::TutorialStrip(const TutorialContext& context, const XMLNode& node)
    : NamedObject(&node), context_(context) {
  // The template is taken over before the node's own entries are read, so those are appended after
  // it and the node's speeds are read over the template's. An unknown template name is passed
  // over.
  if (const XMLAttribute* vorlage = node.getAttribute(L"VORLAGE")) {
    if (const TutorialStrip* found = context_.tutorials.getStripTemplate(vorlage->getValue())) {
      windows_ = found->windows_;
      showBlends_ = found->showBlends_;
      hideBlends_ = found->hideBlends_;
      showBlendSpeed_ = found->showBlendSpeed_;
      hideBlendSpeed_ = found->hideBlendSpeed_;
      for (const TutorialPage* page : found->pages_) {
        // Pages are copied, not shared, because each strip releases its own in the destructor and
        // each page is given its strip.
        pages_.push_back(new TutorialPage(context_, *page, this));
      }
    }
  }
  for (const XMLNode& page : childrenNamed(node, L"PAGE")) {
    pages_.push_back(new TutorialPage(context_, page, this));
  }
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    windows_.push_back(node.getProperty(i)->getValue());
  }
  readTutorialBlends(node, L"BLEND_ON_SHOW", showBlends_);
  readTutorialBlends(node, L"BLEND_ON_HIDE", hideBlends_);
  readAttribute(node, L"BLENDSPEED_SHOW", showBlendSpeed_);
  readAttribute(node, L"BLENDSPEED_HIDE", hideBlendSpeed_);
}

TutorialStrip::~TutorialStrip() {
  releaseAll(pages_);
}

void TutorialStrip::show() {
  blendAll(context_.gui, showBlends_, showBlendSpeed_);
  hideCurrentPage();
  pageIndex_ = 0;
  if (!pages_.empty()) {
    pages_[0]->show(true);
  }
  setAll(context_.gui, windows_, L"AN");
}

void TutorialStrip::nextPage() {
  hideCurrentPage();
  // With three pages, index 2 becomes 3, which yields no page and leads to finish.
  ++pageIndex_;  // from hidden this wraps to the first page
  if (TutorialPage* page = getCurrentPage()) {
    page->show(true);
    return;
  }
  finish();
}

void TutorialStrip::hide() {
  hideCurrentPage();
  // Set only after the page is hidden; the lookup would find nothing otherwise.
  pageIndex_ = kHidden;
  finish();
}

TutorialPage* TutorialStrip::getPage(const std::wstring& name) const {
  return findByName(pages_, name);
}

TutorialPage* TutorialStrip::getCurrentPage() const {
  // The one bounds check covers a hidden strip, a finished one and one without pages.
  return pageIndex_ < pages_.size() ? pages_[pageIndex_] : nullptr;
}

void TutorialStrip::hideCurrentPage() {
  if (TutorialPage* page = getCurrentPage()) {
    page->show(false);
  }
}

void TutorialStrip::finish() {
  setAll(context_.gui, windows_, L"AUS");
  blendAll(context_.gui, hideBlends_, hideBlendSpeed_);
}

}  // namespace Zelvo
