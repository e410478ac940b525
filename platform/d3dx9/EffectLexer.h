#pragma once
// The tokens of effect sources, shared by the preprocessor and the
// declaration reader. Comments become blanks and a backslash at the end of
// a line joins it with the next, as in C.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3dx9 {

enum class TokenKind : std::uint8_t {
  Identifier,
  Number,      // a C preprocessing number: 12, 0x1F, 1.5f, .5e-3
  String,      // "text" with its quotes and escapes as written
  HeaderName,  // <name> after #include
  Punctuator,  // operators and separators; also any byte nothing else takes
};

struct Token {
  TokenKind kind = TokenKind::Punctuator;
  std::string text;
  int file = 0;              // which source (the preprocessor's list of file names)
  int line = 0;              // 1-based, in that source
  bool lineStart = false;    // the first token of its line
  bool spaceBefore = false;  // blanks or a comment stand before it
  bool noExpand = false;     // a macro name met inside its own expansion

  bool is(std::string_view s) const { return kind != TokenKind::String && text == s; }
};

// Appends the tokens of `text`. False for an unterminated comment, string
// or header name, with its line and a message.
bool lexSource(std::string_view text, int file, std::vector<Token>& tokens, int& errorLine,
               std::string& error);

// The text a string token stands for: quotes removed, escapes resolved.
std::string unquote(const std::string& literal);

// True when `text` lexes as exactly one token (what pasting must produce).
bool isSingleToken(const std::string& text);

}  // namespace platform::d3dx9
