#include "game/app/ShortenedText.h"

namespace TimeManagement {

namespace {

// `kept` characters of the text around the ellipsis.
std::wstring cut(const std::wstring& text, std::size_t kept) {
  const std::size_t head = kept / 2;
  const std::size_t tail = kept - head;
  return text.substr(0, head) + L"\u2026" + text.substr(text.size() - tail);
}

}  // namespace

std::wstring shortenedInTheMiddle(const std::wstring& text,
                                  const std::function<bool(const std::wstring&)>& fits) {
  if (text.size() < 2 || fits(text)) {
    return text;
  }
  // The most characters kept with the ellipsis that still fit: fewer than
  // the whole, which did not.
  std::size_t fitting = 0;
  std::size_t tooMany = text.size();
  while (tooMany - fitting > 1) {
    const std::size_t middle = fitting + (tooMany - fitting) / 2;
    if (fits(cut(text, middle))) {
      fitting = middle;
    } else {
      tooMany = middle;
    }
  }
  return cut(text, fitting);
}

}  // namespace TimeManagement
