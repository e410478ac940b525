#pragma once
// The second step of reading a node file: the text, comments removed, read
// as a stream of tokens (XMLToken.h), one at a time as the tree is built.
// The text is read in its own units (XMLUnits.h).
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
// complete that pattern is dropped. An attribute comes taken apart as
// splitAttributeToken takes its text "name=\"value\"" apart.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <core/XMLToken.h>
#include <core/XMLUnits.h>

namespace Zelvo {

template <class Unit>
class XMLTokenizer {
 public:
  using Text = std::basic_string_view<Unit>;
  using Token = XMLUnitToken<Unit>;

  // The tokens' texts are views into `text`, except for the free texts that
  // lose bars: those are kept in `storage`. Both must outlive the tokens.
  XMLTokenizer(Text text, std::basic_string<Unit>& storage);

  // The next token; false once the text is read. Inlined where the tree is
  // built: the call would cost a good part of a token's reading.
  [[gnu::always_inline]] inline bool next(Token& token);

 private:
  // Where a tag's name ends, and the tag itself (at its '>'; the size of
  // the text when it has none).
  struct TagBounds {
    std::size_t nameEnd, close;
  };

  // These are part of next(): a token is a few units long, and a call costs
  // about as much as reading it.
  //
  // The bounds of the tag whose name starts at `from`.
  [[gnu::always_inline]] inline TagBounds findTag(std::size_t from) const;
  // The next attribute of the tag being read; false when it has no more.
  [[gnu::always_inline]] inline bool nextAttribute(Token& token);
  // What a window of bytes (XMLByteWindow) tells of the attribute from
  // `rest` on: it is read, there is none, or the window ends before it
  // tells.
  enum class WindowRead { kRead, kNone, kBeyond };
  [[gnu::always_inline]] inline WindowRead readAttributeInWindow(std::size_t rest, Token& token);
  // The attribute from `rest` on, found by searching the tag.
  [[gnu::always_inline]] inline bool searchAttribute(std::size_t rest, Token& token);
  // Makes `token` the attribute whose name runs from `start` (before its
  // blanks are trimmed) to the '=' at `equals`, whose value ends at the
  // double quote at `close`, after the one at `open`; reading goes on after
  // it.
  [[gnu::always_inline]] inline void takeAttribute(std::size_t start, std::size_t equals,
                                                   std::size_t open, std::size_t close,
                                                   Token& token);
  // The token of the tag that starts at `from` (just after its '<') and
  // ends before `close`, its name ending at `blank` (`close` when it has no
  // blank); its attributes follow.
  [[gnu::always_inline]] inline void startTag(std::size_t from, std::size_t blank,
                                              std::size_t close, Token& token);
  // Reads the free text that starts at `from_` (just after its '"|');
  // false when it is not closed.
  [[gnu::always_inline]] inline bool readFreeText(Token& token);
  // What reading a free text that loses bars gives: where reading goes on,
  // and the text when it is closed.
  struct UnbarredText {
    std::size_t next;
    bool closed;
    Text text;
  };
  // The same for a text of `text` from `from` on, whose first bar, at `bar`,
  // drops out or is kept, copied into `storage`. It takes no tokenizer, so
  // the tokenizer's position can stay in registers where it is read.
  static UnbarredText readUnbarredText(Text text, std::basic_string<Unit>& storage,
                                       std::size_t from, std::size_t bar);
  // Where the first unit from `from` on lies that is not a blank, tab or
  // line break; the size when there is none.
  [[gnu::always_inline]] inline std::size_t skipLayout(std::size_t from) const;
  // `text` without the blanks at its ends.
  [[gnu::always_inline]] static inline Text trimBlanks(Text text);
  // The text's units from `from` to `to`.
  Text part(std::size_t from, std::size_t to) const { return Text(text_.data() + from, to - from); }

  Text text_;
  std::basic_string<Unit>* storage_;
  std::size_t from_ = 0;
  // The end of the tag whose attributes are read, and where reading them
  // goes on (at the end when it has no more).
  std::size_t tagEnd_ = 0;
  std::size_t rest_ = 0;
};

template <class Unit>
XMLTokenizer<Unit>::XMLTokenizer(Text text, std::basic_string<Unit>& storage)
    : text_(text), storage_(&storage) {
  storage_->clear();
}

// Between tokens lies the layout a writer puts there, the same for every
// element of a level. Stepping over it a unit at a time lets the processor
// go on to the token on a branch it predicts, where a search would make it
// wait for the search's result.
template <class Unit>
std::size_t XMLTokenizer<Unit>::skipLayout(std::size_t from) const {
  // Bit c is set for each layout character c; every other unit either lies
  // above ' ' or finds its bit clear.
  constexpr std::uint64_t kLayout = 1ull << '\t' | 1ull << '\n' | 1ull << ' ' | 1ull << '\r';
  const std::size_t size = text_.size();
  while (from < size) {
    const auto unit = static_cast<std::make_unsigned_t<Unit>>(text_[from]);
    if (unit > ' ' || ((kLayout >> unit) & 1) == 0) {
      break;
    }
    ++from;
  }
  return from;
}

template <class Unit>
typename XMLTokenizer<Unit>::Text XMLTokenizer<Unit>::trimBlanks(Text text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// The name runs to the '=' from just after the first blank between where
// reading goes on and the '=', or from where reading goes on when there is
// no such blank; the value is what follows the '=' up to the closing quote,
// without the opening quote when it comes right after the '='. Most
// attributes are short: bytes are read from a window, and searched for only
// when the window ends before the tag and before it tells.
template <class Unit>
bool XMLTokenizer<Unit>::nextAttribute(Token& token) {
  const std::size_t rest = rest_;
  rest_ = tagEnd_;
  if constexpr (sizeof(Unit) == 1) {
    if (rest + XMLByteWindow::kBytes <= text_.size()) {
      const WindowRead read = readAttributeInWindow(rest, token);
      if (read != WindowRead::kBeyond) {
        return read == WindowRead::kRead;
      }
    }
  }
  return searchAttribute(rest, token);
}

// Each character is looked for among the window's bytes before the tag's
// end; each position is relative to `rest`.
template <class Unit>
typename XMLTokenizer<Unit>::WindowRead XMLTokenizer<Unit>::readAttributeInWindow(std::size_t rest,
                                                                                  Token& token) {
  constexpr std::size_t kBytes = XMLByteWindow::kBytes;
  const XMLByteWindow window(text_.data() + rest);
  const std::size_t inTag = tagEnd_ - rest;
  const std::uint32_t tag = inTag >= kBytes ? ~0u : (1u << inTag) - 1;
  const WindowRead missing = inTag <= kBytes ? WindowRead::kNone : WindowRead::kBeyond;
  const std::uint32_t equalsMarks = window.marks('=') & tag;
  if (equalsMarks == 0) {
    return missing;
  }
  const auto equals = static_cast<unsigned int>(std::countr_zero(equalsMarks));
  // The quotes after the '=', then those after the first of them.
  const std::uint32_t quotes = window.marks('"') & tag & ~((2u << equals) - 1);
  const std::uint32_t closing = quotes & (quotes - 1);
  if (closing == 0) {
    return missing;
  }
  const std::uint32_t blanks = window.marks(' ') & ((1u << equals) - 1);
  const std::size_t start = blanks != 0 ? std::countr_zero(blanks) + 1 : 0;
  takeAttribute(rest + start, rest + equals, rest + std::countr_zero(quotes),
                rest + std::countr_zero(closing), token);
  return WindowRead::kRead;
}

// Most names follow a blank and most values an '=', so the units there are
// looked at before any search; the tag ends with a '>', so the unit after
// the '=' lies in the text.
template <class Unit>
bool XMLTokenizer<Unit>::searchAttribute(std::size_t rest, Token& token) {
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
  takeAttribute(start, equals, open, close, token);
  return true;
}

template <class Unit>
void XMLTokenizer<Unit>::takeAttribute(std::size_t start, std::size_t equals, std::size_t open,
                                       std::size_t close, Token& token) {
  const std::size_t value = open == equals + 1 ? open + 1 : equals + 1;
  token = {trimBlanks(part(start, equals)), part(value, close), XMLToken::kAttribute};
  rest_ = close + 1;
}

// The name ends at the first blank that comes before the first '>'. Most
// names, and many tags, end within a window of bytes from their start.
template <class Unit>
typename XMLTokenizer<Unit>::TagBounds XMLTokenizer<Unit>::findTag(std::size_t from) const {
  if constexpr (sizeof(Unit) == 1) {
    constexpr std::size_t kBytes = XMLByteWindow::kBytes;
    if (from + kBytes <= text_.size()) {
      const XMLByteWindow window(text_.data() + from);
      const std::uint32_t closes = window.marks('>');
      const std::uint32_t stops = closes | window.marks(' ');
      if (stops != 0) {
        const auto stop = static_cast<unsigned int>(std::countr_zero(stops));
        if ((closes >> stop & 1) != 0) {
          return {from + stop, from + stop};
        }
        const std::uint32_t after = closes & ~((2u << stop) - 1);
        return {from + stop, after != 0 ? from + std::countr_zero(after)
                                        : findXMLUnit(text_, '>', from + kBytes)};
      }
    }
  }
  const std::size_t stop = findXMLUnit(text_, ' ', '>', from);
  const bool hasBlank = stop < text_.size() && text_[stop] == ' ';
  const std::size_t close = hasBlank ? findXMLUnit(text_, '>', stop + 1) : stop;
  return {hasBlank ? stop : close, close};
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
  const UnbarredText read = readUnbarredText(text_, *storage_, from_, bar);
  from_ = read.next;
  if (read.closed) {
    token = {read.text, {}, XMLToken::kFreeText};
  }
  return read.closed;
}

template <class Unit>
typename XMLTokenizer<Unit>::UnbarredText XMLTokenizer<Unit>::readUnbarredText(
    Text text, std::basic_string<Unit>& storage, std::size_t from, std::size_t bar) {
  const std::size_t size = text.size();
  if (storage.capacity() < size) {
    storage.reserve(size);
  }
  const std::size_t start = storage.size();
  std::size_t i = from;
  while (bar < size) {
    storage.append(text.substr(i, bar - i));
    // After a bar: further bars are kept, a double quote ends the text,
    // any other character is kept while the bar drops out.
    i = bar + 1;
    while (i < size && text[i] == '|') {
      storage += text[i++];
    }
    if (i >= size) {
      break;
    }
    if (text[i] == '"') {
      return {i + 1, true, Text(storage).substr(start, storage.size() - start)};
    }
    storage += text[i++];
    bar = findXMLUnit(text, '|', i);
  }
  storage.resize(start);
  return {size, false, {}};
}

template <class Unit>
bool XMLTokenizer<Unit>::next(Token& token) {
  if (rest_ < tagEnd_ && nextAttribute(token)) {
    return true;
  }
  const std::size_t size = text_.size();
  while (from_ < size) {
    std::size_t at = skipLayout(from_);
    if (at >= size || (text_[at] != '<' && text_[at] != '"')) {
      at = findXMLUnit(text_, '<', '"', at);
    }
    if (at >= size) {
      from_ = size;
      return false;
    }
    from_ = at + 1;
    if (text_[at] == '<') {
      const TagBounds tag = findTag(from_);
      if (tag.close >= size) {
        from_ = size;
        return false;
      }
      startTag(from_, tag.nameEnd, tag.close, token);
      from_ = tag.close + 1;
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

}  // namespace Zelvo
