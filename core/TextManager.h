#pragma once
// The game's localised texts, held by the engine: every "TEXT" entry of the
// texts file, sorted into languages, and the one language the lookups use.
//
//   Zelvo::XMLNode root;
//   root.load(L"data\\texte.lng", 0);   // a missing file leaves no texts
//   texts.load(&root);
//   std::wstring pause = texts.getString(L"PAUSE");
//
// A missing text is no error: the lookup gives null or an empty string and
// the caller shows nothing or keeps its own text.

#include <string>
#include <unordered_map>

#include <core/Language.h>
#include <core/Text.h>
#include <core/sigslot.h>

namespace Zelvo {

class XMLNode;

class TextManager {
 public:
  // No languages, no current language.
  TextManager();
  TextManager(const TextManager&) = delete;
  TextManager& operator=(const TextManager&) = delete;
  ~TextManager();

  // Adds the "TEXT" entries of the texts file's top-level element to their
  // languages ("LANG"; without it the language with the empty name). Within
  // a language the first entry of an id wins; a later one is dropped with a
  // warning in the program-wide log. Then the language named by the
  // element's "DEF_LANGUAGE" becomes current when it exists; failing that,
  // while there is no current language yet, the language of the file's
  // first entry. Each choice is announced by languageChanged. A null root
  // counts as an empty file.
  void load(const XMLNode* root);

  // The language of exactly that name, or null.
  Language* findLanguage(const std::wstring& name);
  // The current language's text of exactly that id, or null when it has
  // none. Before any language is current: the fallback text
  // "Default_Error", whose text is empty.
  Text* getText(const std::wstring& id);
  // A copy of getText's text; empty when there is none.
  std::wstring getString(const std::wstring& id);

  // The current language's name; empty while there is none.
  const std::wstring& getCurrentLanguageName() const { return currentLanguageName_; }

  // The new current language's name, each time one is chosen.
  sigslot::signal1<const std::wstring&> languageChanged;

 private:
  void makeCurrent(Language& language);

  // Node-based, so the current language's pointer stays valid while
  // languages are added.
  std::unordered_map<std::wstring, Language> languages_;
  Language* currentLanguage_ = nullptr;
  Text fallback_;
  std::wstring currentLanguageName_;
};

}  // namespace Zelvo
