#include "core/XMLTokenizer.h"

#include <string>

namespace Zelvo {

namespace {

constexpr std::size_t npos = std::wstring_view::npos;

// Attribute tokens from `tag`, starting at its first blank. The search for
// the next blank is kept between attributes so that a long tag with few
// blanks is read in one pass.
void readAttributes(std::wstring_view tag, std::size_t from, XMLTokenList& tokens) {
  std::size_t rest = from;
  std::size_t blank = from;
  while (rest < tag.size()) {
    const std::size_t equals = tag.find(L'=', rest);
    if (equals == npos) {
      return;
    }
    if (blank != npos && blank < rest) {
      blank = tag.find(L' ', rest);
    }
    const std::size_t start = blank != npos && blank < equals ? blank + 1 : rest;
    const std::size_t open = tag.find(L'"', equals + 1);
    if (open == npos) {
      return;
    }
    const std::size_t close = tag.find(L'"', open + 1);
    if (close == npos) {
      return;
    }
    tokens.push_back({std::wstring(tag.substr(start, close + 1 - start)), XMLToken::kAttribute});
    rest = close + 1;
  }
}

void finishTag(std::wstring_view tag, XMLTokenList& tokens) {
  const std::size_t blank = tag.find(L' ');
  const std::size_t last = tag.find_last_not_of(L" \t");
  const bool selfClosing = last != npos && tag[last] == L'/';
  std::wstring_view name = tag.substr(0, blank);
  if (selfClosing && blank == npos) {
    name.remove_suffix(1);
  }
  tokens.push_back(
      {std::wstring(name), selfClosing ? XMLToken::kSelfClosingTag : XMLToken::kOpeningTag});
  if (blank != npos) {
    readAttributes(tag, blank, tokens);
  }
}

}  // namespace

XMLTokenList XMLTokenizer::run(std::wstring_view text) {
  XMLTokenList tokens;
  // Data files hold a token per few characters; growing the list costs
  // more than a generous guess.
  tokens.reserve(text.size() / 8);
  std::wstring freeText;
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size) {
    const wchar_t c = text[i++];
    if (c == L'<') {
      const std::size_t close = text.find(L'>', i);
      if (close == npos) {
        break;
      }
      finishTag(text.substr(i, close - i), tokens);
      i = close + 1;
      continue;
    }
    if (c != L'"' || i >= size) {
      continue;
    }
    // A double quote swallows the next character, which opens a free text
    // only when it is a bar.
    if (text[i++] != L'|') {
      continue;
    }
    freeText.clear();
    bool closed = false;
    while (!closed && i < size) {
      const std::size_t bar = text.find(L'|', i);
      if (bar == npos) {
        i = size;
        break;
      }
      freeText.append(text.substr(i, bar - i));
      // After a bar: further bars are kept, a double quote ends the text,
      // any other character is kept while the bar drops out.
      i = bar + 1;
      while (i < size && text[i] == L'|') {
        freeText += text[i++];
      }
      if (i < size) {
        if (text[i] == L'"') {
          closed = true;
        } else {
          freeText += text[i];
        }
        ++i;
      }
    }
    if (closed) {
      tokens.push_back({freeText, XMLToken::kFreeText});
    }
  }
  return tokens;
}

}  // namespace Zelvo
