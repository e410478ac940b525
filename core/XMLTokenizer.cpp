#include "core/XMLTokenizer.h"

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
    tokens.push_back({tag.substr(start, close + 1 - start), XMLToken::kAttribute});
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
  tokens.push_back({name, selfClosing ? XMLToken::kSelfClosingTag : XMLToken::kOpeningTag});
  if (blank != npos) {
    readAttributes(tag, blank, tokens);
  }
}

// Reads the free text that starts at `from` (just after its opening '"|').
// Returns where reading goes on; `token` gets the text when it is closed.
// A text that keeps all its characters is a view into `text`; one that
// loses bars is copied into `storage`, which never needs to grow: what it
// holds is never longer than the parts of `text` it was taken from.
std::size_t readFreeText(std::wstring_view text, std::size_t from, std::wstring& storage,
                         XMLTokenList& tokens) {
  const std::size_t size = text.size();
  std::size_t bar = text.find(L'|', from);
  if (bar == npos) {
    return size;
  }
  if (bar + 1 < size && text[bar + 1] == L'"') {
    tokens.push_back({text.substr(from, bar - from), XMLToken::kFreeText});
    return bar + 2;
  }
  if (storage.capacity() < size) {
    storage.reserve(size);
  }
  const std::size_t start = storage.size();
  std::size_t i = from;
  while (bar != npos) {
    storage.append(text.substr(i, bar - i));
    // After a bar: further bars are kept, a double quote ends the text,
    // any other character is kept while the bar drops out.
    i = bar + 1;
    while (i < size && text[i] == L'|') {
      storage += text[i++];
    }
    if (i >= size) {
      break;
    }
    if (text[i] == L'"') {
      tokens.push_back(
          {std::wstring_view(storage).substr(start, storage.size() - start), XMLToken::kFreeText});
      return i + 1;
    }
    storage += text[i++];
    bar = text.find(L'|', i);
  }
  storage.resize(start);
  return size;
}

}  // namespace

XMLTokenList XMLTokenizer::run(std::wstring_view text, std::wstring& storage) {
  XMLTokenList tokens;
  storage.clear();
  // Data files hold a token per few characters; growing the list costs
  // more than a generous guess.
  tokens.reserve(text.size() / 8);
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
    if (text[i++] == L'|') {
      i = readFreeText(text, i, storage, tokens);
    }
  }
  return tokens;
}

}  // namespace Zelvo
