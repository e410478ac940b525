#include "core/XMLTokenizer.h"

#include <core/XMLUnits.h>

namespace Zelvo {

namespace {

constexpr std::size_t kTokenizerNpos = std::wstring_view::npos;

// `text` without the blanks at its ends.
template <class Unit>
std::basic_string_view<Unit> tokenizerTrimBlanks(std::basic_string_view<Unit> text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

template <class Unit>
XMLTokenizer<Unit>::XMLTokenizer(Text text, std::basic_string<Unit>& storage)
    : text_(text), storage_(storage) {
  storage_.clear();
}

// The search for the next blank is kept between attributes so that a long
// tag with few blanks is read in one pass. The name runs from the blank
// before the '=' (or where reading went on) to the '='; the value is what
// follows the '=' up to the closing quote, without the opening quote when
// it comes right after the '='.
template <class Unit>
bool XMLTokenizer<Unit>::nextAttribute(Token& token) {
  const std::size_t rest = rest_;
  rest_ = kTokenizerNpos;
  if (rest >= tag_.size()) {
    return false;
  }
  const std::size_t equals = findXMLUnit(tag_, '=', rest);
  if (equals == kTokenizerNpos) {
    return false;
  }
  if (blank_ != kTokenizerNpos && blank_ < rest) {
    blank_ = findXMLUnit(tag_, ' ', rest);
  }
  const std::size_t start = blank_ != kTokenizerNpos && blank_ < equals ? blank_ + 1 : rest;
  const std::size_t open = findXMLUnit(tag_, '"', equals + 1);
  if (open == kTokenizerNpos) {
    return false;
  }
  const std::size_t close = findXMLUnit(tag_, '"', open + 1);
  if (close == kTokenizerNpos) {
    return false;
  }
  const std::size_t value = open == equals + 1 ? open + 1 : equals + 1;
  token = {tokenizerTrimBlanks(tag_.substr(start, equals - start)),
           tag_.substr(value, close - value), XMLToken::kAttribute};
  rest_ = close + 1;
  return true;
}

template <class Unit>
void XMLTokenizer<Unit>::startTag(std::size_t from, std::size_t close, Token& token) {
  tag_ = text_.substr(from, close - from);
  const std::size_t blank = findXMLUnit(tag_, ' ', 0);
  std::size_t end = tag_.size();
  while (end > 0 && (tag_[end - 1] == ' ' || tag_[end - 1] == '\t')) {
    --end;
  }
  const bool selfClosing = end > 0 && tag_[end - 1] == '/';
  Text name = tag_.substr(0, blank);
  if (selfClosing && blank == kTokenizerNpos) {
    name.remove_suffix(1);
  }
  token = {name, {}, selfClosing ? XMLToken::kSelfClosingTag : XMLToken::kOpeningTag};
  rest_ = blank_ = blank;
}

// A text that keeps all its characters is a view into the text; one that
// loses bars is copied into the storage, which never needs to grow: what it
// holds is never longer than the parts of the text it was taken from.
template <class Unit>
bool XMLTokenizer<Unit>::readFreeText(Token& token) {
  const std::size_t size = text_.size();
  const std::size_t from = from_;
  std::size_t bar = findXMLUnit(text_, '|', from);
  if (bar == kTokenizerNpos) {
    from_ = size;
    return false;
  }
  if (bar + 1 < size && text_[bar + 1] == '"') {
    token = {text_.substr(from, bar - from), {}, XMLToken::kFreeText};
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
    while (i < size && text_[i] == '|') {
      storage_ += text_[i++];
    }
    if (i >= size) {
      break;
    }
    if (text_[i] == '"') {
      token = {Text(storage_).substr(start, storage_.size() - start), {}, XMLToken::kFreeText};
      from_ = i + 1;
      return true;
    }
    storage_ += text_[i++];
    bar = findXMLUnit(text_, '|', i);
  }
  storage_.resize(start);
  from_ = size;
  return false;
}

template <class Unit>
bool XMLTokenizer<Unit>::next(Token& token) {
  if (rest_ != kTokenizerNpos && nextAttribute(token)) {
    return true;
  }
  const std::size_t size = text_.size();
  while (from_ < size) {
    const std::size_t at = findXMLUnit(text_, '<', '"', from_);
    if (at == kTokenizerNpos) {
      from_ = size;
      return false;
    }
    from_ = at + 1;
    if (text_[at] == '<') {
      const std::size_t close = findXMLUnit(text_, '>', from_);
      if (close == kTokenizerNpos) {
        from_ = size;
        return false;
      }
      startTag(from_, close, token);
      from_ = close + 1;
      return true;
    }
    if (from_ >= size) {
      continue;
    }
    // A double quote swallows the next character, which opens a free text
    // only when it is a bar.
    if (text_[from_++] == '|' && readFreeText(token)) {
      return true;
    }
  }
  return false;
}

template class XMLTokenizer<char>;
template class XMLTokenizer<char16_t>;
template class XMLTokenizer<wchar_t>;

}  // namespace Zelvo
