#include "core/XMLCommentRemover.h"

namespace Zelvo {

namespace {

constexpr std::wstring_view kOpener = L"<!--";
constexpr std::wstring_view kCloser = L"-->";

// Where the comment whose opener ends just before `next` ends: the index in
// `text` after its "-->", or npos when it never ends. The closer may share
// the opener's last two dashes.
std::size_t commentEnd(std::wstring_view text, std::size_t next) {
  const std::wstring_view rest = text.substr(next);
  if (rest.starts_with(L">")) {
    return next + 1;
  }
  if (rest.starts_with(L"->")) {
    return next + 2;
  }
  const std::size_t closer = text.find(kCloser, next);
  return closer == std::wstring_view::npos ? closer : closer + kCloser.size();
}

// Whether `text` holds an opener. Openers are rare and '!' is rare
// elsewhere, so the search goes from one '!' to the next.
bool holdsCommentOpener(std::wstring_view text) {
  for (std::size_t bang = text.find(L'!', 1); bang != std::wstring_view::npos;
       bang = text.find(L'!', bang + 1)) {
    if (text[bang - 1] == L'<' && text.substr(bang + 1).starts_with(L"--")) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The result is built from the front. It never holds an opener, so the first
// opener of what is left to read is the first one that appears at the end of
// the result while characters are moved over; removing a comment only cuts
// the result back, and the markers it joins are seen as reading goes on. One
// pass thus removes the same comments as searching again from the start
// after every removal would.
std::wstring_view XMLCommentRemover::run(std::wstring_view text, std::wstring& storage,
                                         const Removed& removed) {
  if (!holdsCommentOpener(text)) {
    return text;
  }
  std::wstring& result = storage;
  result.clear();
  result.reserve(text.size());
  std::size_t next = 0;
  while (next < text.size()) {
    result += text[next++];
    if (!result.ends_with(kOpener)) {
      continue;
    }
    const std::size_t end = commentEnd(text, next);
    const std::size_t restLength = end == std::wstring_view::npos ? end : end - next;
    if (removed) {
      removed(std::wstring(kOpener) + std::wstring(text.substr(next, restLength)));
    }
    result.resize(result.size() - kOpener.size());
    if (end == std::wstring_view::npos) {
      break;
    }
    next = end;
  }
  return result;
}

}  // namespace Zelvo
