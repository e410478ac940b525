#include "core/TextManager.h"

#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

constexpr wchar_t kTextEntry[] = L"TEXT";
constexpr wchar_t kDefaultLanguage[] = L"DEF_LANGUAGE";

void warnDuplicate(const std::wstring& id) {
  globalLog().write(LogLevel::Major, LogType::Warning,
                    L"Text \"" + id + L"\" ist bereits in der Liste -> wird nicht hinzugefügt\n",
                    true);
}

}  // namespace

TextManager::TextManager() : fallback_(L"Default_Error") {}

// The languages, and with them their texts, go before the fallback text.
TextManager::~TextManager() {
  currentLanguage_ = nullptr;
  languages_.clear();
}

void TextManager::load(const XMLNode* root) {
  if (!root) {
    return;
  }
  Language* firstInFile = nullptr;
  for (const XMLNode& entry : childrenNamed(*root, kTextEntry)) {
    // A dropped duplicate goes with this holder.
    const Retained<Text> text = Retained<Text>::adopt(new Text(&entry));
    Language& language =
        languages_.try_emplace(text->getLanguage(), text->getLanguage()).first->second;
    if (!firstInFile) {
      firstInFile = &language;
    }
    if (!language.add(text.get())) {
      warnDuplicate(text->getName());
    }
  }

  const XMLAttribute* wanted = root->getAttribute(kDefaultLanguage);
  if (Language* language = wanted ? findLanguage(wanted->getValue()) : nullptr) {
    makeCurrent(*language);
  }
  // The file's first language rather than the map's first, so that the
  // choice does not depend on how names hash.
  if (!currentLanguage_ && firstInFile) {
    makeCurrent(*firstInFile);
  }
}

Language* TextManager::findLanguage(const std::wstring& name) {
  const auto found = languages_.find(name);
  return found != languages_.end() ? &found->second : nullptr;
}

Text* TextManager::getText(const std::wstring& id) {
  return currentLanguage_ ? currentLanguage_->find(id) : &fallback_;
}

std::wstring TextManager::getString(const std::wstring& id) {
  const Text* text = getText(id);
  return text ? text->getText() : std::wstring();
}

void TextManager::makeCurrent(Language& language) {
  currentLanguage_ = &language;
  currentLanguageName_ = language.getName();
  // A copy: a receiver may load more texts and change the current name.
  const std::wstring name = currentLanguageName_;
  languageChanged.emit(name);
}

}  // namespace Zelvo
