#pragma once
// The second step of reading a node file: the text, comments removed, as a
// list of tokens (XMLToken.h).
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

#include <string>
#include <string_view>

#include <core/XMLToken.h>

namespace Zelvo {

class XMLTokenizer {
 public:
  // The tokens' texts are views into `text`, except for the free texts that
  // lose bars: those are kept in `storage`. Both must outlive the list.
  static XMLTokenList run(std::wstring_view text, std::wstring& storage);
};

}  // namespace Zelvo
