/*
 * Checks how a list of Direct3D 9 display modes is sorted, priced against a wanted mode, searched
 * and put into words. Small helpers build the modes and turn whole lists into text, so that two
 * lists compare as vectors of strings. The cost figures explain the indexes expected from the
 * choice of a best mode: among the entries the limits accept, the lowest cost wins. Everything
 * works on plain values, so no device is needed.
 */
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/DisplayModeList.h>

namespace {

using Zelvo::DisplayModeLimits;
using Zelvo::DisplayModeList;

D3DDISPLAYMODE mode(UINT width, UINT height, UINT refresh, D3DFORMAT format = D3DFMT_X8R8G8B8) {
  return D3DDISPLAYMODE{width, height, refresh, format};
}

// The format number is appended because the text alone is too coarse: X8R8G8B8 and A8R8G8B8 both
// read "32 bit", and a wrong order of the two would go unnoticed.
std::wstring describe(const D3DDISPLAYMODE& m) {
  return Zelvo::displayModeText(m, L" ") + L" #" + std::to_wstring(m.Format);
}

std::vector<std::wstring> describeAll(const DisplayModeList& modes) {
  std::vector<std::wstring> out;
  for (const D3DDISPLAYMODE& m : modes) {
    out.push_back(describe(m));
  }
  return out;
}

TEST(DisplayModeList, SortsStablyByTheGivenKeysInOrder) {
  struct Case {
    const char* what;
    // Most significant key first. 0 stands for the resolution, ascending; 1 for the format number,
    // descending; 2 for the refresh rate, ascending.
    int keys[3];
    DisplayModeList input;
    DisplayModeList expected;
  };
  // The format rows rest on the D3DFORMAT numbers: A2R10G10B10 is 35, A1R5G5B5 25, X1R5G5B5 24,
  // R5G6B5 23, X8R8G8B8 22 and A8R8G8B8 21. The height 0x80000000 would sort before 600 if it were
  // compared as a signed number.
  const std::vector<Case> cases = {
      {"resolution, then larger format number, then refresh rate",
       {0, 1, 2},
       {mode(1024, 768, 60, D3DFMT_R5G6B5), mode(800, 600, 60, D3DFMT_A8R8G8B8),
        mode(800, 600, 60, D3DFMT_X8R8G8B8)},
       {mode(800, 600, 60, D3DFMT_X8R8G8B8), mode(800, 600, 60, D3DFMT_A8R8G8B8),
        mode(1024, 768, 60, D3DFMT_R5G6B5)}},
      {"formats of one resolution, largest number first",
       {0, 1, 2},
       {mode(640, 480, 60, D3DFMT_A8R8G8B8), mode(640, 480, 60, D3DFMT_R5G6B5),
        mode(640, 480, 60, D3DFMT_A2R10G10B10), mode(640, 480, 60, D3DFMT_X1R5G5B5),
        mode(640, 480, 60, D3DFMT_X8R8G8B8), mode(640, 480, 60, D3DFMT_A1R5G5B5)},
       {mode(640, 480, 60, D3DFMT_A2R10G10B10), mode(640, 480, 60, D3DFMT_A1R5G5B5),
        mode(640, 480, 60, D3DFMT_X1R5G5B5), mode(640, 480, 60, D3DFMT_R5G6B5),
        mode(640, 480, 60, D3DFMT_X8R8G8B8), mode(640, 480, 60, D3DFMT_A8R8G8B8)}},
      {"equal widths order by height, unsigned",
       {0, 1, 2},
       {mode(800, 0x80000000, 60), mode(800, 600, 60), mode(640, 900, 60)},
       {mode(640, 900, 60), mode(800, 600, 60), mode(800, 0x80000000, 60)}},
      {"refresh rate first when asked",
       {2, 0, 1},
       {mode(640, 480, 85), mode(1024, 768, 60), mode(800, 600, 60)},
       {mode(800, 600, 60), mode(1024, 768, 60), mode(640, 480, 85)}},
      {"what no key tells apart keeps its order",
       {0, 0, 0},
       {mode(800, 600, 85, D3DFMT_R5G6B5), mode(640, 480, 60), mode(800, 600, 60)},
       {mode(640, 480, 60), mode(800, 600, 85, D3DFMT_R5G6B5), mode(800, 600, 60)}},
      {"a number that is no key tells nothing apart",
       {7, -1, 2},
       {mode(800, 600, 85), mode(640, 480, 60)},
       {mode(640, 480, 60), mode(800, 600, 85)}},
  };
  for (const Case& c : cases) {
    // The sort works in place and the cases are const, so each row sorts a copy.
    DisplayModeList modes = c.input;
    Zelvo::sortDisplayModes(modes, c.keys[0], c.keys[1], c.keys[2]);
    EXPECT_EQ(describeAll(modes), describeAll(c.expected)) << c.what;
  }
}

// Width and height differences count once, a refresh difference ten times. In the last row the
// width gives 0x80000000 - 1024 = 2147482624 and the height 2147482880; their sum 4294965504 wraps
// to -1792, and 15 Hz add 150, which makes -1642.
TEST(DisplayModeList, CostWrapsIn32Bits) {
  struct Case {
    const char* what;
    D3DDISPLAYMODE entry;
    D3DDISPLAYMODE wanted;
    std::int32_t cost;
  };
  const std::vector<Case> cases = {
      {"plain distances", mode(800, 600, 60, D3DFMT_X8R8G8B8), mode(1024, 768, 75, D3DFMT_A8R8G8B8),
       224 + 168 + 150 + 20},
      {"a wanted refresh rate of 0xFFFFFFFF is -1", mode(640, 480, 60), mode(640, 480, 0xFFFFFFFF),
       610},
      {"the most negative difference keeps its sign", mode(0, 0, 0, D3DFMT_UNKNOWN),
       mode(0x80000000, 0, 0, D3DFMT_UNKNOWN), INT_MIN},
      {"a huge wish wraps the sum below zero", mode(1024, 768, 60),
       mode(0x80000000, 0x80000000, 75), -1642},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Zelvo::displayModeCost(c.entry, c.wanted), c.cost) << c.what;
  }
}

TEST(DisplayModeList, BestModeHonoursWishLimitsAndListOrder) {
  // The list is in ascending order, as sorting by resolution and refresh rate leaves it. With no
  // wish the answer is taken from the far end, so the order matters.
  const DisplayModeList modes = {mode(640, 480, 60),  mode(800, 600, 60),  mode(800, 600, 75),
                                 mode(1024, 768, 60), mode(1024, 768, 85), mode(1280, 1024, 60)};
  const DisplayModeLimits noLimits;
  const DisplayModeLimits upTo1024{0, 0, 1024, 768};
  // No entry reaches 2000 by 2000, which forces the fallback to index 0.
  const DisplayModeLimits tooLarge{2000, 2000, 0xFFFFFFFF, 0xFFFFFFFF};
  const DisplayModeLimits atLeast800{800, 600, 0xFFFFFFFF, 0xFFFFFFFF};
  struct Case {
    const char* what;
    std::optional<D3DDISPLAYMODE> wanted;
    const DisplayModeLimits* limits;
    int expected;
  };
  // The tie is exact: 912x684 lies 112 + 84 = 196 from both 800x600 and 1024x768 at 60 Hz, so
  // index 1 beats index 3. For the wish 1280x1024 under the 1024x768 maximum, index 3 costs 256 +
  // 256 = 512 and index 4 costs 250 more for its 85 Hz.
  const std::vector<Case> cases = {
      {"no wish, no parameters: the last entry", std::nullopt, nullptr, 5},
      {"no wish: the largest acceptable", std::nullopt, &upTo1024, 4},
      {"no wish, nothing acceptable: the first entry", std::nullopt, &tooLarge, 0},
      {"an exact wish", mode(800, 600, 75), &noLimits, 2},
      {"a wish above the maximum: the nearest acceptable, not the first", mode(1280, 1024, 60),
       &upTo1024, 3},
      {"equal costs: the earlier entry", mode(912, 684, 60), nullptr, 1},
      {"refresh rate 0xFFFFFFFF: the lowest refresh rate", mode(1024, 768, 0xFFFFFFFF), nullptr, 3},
      {"a wish below the minimum", mode(320, 200, 60), &atLeast800, 1},
      {"a wish, nothing acceptable: the first entry", mode(1024, 768, 60), &tooLarge, 0},
      {"0x80000000 by 0x80000000: the largest resolution", mode(0x80000000, 0x80000000, 75),
       &noLimits, 5},
  };
  for (const Case& c : cases) {
    // A null pointer means no wish; otherwise it points into the case, which outlives the call.
    const D3DDISPLAYMODE* wanted = c.wanted ? &*c.wanted : nullptr;
    EXPECT_EQ(Zelvo::bestDisplayModeIndex(modes, wanted, c.limits), c.expected) << c.what;
  }
}

TEST(DisplayModeList, LargestResolutionWinsForTheFallbackWish) {
  // The two-entry list the program's fallback wish is meant for.
  const DisplayModeList modes = {mode(1024, 768, 60), mode(1280, 1024, 60)};
  // Wrapping turns this wish into "as large as possible": 1280x1024 costs -2304 + 150 = -2154,
  // less than the -1642 of 1024x768.
  const D3DDISPLAYMODE wanted = mode(0x80000000, 0x80000000, 75);
  EXPECT_EQ(Zelvo::bestDisplayModeIndex(modes, &wanted, nullptr), 1);
}

TEST(DisplayModeList, EmptyListHasNoBestModeAndFindsNothing) {
  const DisplayModeList empty;
  const D3DDISPLAYMODE wanted = mode(800, 600, 60);
  EXPECT_EQ(Zelvo::bestDisplayModeIndex(empty, nullptr, nullptr), -1);
  EXPECT_EQ(Zelvo::bestDisplayModeIndex(empty, &wanted, nullptr), -1);
  EXPECT_EQ(Zelvo::findDisplayMode(empty, wanted), -1);
}

TEST(DisplayModeList, FindMatchesAllFourFields) {
  // The last two entries are identical, so the expected 1 shows that the first match is returned.
  // Each of the two misses differs from the first entry in one field only.
  const DisplayModeList modes = {mode(800, 600, 60), mode(800, 600, 60, D3DFMT_R5G6B5),
                                 mode(800, 600, 60, D3DFMT_R5G6B5)};
  EXPECT_EQ(Zelvo::findDisplayMode(modes, mode(800, 600, 60, D3DFMT_R5G6B5)), 1);
  EXPECT_EQ(Zelvo::findDisplayMode(modes, mode(800, 600, 75)), -1);
  EXPECT_EQ(Zelvo::findDisplayMode(modes, mode(800, 601, 60)), -1);
}

TEST(DisplayModeList, TextNamesDepthAndRefreshRate) {
  struct Case {
    D3DDISPLAYMODE mode;
    // Stands between the mode's description and the refresh rate. X1R5G5B5 adds neither a depth
    // nor a format name, so there the separator follows the resolution directly.
    const wchar_t* separator;
    const wchar_t* text;
  };
  const std::vector<Case> cases = {
      {mode(1024, 768, 60, D3DFMT_X8R8G8B8), L", ", L"1024x768 32 bit, 60 Hz"},
      {mode(800, 600, 75, D3DFMT_A8R8G8B8), L" ", L"800x600 32 bit 75 Hz"},
      {mode(640, 480, 60, D3DFMT_R5G6B5), L"|", L"640x480 16 bit|60 Hz"},
      {mode(1280, 1024, 85, D3DFMT_A2R10G10B10), L" ", L"1280x1024 A2R10G10B10 85 Hz"},
      {mode(320, 240, 0, D3DFMT_X1R5G5B5), L" @ ", L"320x240 @ 0 Hz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Zelvo::displayModeText(c.mode, c.separator), c.text);
  }
}

}  // namespace
