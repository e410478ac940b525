#pragma once
// The second step of reading a node file: the text, comments removed, read
// as a stream of tokens (XMLToken.h), one at a time as the tree is built.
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
// complete that pattern is dropped.

#include <cstddef>
#include <string>
#include <string_view>

#include <core/XMLToken.h>

namespace Zelvo {

class XMLTokenizer {
 public:
  // The tokens' texts are views into `text`, except for the free texts that
  // lose bars: those are kept in `storage`. Both must outlive the tokens.
  XMLTokenizer(std::wstring_view text, std::wstring& storage);

  // The next token; false once the text is read.
  bool next(XMLToken& token);

 private:
  // The next attribute of the tag being read; false when it has no more.
  bool nextAttribute(XMLToken& token);
  // The token of the tag that starts at `from` (just after its '<') and
  // ends before `close`; its attributes follow.
  void startTag(std::size_t from, std::size_t close, XMLToken& token);
  // Reads the free text that starts at `from_` (just after its '"|');
  // false when it is not closed.
  bool readFreeText(XMLToken& token);

  std::wstring_view text_;
  std::wstring& storage_;
  std::size_t from_ = 0;
  // The tag whose attributes are read, where reading them goes on and the
  // blank last found in it.
  std::wstring_view tag_;
  std::size_t rest_ = std::wstring_view::npos;
  std::size_t blank_ = std::wstring_view::npos;
};

}  // namespace Zelvo
