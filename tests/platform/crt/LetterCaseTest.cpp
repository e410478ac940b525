#include <string>

#include <gtest/gtest.h>

#include <platform/crt/LetterCase.h>

namespace {

using platform::crt::equalIgnoringAtoZ;
using platform::crt::lowerCaseAtoZ;

TEST(LetterCase, FoldsOnlyTheLettersAToZ) {
  // '@' and '[' border A and Z; umlauts, sharp s and Greek keep their case.
  EXPECT_EQ(lowerCaseAtoZ(std::wstring_view(L"@AZ[az\u00C4\u00D6\u00DC\u00DF\u0391")),
            L"@az[az\u00C4\u00D6\u00DC\u00DF\u0391");
  // Bytes of a code page above 0x7F stay, whatever the process locale.
  EXPECT_EQ(lowerCaseAtoZ(std::string_view("ORDNER\\\xC4RGER.DDS")), "ordner\\\xC4rger.dds");
  EXPECT_EQ(lowerCaseAtoZ(L'Q'), L'q');
  EXPECT_EQ(lowerCaseAtoZ('\xC4'), '\xC4');
}

TEST(LetterCase, ComparesWithAToZFolded) {
  struct Case {
    std::wstring_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {L"Button", L"BUTTON", true},
      {L"", L"", true},
      {L"\u00C4rger", L"\u00E4rger", false},  // only A-Z fold
      {L"Button", L"Buttons", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(equalIgnoringAtoZ(c.a, c.b), c.equal) << c.a.size() << " / " << c.b.size();
  }
  EXPECT_TRUE(equalIgnoringAtoZ(std::string_view("Data\\Menu.XML"), "data\\menu.xml"));
  EXPECT_FALSE(equalIgnoringAtoZ(std::string_view("\xC4"), "\xE4"));
}

}  // namespace
