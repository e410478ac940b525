/*
 * Keeps the tutorial strips and the templates they are built from, and drives the current strip.
 * load() reads animation libraries, then templates, then strips, because elements look up their
 * templates while being constructed. Every object is built with a context that leads back to this
 * manager, which is how those lookups arrive here. The lists hold references that clear()
 * releases.
 */
#include "gui/TutorialManager.h"

#include <core/FindByName.h>
#include <core/Retained.h>
#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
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

TutorialContext TutorialManager::getContext() {
  return TutorialContext{*GUISystem::getInstance(), *this, *D3DInterface::getInstance(),
                         *Texture2DAnimationManager::getInstance()};
}

void TutorialManager::clear() {
  // Points into strips_, so it is dropped before the strips are released.
  current_ = nullptr;
  releaseAll(strips_);
  releaseAll(pageTemplates_);
  releaseAll(stripTemplates_);
  releaseAll(pointTemplates_);
}

void TutorialManager::load(const XMLNode& root) {
  for (const XMLNode& entry : childrenNamed(root, L"ANIMATIONEN")) {
    std::wstring file;
    XMLNode library;
    // An entry without a file name, or whose file fails to load, is skipped and the rest still
    // load.
    if (readAttribute(entry, L"FILE", file) && library.load(file, 0)) {
      Texture2DAnimationManager::getInstance()->load(library);
    }
  }
  if (const XMLNode* vorlagen = root.getChild(L"VORLAGEN")) {
    loadTemplates(*vorlagen);
  }
  for (const XMLNode& strip : childrenNamed(root, L"STRIP")) {
    strips_.push_back(new TutorialStrip(getContext(), strip));
  }
}

// Each kind is built completely before the next, so the pages of a strip
// template cannot see the page templates of the same block.
void TutorialManager::loadTemplates(const XMLNode& vorlagen) {
  for (const XMLNode& strip : childrenNamed(vorlagen, L"STRIP_VORLAGE")) {
    stripTemplates_.push_back(new TutorialStrip(getContext(), strip));
  }
  for (const XMLNode& page : childrenNamed(vorlagen, L"PAGE_VORLAGE")) {
    // A template page belongs to no strip; the null keeps its update() from trying to turn a page.
    pageTemplates_.push_back(new TutorialPage(getContext(), page, nullptr));
  }
  for (const XMLNode& point : childrenNamed(vorlagen, L"PTS_VORLAGE")) {
    pointTemplates_.push_back(new TutPoint(getContext(), point));
  }
}

TutorialStrip* TutorialManager::showStrip(const std::wstring& name) {
  TutorialStrip* strip = findByName(strips_, name);
  if (!strip) {
    return nullptr;
  }
  // During show(), getCurrentStrip() still returns the previous strip.
  strip->show();
  current_ = strip;
  return strip;
}

void TutorialManager::hideStrip() {
  if (!current_) {
    return;
  }
  current_->hide();
  // Cleared after hide(), so the strip still counts as current while it is being hidden.
  current_ = nullptr;
}

void TutorialManager::update(double dt) {
  // By index: a page that moves its strip on reaches receivers that may
  // load more strips.
  for (std::size_t i = 0; i < strips_.size(); ++i) {
    if (TutorialPage* page = strips_[i]->getCurrentPage()) {
      page->update(dt);
    }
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
