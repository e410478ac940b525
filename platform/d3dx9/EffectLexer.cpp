/*
 * Cuts effect source text into tokens in one pass from left to right. lexSource sets up a Lexer
 * whose run loop calls step until the text is used up or a step fails; a step consumes a newline,
 * a splice, a blank, a comment or one token. What was skipped survives as two flags, atLineStart_
 * and space_, which emit copies into the next token and then clears. unquote and isSingleToken
 * work on the text of finished tokens.
 */
#include "platform/d3dx9/EffectLexer.h"

#include <array>
#include <cctype>

namespace platform::d3dx9 {
namespace {

// The first match wins, so a longer operator must precede its prefixes: with "<<" ahead of "<<=",
// the text "<<=" would split into "<<" and "=".
constexpr std::array<std::string_view, 25> kPunctuators = {
    "<<=", ">>=", "...", "##", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "++",
    "--",  "+=",  "-=",  "*=", "/=", "%=", "&=", "|=", "^=", "::", "->", "#"};

bool identStart(char c) {
  // isalpha is undefined for negative values, which a plain char may hold for bytes above 127;
  // hence the cast.
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool identChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

class Lexer {
 public:
  Lexer(std::string_view text, int file, std::vector<Token>& out)
      : text_(text), file_(file), out_(out) {}

  bool run(int& errorLine, std::string& error) {
    while (pos_ < text_.size()) {
      if (!step()) {
        errorLine = line_;
        error = error_;
        return false;
      }
    }
    return true;
  }

 private:
  char at(std::size_t k) const { return k < text_.size() ? text_[k] : '\0'; }

  // A backslash that ends a line joins it with the next one.
  bool splice() {
    if (at(pos_) != '\\') {
      return false;
    }
    std::size_t k = pos_ + 1;
    if (at(k) == '\r') {
      ++k;
    }
    if (at(k) != '\n') {
      return false;
    }
    // Neither flag changes here, so a token after the splice still belongs to the same logical
    // line, while line_ follows the source.
    pos_ = k + 1;
    ++line_;
    return true;
  }

  bool step() {
    const char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
      ++line_;
      atLineStart_ = true;
      space_ = false;
      return true;
    }
    if (splice()) {
      return true;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0') {
      ++pos_;
      space_ = true;
      return true;
    }
    if (c == '/' && at(pos_ + 1) == '/') {
      // Stops in front of the newline so that the next step marks the line start; a splice carries
      // the comment on.
      while (pos_ < text_.size() && text_[pos_] != '\n') {
        if (!splice()) {
          ++pos_;
        }
      }
      space_ = true;
      return true;
    }
    if (c == '/' && at(pos_ + 1) == '*') {
      return blockComment();
    }
    const int startLine = line_;
    if (identStart(c)) {
      return emit(TokenKind::Identifier, takeWhile(identChar), startLine);
    }
    if (digit(c) || (c == '.' && digit(at(pos_ + 1)))) {
      return emit(TokenKind::Number, number(), startLine);
    }
    if (c == '"' || c == '\'') {
      return quoted(c, startLine);
    }
    if (c == '<' && afterInclude()) {
      return headerName(startLine);
    }
    for (std::string_view p : kPunctuators) {
      if (text_.substr(pos_, p.size()) == p) {
        pos_ += p.size();
        return emit(TokenKind::Punctuator, std::string(p), startLine);
      }
    }
    ++pos_;
    return emit(TokenKind::Punctuator, std::string(1, c), startLine);
  }

  bool blockComment() {
    const int startLine = line_;
    pos_ += 2;
    while (pos_ + 1 < text_.size() && !(text_[pos_] == '*' && text_[pos_ + 1] == '/')) {
      if (text_[pos_] == '\n') {
        ++line_;
      }
      ++pos_;
    }
    if (pos_ + 1 >= text_.size()) {
      // Puts the count back so that run reports the line where the comment opened.
      line_ = startLine;
      error_ = "unterminated comment";
      return false;
    }
    pos_ += 2;
    space_ = true;
    return true;
  }

  template <class Pred>
  std::string takeWhile(Pred pred) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && pred(text_[pos_])) {
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string number() {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // A sign joins the number right after an exponent letter, except in hexadecimal, where e is
      // a digit: "1e+5" is one token, but "0x1E+2" gives "0x1E", "+" and "2".
      if ((c == '+' || c == '-') && pos_ > start &&
          (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E') &&
          !(text_[start] == '0' && (at(start + 1) == 'x' || at(start + 1) == 'X'))) {
        ++pos_;
      } else if (identChar(c) || c == '.') {
        ++pos_;
      } else {
        break;
      }
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  bool quoted(char quote, int startLine) {
    const std::size_t start = pos_++;
    while (pos_ < text_.size() && text_[pos_] != quote) {
      if (text_[pos_] == '\n') {
        error_ = "unterminated string";
        return false;
      }
      // Skips the escaped character with its backslash, so \" does not end the string.
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
        ++pos_;
      }
      ++pos_;
    }
    if (pos_ >= text_.size()) {
      error_ = "unterminated string";
      return false;
    }
    ++pos_;
    return emit(TokenKind::String, std::string(text_.substr(start, pos_ - start)), startLine);
  }

  // "#include" opens this line and nothing else stands after it yet.
  bool afterInclude() const {
    // out_ may hold tokens from earlier calls, so the count starts at firstOfLine_. In `#include
    // <a.h>` it is 2 when '<' arrives; in `a < b` it is 1 and '<' stays an operator.
    const std::size_t n = out_.size() - firstOfLine_;
    return n == 2 && out_[firstOfLine_].is("#") && out_[firstOfLine_ + 1].is("include");
  }

  bool headerName(int startLine) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '>' && text_[pos_] != '\n') {
      ++pos_;
    }
    if (at(pos_) != '>') {
      error_ = "unterminated header name";
      return false;
    }
    ++pos_;
    return emit(TokenKind::HeaderName, std::string(text_.substr(start, pos_ - start)), startLine);
  }

  bool emit(TokenKind kind, std::string text, int line) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.file = file_;
    t.line = line;
    t.lineStart = atLineStart_;
    t.spaceBefore = space_;
    if (atLineStart_) {
      firstOfLine_ = out_.size();
    }
    out_.push_back(std::move(t));
    atLineStart_ = false;
    space_ = false;
    return true;
  }

  std::string_view text_;
  int file_;
  std::vector<Token>& out_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool atLineStart_ = true;
  bool space_ = false;
  std::size_t firstOfLine_ = 0;
  std::string error_;
};

}  // namespace

// Tokens read before an error stay in `tokens`; errorLine and error are written only on failure.
bool lexSource(std::string_view text, int file, std::vector<Token>& tokens, int& errorLine,
               std::string& error) {
  Lexer lexer(text, file, tokens);
  return lexer.run(errorLine, error);
}

std::string unquote(const std::string& literal) {
  std::string out;
  if (literal.size() < 2) {
    return out;
  }
  for (std::size_t k = 1; k + 1 < literal.size(); ++k) {
    char c = literal[k];
    // The bound keeps the closing quote from being read as an escaped character. In the five
    // characters "a\n" the backslash at index 2 passes (4 < 5), giving 'a' and a newline.
    if (c == '\\' && k + 2 < literal.size()) {
      c = literal[++k];
      switch (c) {
        case 'n':
          c = '\n';
          break;
        case 't':
          c = '\t';
          break;
        case 'r':
          c = '\r';
          break;
        case '0':
          c = '\0';
          break;
        default:
          break;  // \\, \", \' and unknown escapes stand for the character
      }
    }
    out += c;
  }
  return out;
}

bool isSingleToken(const std::string& text) {
  std::vector<Token> tokens;
  int line = 0;
  std::string error;
  // Comparing the text rejects blanks the lexer dropped: " a" yields the one token "a" but differs
  // from it. "+=" passes, "+-" makes two tokens, "//" none.
  return lexSource(text, 0, tokens, line, error) && tokens.size() == 1 && tokens[0].text == text;
}

}  // namespace platform::d3dx9
