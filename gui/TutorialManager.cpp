#include <gui/TutorialManager.h>

#include <core/FindByName.h>
#include <core/Retained.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2DAnimationManager.h>
#include <gui/GUISystem.h>
#include <gui/TutPoint.h>
#include <gui/TutorialPage.h>
#include <gui/TutorialStrip.h>

namespace Zelvo {

TutorialManager* TutorialManager::getInstance() {
  static TutorialManager instance;
  return &instance;
}

TutorialManager::TutorialManager() {
  D3DInterface::getInstance();
  GUISystem::getInstance();
}

TutorialManager::~TutorialManager() {
  clear();
}

void TutorialManager::clear() {
  current_ = nullptr;
  releaseAll(strips_);
  releaseAll(pageTemplates_);
  releaseAll(stripTemplates_);
  releaseAll(pointTemplates_);
}

void TutorialManager::load(const XMLNode& root) {
  const unsigned int libraries = root.countChildren(L"ANIMATIONEN");
  for (unsigned int i = 0; i < libraries; ++i) {
    const XMLAttribute* file =
        root.getChild(L"ANIMATIONEN", static_cast<int>(i))->getAttribute(L"FILE");
    XMLNode library;
    if (file && library.load(file->getValue(), 0))
      Texture2DAnimationManager::getInstance()->load(library);
  }
  if (const XMLNode* vorlagen = root.getChild(L"VORLAGEN"))
    loadTemplates(*vorlagen);
  const unsigned int strips = root.countChildren(L"STRIP");
  for (unsigned int i = 0; i < strips; ++i)
    strips_.push_back(new TutorialStrip(*root.getChild(L"STRIP", static_cast<int>(i))));
}

// Each kind is built completely before the next, so the pages of a strip
// template cannot see the page templates of the same block.
void TutorialManager::loadTemplates(const XMLNode& vorlagen) {
  const unsigned int strips = vorlagen.countChildren(L"STRIP_VORLAGE");
  for (unsigned int i = 0; i < strips; ++i)
    stripTemplates_.push_back(
        new TutorialStrip(*vorlagen.getChild(L"STRIP_VORLAGE", static_cast<int>(i))));
  const unsigned int pages = vorlagen.countChildren(L"PAGE_VORLAGE");
  for (unsigned int i = 0; i < pages; ++i)
    pageTemplates_.push_back(
        new TutorialPage(*vorlagen.getChild(L"PAGE_VORLAGE", static_cast<int>(i)), nullptr));
  const unsigned int points = vorlagen.countChildren(L"PTS_VORLAGE");
  for (unsigned int i = 0; i < points; ++i)
    pointTemplates_.push_back(
        new TutPoint(*vorlagen.getChild(L"PTS_VORLAGE", static_cast<int>(i))));
}

TutorialStrip* TutorialManager::showStrip(const std::wstring& name) {
  TutorialStrip* strip = findByName(strips_, name);
  if (!strip)
    return nullptr;
  strip->show();
  current_ = strip;
  return strip;
}

void TutorialManager::hideStrip() {
  if (!current_)
    return;
  current_->hide();
  current_ = nullptr;
}

void TutorialManager::update(double dt) {
  // By index: a page that moves its strip on reaches receivers that may
  // load more strips.
  for (std::size_t i = 0; i < strips_.size(); ++i) {
    if (TutorialPage* page = strips_[i]->getCurrentPage())
      page->update(dt);
  }
}

TutorialStrip* TutorialManager::getStripTemplate(const std::wstring& name) const {
  return findByName(stripTemplates_, name);
}

TutorialPage* TutorialManager::getPageTemplate(const std::wstring& name) const {
  return findByName(pageTemplates_, name);
}

TutPoint* TutorialManager::getPointTemplate(const std::wstring& name) const {
  return findByName(pointTemplates_, name);
}

}  // namespace Zelvo
