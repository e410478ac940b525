#pragma once
// The second step of reading a node file: the text, comments removed, read
// as a stream of tokens (XMLToken.h), one at a time as the tree is built.
// The text is read in its own units (XMLUnits.h).
//
// Outside a tag only '<' (a tag to the next '>') and a double quote directly
// followed by '|' (a free text) mean something; everything else is skipped.
// Inside a free text a '|' drops out unless a double quote or another '|'
// follows: a run of n bars keeps n-1, and a bar before a double quote ends
// the text. A tag or free text still open at the end is dropped.
//
// A tag's name ends at its first blank (tabs and line breaks are part of
// it); a tag whose last character other than blanks and tabs is '/' closes
// itself. After the name come attributes, name="value": the value runs to
// the next double quote, so it cannot hold one, and text that does not
// complete that pattern is dropped. An attribute comes taken apart as
// splitAttributeToken takes its text "name=\"value\"" apart.

#include <cstddef>
#include <string>
#include <string_view>

#include <core/XMLToken.h>

namespace Zelvo {

template <class Unit>
class XMLTokenizer {
 public:
  using Text = std::basic_string_view<Unit>;
  using Token = XMLUnitToken<Unit>;

  // The tokens' texts are views into `text`, except for the free texts that
  // lose bars: those are kept in `storage`. Both must outlive the tokens.
  XMLTokenizer(Text text, std::basic_string<Unit>& storage);

  // The next token; false once the text is read.
  bool next(Token& token);

 private:
  // These three are part of next(): a token is a few units long, and a
  // call costs about as much as reading it.
  //
  // The next attribute of the tag being read; false when it has no more.
  [[gnu::always_inline]] inline bool nextAttribute(Token& token);
  // The token of the tag that starts at `from` (just after its '<') and
  // ends before `close`, its name ending at `blank` (`close` when it has no
  // blank); its attributes follow.
  [[gnu::always_inline]] inline void startTag(std::size_t from, std::size_t blank,
                                              std::size_t close, Token& token);
  // Reads the free text that starts at `from_` (just after its '"|');
  // false when it is not closed.
  [[gnu::always_inline]] inline bool readFreeText(Token& token);
  // The same for a text whose first bar, at `bar`, drops out or is kept.
  bool readUnbarredText(std::size_t bar, Token& token);
  // The text's units from `from` to `to`.
  Text part(std::size_t from, std::size_t to) const { return Text(text_.data() + from, to - from); }

  Text text_;
  std::basic_string<Unit>& storage_;
  std::size_t from_ = 0;
  // The end of the tag whose attributes are read, and where reading them
  // goes on (at the end when it has no more).
  std::size_t tagEnd_ = 0;
  std::size_t rest_ = 0;
};

extern template class XMLTokenizer<char>;
extern template class XMLTokenizer<char16_t>;
extern template class XMLTokenizer<wchar_t>;

}  // namespace Zelvo
