#include "core/XMLTokenizer.h"

namespace Zelvo {

namespace {

constexpr std::size_t kTokenizerNpos = std::wstring_view::npos;

// Where `c` first appears in `text` at or after `from`; npos when it does
// not. The distances searched here are a few characters, too short for the
// library's search to pay for its call.
std::size_t tokenizerFind(std::wstring_view text, wchar_t c, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == c) {
      return i;
    }
  }
  return kTokenizerNpos;
}

}  // namespace

XMLTokenizer::XMLTokenizer(std::wstring_view text, std::wstring& storage)
    : text_(text), storage_(storage) {
  storage_.clear();
}

// The search for the next blank is kept between attributes so that a long
// tag with few blanks is read in one pass.
bool XMLTokenizer::nextAttribute(XMLToken& token) {
  const std::size_t rest = rest_;
  rest_ = kTokenizerNpos;
  if (rest >= tag_.size()) {
    return false;
  }
  const std::size_t equals = tokenizerFind(tag_, L'=', rest);
  if (equals == kTokenizerNpos) {
    return false;
  }
  if (blank_ != kTokenizerNpos && blank_ < rest) {
    blank_ = tokenizerFind(tag_, L' ', rest);
  }
  const std::size_t start = blank_ != kTokenizerNpos && blank_ < equals ? blank_ + 1 : rest;
  const std::size_t open = tokenizerFind(tag_, L'"', equals + 1);
  if (open == kTokenizerNpos) {
    return false;
  }
  const std::size_t close = tokenizerFind(tag_, L'"', open + 1);
  if (close == kTokenizerNpos) {
    return false;
  }
  token = {tag_.substr(start, close + 1 - start), XMLToken::kAttribute};
  rest_ = close + 1;
  return true;
}

void XMLTokenizer::startTag(std::size_t from, std::size_t close, XMLToken& token) {
  tag_ = text_.substr(from, close - from);
  const std::size_t blank = tokenizerFind(tag_, L' ', 0);
  std::size_t end = tag_.size();
  while (end > 0 && (tag_[end - 1] == L' ' || tag_[end - 1] == L'\t')) {
    --end;
  }
  const bool selfClosing = end > 0 && tag_[end - 1] == L'/';
  std::wstring_view name = tag_.substr(0, blank);
  if (selfClosing && blank == kTokenizerNpos) {
    name.remove_suffix(1);
  }
  token = {name, selfClosing ? XMLToken::kSelfClosingTag : XMLToken::kOpeningTag};
  rest_ = blank_ = blank;
}

// A text that keeps all its characters is a view into the text; one that
// loses bars is copied into the storage, which never needs to grow: what it
// holds is never longer than the parts of the text it was taken from.
bool XMLTokenizer::readFreeText(XMLToken& token) {
  const std::size_t size = text_.size();
  const std::size_t from = from_;
  std::size_t bar = tokenizerFind(text_, L'|', from);
  if (bar == kTokenizerNpos) {
    from_ = size;
    return false;
  }
  if (bar + 1 < size && text_[bar + 1] == L'"') {
    token = {text_.substr(from, bar - from), XMLToken::kFreeText};
    from_ = bar + 2;
    return true;
  }
  if (storage_.capacity() < size) {
    storage_.reserve(size);
  }
  const std::size_t start = storage_.size();
  std::size_t i = from;
  while (bar != kTokenizerNpos) {
    storage_.append(text_.substr(i, bar - i));
    // After a bar: further bars are kept, a double quote ends the text,
    // any other character is kept while the bar drops out.
    i = bar + 1;
    while (i < size && text_[i] == L'|') {
      storage_ += text_[i++];
    }
    if (i >= size) {
      break;
    }
    if (text_[i] == L'"') {
      token = {std::wstring_view(storage_).substr(start, storage_.size() - start),
               XMLToken::kFreeText};
      from_ = i + 1;
      return true;
    }
    storage_ += text_[i++];
    bar = tokenizerFind(text_, L'|', i);
  }
  storage_.resize(start);
  from_ = size;
  return false;
}

bool XMLTokenizer::next(XMLToken& token) {
  if (rest_ != kTokenizerNpos && nextAttribute(token)) {
    return true;
  }
  const std::size_t size = text_.size();
  while (from_ < size) {
    const wchar_t c = text_[from_++];
    if (c == L'<') {
      const std::size_t close = tokenizerFind(text_, L'>', from_);
      if (close == kTokenizerNpos) {
        from_ = size;
        return false;
      }
      startTag(from_, close, token);
      from_ = close + 1;
      return true;
    }
    if (c != L'"' || from_ >= size) {
      continue;
    }
    // A double quote swallows the next character, which opens a free text
    // only when it is a bar.
    if (text_[from_++] == L'|' && readFreeText(token)) {
      return true;
    }
  }
  return false;
}

}  // namespace Zelvo
