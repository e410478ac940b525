#pragma once
// The adapter's display modes as a list: ordering, lookup, the choice of the
// mode nearest to a wish within resolution limits, and the text a menu shows.
// D3DInterface keeps the list; these functions hold the rules.

#include <cstdint>
#include <string>
#include <vector>

#include <platform/d3d9/D3D9Types.h>

namespace Zelvo {

using DisplayModeList = std::vector<D3DDISPLAYMODE>;

// What decides the order of two modes; the numbers are the ones callers pass.
enum DisplayModeSortKey : int {
  SortByResolution = 0,   // smaller width first, then smaller height
  SortByFormat = 1,       // larger format number first
  SortByRefreshRate = 2,  // lower refresh rate first
};

// The smallest and largest acceptable width and height, compared unsigned,
// so 0xFFFFFFFF means no upper limit.
struct DisplayModeLimits {
  std::uint32_t minResX = 0;
  std::uint32_t minResY = 0;
  std::uint32_t maxResX = 0xFFFFFFFF;
  std::uint32_t maxResY = 0xFFFFFFFF;

  bool accepts(const D3DDISPLAYMODE& mode) const;
};

// Equal in width, height, format and refresh rate.
bool sameDisplayMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b);

// Stable sort; the first key that tells two modes apart decides. A number
// that is no key tells nothing apart.
void sortDisplayModes(DisplayModeList& modes, int key0, int key1, int key2);

// How far `mode` lies from `wanted`: |dW| + |dH| + 10 |dRefresh| + 20 |dFormat|,
// all in 32-bit two's complement with wrap-around, as a signed number. The
// wrap is relied on: a wanted refresh rate of 0xFFFFFFFF counts as -1, and a
// wanted size of 0x80000000 makes larger resolutions cost less.
std::int32_t displayModeCost(const D3DDISPLAYMODE& mode, const D3DDISPLAYMODE& wanted);

// The index of the best mode: without a wish the last acceptable one (the
// largest), with a wish the acceptable one of the lowest cost (the earliest
// on a tie); the first mode when none is acceptable. Without limits every
// mode is acceptable. -1 for an empty list.
int bestDisplayModeIndex(const DisplayModeList& modes, const D3DDISPLAYMODE* wanted,
                         const DisplayModeLimits* limits);

// The index of the first mode equal to `mode`, or -1.
int findDisplayMode(const DisplayModeList& modes, const D3DDISPLAYMODE& mode);

// "1024x768 32 bit" + separator + "60 Hz".
std::wstring displayModeText(const D3DDISPLAYMODE& mode, const std::wstring& separator);

}  // namespace Zelvo
