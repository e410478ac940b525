#pragma once
// The texts of one language, by id. The language shares each text it holds
// (one reference apiece) and lets them go when it is destroyed.

#include <string>
#include <unordered_map>

#include <core/NamedObject.h>
#include <core/Retained.h>

namespace Zelvo {

class Text;

class Language : public NamedObject {
 public:
  // An empty language of that name.
  explicit Language(const std::wstring& name);
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;
  ~Language() override;

  // Stores the text under its id and retains it. False, storing nothing,
  // when the language already has a text of that id (the first one stays)
  // or for a null text.
  bool add(Text* text);
  // The text of exactly that id (letter case counts), or null.
  Text* find(const std::wstring& id) const;

 private:
  std::unordered_map<std::wstring, Retained<Text>> texts_;
};

}  // namespace Zelvo
