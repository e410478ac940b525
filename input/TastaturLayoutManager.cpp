/*
 * Owns the loaded layouts and tracks which one is active. Loading and the choice by system
 * language both find a layout by name and switch through setActiveLayout, so listeners hear of
 * each change.
 */
#include "input/TastaturLayoutManager.h"

#include <cstdint>

#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <input/TastaturLayout.h>
#include <platform/win32/Keyboard.h>

namespace Zelvo {

TastaturLayoutManager* TastaturLayoutManager::getInstance() {
  static TastaturLayoutManager instance;
  return &instance;
}

TastaturLayoutManager::~TastaturLayoutManager() {
  // The active pointer holds no reference of its own, so it is cleared before the layouts are
  // released.
  active_ = nullptr;
  releaseAll(layouts_);
}

void TastaturLayoutManager::load(const XMLNode* root) {
  if (!root) {
    return;
  }
  const XMLChildRange layouts = childrenNamed(*root, L"TASTATUR_LAYOUT");
  for (const XMLNode& layout : layouts) {
    layouts_.push_back(new TastaturLayout(&layout));
  }
  if (!layouts.empty()) {
    // This is the front of the whole list, so a second load activates the first file's first
    // layout again.
    setActiveLayout(layouts_.front());
  }
  if (const XMLAttribute* wanted = root->getAttribute(L"ACTIVE_LAYOUT")) {
    if (TastaturLayout* layout = findLayout(wanted->getValue())) {
      setActiveLayout(layout);
    }
  }
}

TastaturLayout* TastaturLayoutManager::findLayout(const std::wstring& name) const {
  // Searching from the back lets a layout loaded later take the place of an earlier one with the
  // same name.
  for (auto it = layouts_.rbegin(); it != layouts_.rend(); ++it) {
    if ((*it)->getName() == name) {
      return *it;
    }
  }
  return nullptr;
}

bool TastaturLayoutManager::activateSystemLayout() {
  // The low word of the keyboard layout handle is its language identifier.
  const auto language = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0)));
  const WORD primary = PRIMARYLANGID(language);
  const wchar_t* name = primary == LANG_GERMAN ? L"DE" : primary == LANG_FRENCH ? L"FR" : L"EN";
  TastaturLayout* layout = findLayout(name);
  if (!layout) {
    return false;
  }
  setActiveLayout(layout);
  return true;
}

void TastaturLayoutManager::setActiveLayout(TastaturLayout* layout) {
  TastaturLayout* previous = active_;
  // Set before the signal, so a receiver asking for the active layout gets the new one.
  active_ = layout;
  layoutChanged.emit(previous, layout);
}

}  // namespace Zelvo
