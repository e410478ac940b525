/*
 * Checks shortening a text in its middle against a width that is given as a yes-or-no function,
 * here one that counts characters.
 */
#include <string>

#include <gtest/gtest.h>

#include <game/app/ShortenedText.h>
#include <platform/win32/Utf8.h>

namespace {

// A line as wide as `width` characters.
auto lineOf(std::size_t width) {
  return [width](const std::wstring& text) { return text.size() <= width; };
}

TEST(ShortenedText, KeepsWhatFitsWholeAndCutsTheRestInItsMiddle) {
  const std::wstring place = L"/home/postie/.local/share/Brevlund/profile.prf";  // 46
  const struct {
    const char* what;
    std::size_t width;
    // Width 45 leaves 44 characters beside the ellipsis, 22 from each end; width 14 leaves 13, so
    // 6 stay in front and 7 at the end. At width 0 the ellipsis comes back although it does not
    // fit.
    std::wstring shown;
  } cases[] = {
      {"fits", 46, place},
      {"one too many", 45, L"/home/postie/.local/sh\u2026e/Brevlund/profile.prf"},
      {"the end gets the odd character", 14, L"/home/\u2026ile.prf"},
      {"only the ellipsis fits", 1, L"\u2026"},
      {"not even that", 0, L"\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring shown = TimeManagement::shortenedInTheMiddle(place, lineOf(c.width));
    EXPECT_EQ(platform::win32::toUtf8(shown), platform::win32::toUtf8(c.shown));
  }
  EXPECT_EQ(TimeManagement::shortenedInTheMiddle(L"", lineOf(0)), L"");
}

}  // namespace
