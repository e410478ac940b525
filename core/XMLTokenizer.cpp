#include "core/XMLTokenizer.h"

#include <core/XMLUnits.h>

namespace Zelvo {

namespace {

// `text` without the blanks at its ends.
template <class Unit>
[[gnu::always_inline]] inline std::basic_string_view<Unit> tokenizerTrimBlanks(
    std::basic_string_view<Unit> text) {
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

// The name runs to the '=' from just after the first blank between where
// reading goes on and the '=', or from where reading goes on when there is
// no such blank; the value is what follows the '=' up to the closing quote,
// without the opening quote when it comes right after the '='. Most names
// follow a blank and most values an '=', so the units there are looked at
// before any search; the tag ends with a '>', so the unit after the '='
// lies in the text.
template <class Unit>
bool XMLTokenizer<Unit>::nextAttribute(Token& token) {
  const std::size_t rest = rest_;
  rest_ = tagEnd_;
  const std::size_t equals = findXMLUnit(text_, '=', '=', rest, tagEnd_);
  if (equals >= tagEnd_) {
    return false;
  }
  const std::size_t blank = text_[rest] == ' ' ? rest : findXMLUnit(text_, ' ', ' ', rest, equals);
  const std::size_t start = blank < equals ? blank + 1 : rest;
  const std::size_t open =
      text_[equals + 1] == '"' ? equals + 1 : findXMLUnit(text_, '"', '"', equals + 1, tagEnd_);
  if (open >= tagEnd_) {
    return false;
  }
  const std::size_t close = findXMLUnit(text_, '"', '"', open + 1, tagEnd_);
  if (close >= tagEnd_) {
    return false;
  }
  const std::size_t value = open == equals + 1 ? open + 1 : equals + 1;
  token = {tokenizerTrimBlanks(part(start, equals)), part(value, close), XMLToken::kAttribute};
  rest_ = close + 1;
  return true;
}

template <class Unit>
void XMLTokenizer<Unit>::startTag(std::size_t from, std::size_t blank, std::size_t close,
                                  Token& token) {
  std::size_t end = close;
  while (end > from && (text_[end - 1] == ' ' || text_[end - 1] == '\t')) {
    --end;
  }
  const bool selfClosing = end > from && text_[end - 1] == '/';
  Text name = part(from, blank);
  if (selfClosing && blank == close) {
    name.remove_suffix(1);
  }
  token = {name, {}, selfClosing ? XMLToken::kSelfClosingTag : XMLToken::kOpeningTag};
  tagEnd_ = close;
  rest_ = blank;
}

// A text that keeps all its characters is a view into the text; one that
// loses bars is copied into the storage, which never needs to grow: what it
// holds is never longer than the parts of the text it was taken from.
template <class Unit>
bool XMLTokenizer<Unit>::readFreeText(Token& token) {
  const std::size_t size = text_.size();
  const std::size_t bar = findXMLUnit(text_, '|', from_);
  if (bar >= size) {
    from_ = size;
    return false;
  }
  if (bar + 1 < size && text_[bar + 1] == '"') {
    token = {part(from_, bar), {}, XMLToken::kFreeText};
    from_ = bar + 2;
    return true;
  }
  return readUnbarredText(bar, token);
}

template <class Unit>
bool XMLTokenizer<Unit>::readUnbarredText(std::size_t bar, Token& token) {
  const std::size_t size = text_.size();
  const std::size_t from = from_;
  if (storage_.capacity() < size) {
    storage_.reserve(size);
  }
  const std::size_t start = storage_.size();
  std::size_t i = from;
  while (bar < size) {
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
  if (rest_ < tagEnd_ && nextAttribute(token)) {
    return true;
  }
  const std::size_t size = text_.size();
  while (from_ < size) {
    const std::size_t at = findXMLUnit(text_, '<', '"', from_);
    if (at >= size) {
      from_ = size;
      return false;
    }
    from_ = at + 1;
    if (text_[at] == '<') {
      // The name ends at the first blank that comes before the first '>'.
      const std::size_t stop = findXMLUnit(text_, ' ', '>', from_);
      const bool hasBlank = stop < size && text_[stop] == ' ';
      const std::size_t close = hasBlank ? findXMLUnit(text_, '>', stop + 1) : stop;
      if (close >= size) {
        from_ = size;
        return false;
      }
      startTag(from_, hasBlank ? stop : close, close, token);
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
