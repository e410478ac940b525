#pragma once
// One token of the node-file reader, and the list the tree is built from.
// A token's text is a view: into the text the tokens were read from, or
// into the storage the tokenizer was given (XMLTokenizer.h); either must
// outlive the list.

#include <string_view>
#include <vector>

namespace Zelvo {

struct XMLToken {
  // Token types as the reader emits them.
  static constexpr int kOpeningTag = 0;  // element name, or "/NAME" for a closing tag
  static constexpr int kFreeText = 1;    // the text between the delimiters
  static constexpr int kAttribute = 2;   // name, '=' and the quoted value as written
  static constexpr int kSelfClosingTag = 5;

  std::wstring_view text;
  int type = kOpeningTag;
};

using XMLTokenList = std::vector<XMLToken>;

// A token as the tree is built from it, in the units it was read in
// (XMLUnits.h), an attribute already taken apart (splitAttributeToken).
template <class Unit>
struct XMLUnitToken {
  std::basic_string_view<Unit> text;   // a tag's name, a free text, an attribute's name
  std::basic_string_view<Unit> value;  // an attribute's value
  int type = XMLToken::kOpeningTag;
};

}  // namespace Zelvo
