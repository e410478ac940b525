#pragma once
// One localised text: an id (the object's name), the language it belongs to
// and its wording, both as one string and as the lines it was written in.
// Texts that carry numbers are printf-style formats filled in by `format`.
//
//   if (const Zelvo::Text* text = texts.getText(L"O_SOUND_VOLUME_PERC"))
//     label->setText(text->format(1, percent));

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <platform/crt/Format.h>

namespace Zelvo {

class XMLNode;

class Text : public NamedObject {
 public:
  // An empty text with that id and no language.
  explicit Text(const std::wstring& name);
  // From a "TEXT" entry: the id from "NAME", the language from "LANG" (empty
  // when absent), and each free text in order as one line; the text is the
  // lines joined without anything between them.
  explicit Text(const XMLNode* node);
  // A copy would share nothing but the name; texts are shared by reference.
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() override = default;

  const std::wstring& getText() const { return text_; }
  const std::vector<std::wstring>& getLines() const { return lines_; }
  const std::wstring& getLanguage() const { return language_; }

  // The text used as a printf format (Windows meaning: %s takes a wide
  // string) with the arguments: text->format(2, major, minor). The count
  // is the callers' habit and is not needed: the typed list knows its size.
  // The result is cut to the buffer the text's length calls for (see
  // bufferSize). A translation whose conversions do not fit the arguments
  // leaves those conversions as written and is logged once per text.
  template <class... Args>
  std::wstring format(int /*argumentCount*/, const Args&... args) const {
    return formatList(platform::crt::makeFormatArgs(args...));
  }
  std::wstring formatList(std::span<const platform::crt::FormatArg> args) const;

  // The characters of the buffer a format of this length is written into,
  // its terminating zero included: 128 below 64, doubling with each doubling
  // of the length, 2048 from 512 on, so that a longer sentence still has
  // room for its numbers while the cost stays bounded.
  static std::size_t bufferSize(std::size_t formatLength);

 private:
  std::wstring text_;
  std::vector<std::wstring> lines_;
  std::wstring language_;
  // A faulty translation is formatted every frame by a HUD; one line about
  // it in the log is enough.
  mutable bool formatFaultLogged_ = false;
};

}  // namespace Zelvo
