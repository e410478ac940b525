#include "core/XMLCommentRemover.h"

#include <bit>
#include <cstring>

#include <core/XMLUnits.h>

namespace Zelvo {

namespace {

constexpr std::string_view kCommentOpener = "<!--";
constexpr std::string_view kCommentCloser = "-->";

// Whether `text` starts with the ASCII `prefix`, at `from`.
template <class Unit>
bool holdsCommentMarker(std::basic_string_view<Unit> text, std::size_t from,
                        std::string_view marker) {
  if (from > text.size() || text.size() - from < marker.size()) {
    return false;
  }
  for (std::size_t i = 0; i < marker.size(); ++i) {
    if (text[from + i] != marker[i]) {
      return false;
    }
  }
  return true;
}

// Where the comment whose opener ends just before `next` ends: the index in
// `text` after its "-->", or npos when it never ends. The closer may share
// the opener's last two dashes.
template <class Unit>
std::size_t commentEnd(std::basic_string_view<Unit> text, std::size_t next) {
  if (holdsCommentMarker(text, next, ">")) {
    return next + 1;
  }
  if (holdsCommentMarker(text, next, "->")) {
    return next + 2;
  }
  for (std::size_t dash = findXMLUnit(text, '-', next); dash != std::wstring_view::npos;
       dash = findXMLUnit(text, '-', dash + 1)) {
    if (holdsCommentMarker(text, dash, kCommentCloser)) {
      return dash + kCommentCloser.size();
    }
  }
  return std::wstring_view::npos;
}

// Where the first '!' of `text` at or after `from` is; npos when there is
// none. A byte search, the library's fastest, with each hit checked: at the
// start of a unit (its low byte comes first) and the whole unit a '!'.
template <class Unit>
std::size_t findCommentBang(std::basic_string_view<Unit> text, std::size_t from) {
  static_assert(std::endian::native == std::endian::little);
  const auto* bytes = reinterpret_cast<const char*>(text.data());
  const std::size_t end = text.size() * sizeof(Unit);
  for (std::size_t at = from * sizeof(Unit); at < end; ++at) {
    const void* hit = std::memchr(bytes + at, '!', end - at);
    if (!hit) {
      break;
    }
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
    if (at % sizeof(Unit) == 0 && text[at / sizeof(Unit)] == '!') {
      return at / sizeof(Unit);
    }
  }
  return std::wstring_view::npos;
}

// Whether `text` holds an opener. Openers are rare and '!' is rare
// elsewhere, so the search goes from one '!' to the next.
template <class Unit>
bool holdsCommentOpener(std::basic_string_view<Unit> text) {
  for (std::size_t bang = findCommentBang(text, 1); bang != std::wstring_view::npos;
       bang = findCommentBang(text, bang + 1)) {
    if (holdsCommentMarker(text, bang - 1, kCommentOpener)) {
      return true;
    }
  }
  return false;
}

// Whether `text` ends with an opener.
template <class Unit>
bool endsWithCommentOpener(const std::basic_string<Unit>& text) {
  return text.size() >= kCommentOpener.size() &&
         holdsCommentMarker(std::basic_string_view<Unit>(text), text.size() - kCommentOpener.size(),
                            kCommentOpener);
}

}  // namespace

// The result is built from the front. It never holds an opener, so the first
// opener of what is left to read is the first one that appears at the end of
// the result while characters are moved over; removing a comment only cuts
// the result back, and the markers it joins are seen as reading goes on. One
// pass thus removes the same comments as searching again from the start
// after every removal would.
template <class Unit>
std::basic_string_view<Unit> XMLCommentRemover::run(std::basic_string_view<Unit> text,
                                                    std::basic_string<Unit>& storage,
                                                    const Removed& removed) {
  if (!holdsCommentOpener(text)) {
    return text;
  }
  std::basic_string<Unit>& result = storage;
  result.clear();
  result.reserve(text.size());
  std::size_t next = 0;
  while (next < text.size()) {
    result += text[next++];
    if (!endsWithCommentOpener(result)) {
      continue;
    }
    const std::size_t end = commentEnd(text, next);
    const std::size_t restLength = end == std::wstring_view::npos ? end : end - next;
    if (removed) {
      removed(L"<!--" + widenXMLText(text.substr(next, restLength)));
    }
    result.resize(result.size() - kCommentOpener.size());
    if (end == std::wstring_view::npos) {
      break;
    }
    next = end;
  }
  return result;
}

template std::string_view XMLCommentRemover::run(std::string_view, std::string&, const Removed&);
template std::u16string_view XMLCommentRemover::run(std::u16string_view, std::u16string&,
                                                    const Removed&);
template std::wstring_view XMLCommentRemover::run(std::wstring_view, std::wstring&, const Removed&);

}  // namespace Zelvo
