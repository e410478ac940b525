/*
 * Checks both directions of the texture format lookup, text to D3DFORMAT value and value to text,
 * against fixed tables.
 */
#include <vector>

#include <gtest/gtest.h>

#include <graphics/FormatNames.h>

namespace {

TEST(FormatNames, ReadsNamesWithOrWithoutPrefixAndNumbers) {
  struct Case {
    const wchar_t* text;
    DWORD format;
  };
  // The prefix is optional but case matters, and digits pass through as the value itself, after
  // leading blanks too. Unrecognised names give 0, the value of D3DFMT_UNKNOWN.
  const std::vector<Case> cases = {
      {L"D3DFMT_A8R8G8B8", 21},
      {L"A8R8G8B8", 21},
      {L"D3DFMT_DXT1", 827611204},
      {L"DXT5", 894720068},
      {L"INDEX32", 102},
      {L"113", 113},
      {L"  35", 35},
      {L"a8r8g8b8", 0},
      {L"D3DFMT_", 0},
      {L"D3DFMT_UNKNOWN", 0},
      {L"D3DFMT_A2R10G10B10", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<DWORD>(Zelvo::getFormatFromString(c.text)), c.format) << c.text;
  }
}

TEST(FormatNames, WritesThePrefixedNameOrUnknown) {
  struct Case {
    D3DFORMAT format;
    const wchar_t* text;
  };
  // R8G8B8 is a real Direct3D format, yet it is written as unknown.
  const std::vector<Case> cases = {
      {D3DFMT_X8R8G8B8, L"D3DFMT_X8R8G8B8"}, {D3DFMT_R5G6B5, L"D3DFMT_R5G6B5"},
      {D3DFMT_D24S8, L"D3DFMT_D24S8"},       {D3DFMT_DXT3, L"D3DFMT_DXT3"},
      {D3DFMT_R8G8B8, L"D3DFMT_UNKNOWN"},    {D3DFMT_UNKNOWN, L"D3DFMT_UNKNOWN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Zelvo::getFormatString(c.format), c.text);
  }
}

}  // namespace
