#pragma once
// The first step of reading a node file: comments go before anything else
// looks at the text. The text is read in its own units (XMLUnits.h).
//
// A comment runs from "<!--" through the first "-->" that begins at or after
// its opener, so "<!-->" is a whole comment; an opener without an end cuts
// the text there. Markers that come together when a comment is removed form
// a comment in turn ("<!<!-- x -->-- y -->" leaves " y -->").

#include <functional>
#include <string>
#include <string_view>

namespace Zelvo {

class XMLCommentRemover {
 public:
  // Called once per removed piece, in text order.
  using Removed = std::function<void(std::wstring_view)>;

  // The text without its comments: `text` itself when it has none,
  // otherwise `storage`, which then holds the result.
  template <class Unit>
  static std::basic_string_view<Unit> run(std::basic_string_view<Unit> text,
                                          std::basic_string<Unit>& storage, const Removed& removed);
};

}  // namespace Zelvo
