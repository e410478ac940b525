#pragma once
// A text, such as a file's place, shown on a line of limited width: whole
// when it fits, else its beginning and its end around an ellipsis ("…"),
// as much of both as fits, the end getting the extra character (it holds
// the file's name).
//
//   label->setText(shortenedInTheMiddle(path, [&](const std::wstring& s) {
//     return widthOf(s) <= lineWidth;
//   }));

#include <functional>
#include <string>

namespace TimeManagement {

// `fits` tells whether a text fits the line; longer cuts of the text are
// taken to be no narrower than shorter ones. When not even the ellipsis
// fits, the ellipsis alone is the answer.
std::wstring shortenedInTheMiddle(const std::wstring& text,
                                  const std::function<bool(const std::wstring&)>& fits);

}  // namespace TimeManagement
