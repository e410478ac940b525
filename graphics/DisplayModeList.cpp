/*
 * Sorts display modes by up to three keys, measures how far one lies from a wish, and picks an
 * index from the list. The choice filters by the limits first and only then compares costs, which
 * are computed with wrapping 32-bit arithmetic. The functions keep no state; the list belongs to
 * the caller.
 */
#include "graphics/DisplayModeList.h"

#include <algorithm>
#include <array>

#include <platform/crt/NumberText.h>

namespace Zelvo {
namespace {

// Negative: a before b; positive: b before a; 0: this key cannot tell.
int compareByKey(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b, int key) {
  // Compares instead of subtracting, because the difference of two unsigned values could wrap and
  // give the wrong sign.
  const auto order = [](std::uint32_t first, std::uint32_t second) {
    return first < second ? -1 : (first > second ? 1 : 0);
  };
  switch (key) {
    case SortByResolution:
      return a.Width != b.Width ? order(a.Width, b.Width) : order(a.Height, b.Height);
    case SortByFormat:
      return -order(a.Format, b.Format);
    case SortByRefreshRate:
      return order(a.RefreshRate, b.RefreshRate);
    default:
      return 0;
  }
}

// |entry - wanted| in 32 bits; the most negative difference stays as it is,
// as the two's-complement absolute value does.
std::uint32_t wrappedDistance(std::uint32_t entry, std::uint32_t wanted) {
  // For an entry of 60 and a wanted 0xFFFFFFFF the difference wraps to 61, and for 75 it is 76, so
  // such a wish favours the lowest refresh rate.
  const std::uint32_t difference = entry - wanted;
  return static_cast<std::int32_t>(difference) < 0 ? 0u - difference : difference;
}

}  // namespace

bool DisplayModeLimits::accepts(const D3DDISPLAYMODE& mode) const {
  return minResX <= mode.Width && mode.Width <= maxResX && minResY <= mode.Height &&
         mode.Height <= maxResY;
}

bool sameDisplayMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
  return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format &&
         a.RefreshRate == b.RefreshRate;
}

void sortDisplayModes(DisplayModeList& modes, int key0, int key1, int key2) {
  const std::array<int, 3> keys{key0, key1, key2};
  std::stable_sort(modes.begin(), modes.end(),
                   [&keys](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
                     for (int key : keys) {
                       if (const int order = compareByKey(a, b, key); order != 0) {
                         return order < 0;
                       }
                     }
                     // Modes equal under all three keys must compare false both ways, as the sort
                     // requires; they then keep their earlier order.
                     return false;
                   });
}

std::int32_t displayModeCost(const D3DDISPLAYMODE& mode, const D3DDISPLAYMODE& wanted) {
  const std::uint32_t sum = wrappedDistance(mode.Width, wanted.Width) +
                            wrappedDistance(mode.Height, wanted.Height) +
                            10u * wrappedDistance(mode.RefreshRate, wanted.RefreshRate) +
                            20u * wrappedDistance(mode.Format, wanted.Format);
  // The sign matters for a wanted size of 0x80000000 by 0x80000000: with refresh rate and format
  // matching, 1024x768 costs -1792 and 1920x1080 costs -3000, so the larger mode wins.
  return static_cast<std::int32_t>(sum);
}

int bestDisplayModeIndex(const DisplayModeList& modes, const D3DDISPLAYMODE* wanted,
                         const DisplayModeLimits* limits) {
  if (modes.empty()) {
    return -1;
  }
  const auto acceptable = [limits](const D3DDISPLAYMODE& mode) {
    return !limits || limits->accepts(mode);
  };
  const int count = static_cast<int>(modes.size());
  int best = -1;
  if (!wanted) {
    // Walks from the back and stops at the first hit. That is the largest mode only if the list is
    // sorted by ascending resolution.
    for (int i = count - 1; i >= 0 && best < 0; --i) {
      if (acceptable(modes[i])) {
        best = i;
      }
    }
  } else {
    std::int32_t bestCost = 0;
    for (int i = 0; i < count; ++i) {
      if (!acceptable(modes[i])) {
        continue;
      }
      const std::int32_t cost = displayModeCost(modes[i], *wanted);
      // The test on best admits the first candidate whatever its cost, since the starting bestCost
      // of 0 is no real cost. The strict comparison keeps the earlier mode on a tie.
      if (best < 0 || cost < bestCost) {
        best = i;
        bestCost = cost;
      }
    }
  }
  // The list is not empty here, so index 0 is valid even when the limits rejected everything.
  return best < 0 ? 0 : best;
}

int findDisplayMode(const DisplayModeList& modes, const D3DDISPLAYMODE& mode) {
  const auto found = std::find_if(modes.begin(), modes.end(), [&mode](const D3DDISPLAYMODE& entry) {
    return sameDisplayMode(entry, mode);
  });
  return found == modes.end() ? -1 : static_cast<int>(found - modes.begin());
}

std::wstring displayModeText(const D3DDISPLAYMODE& mode, const std::wstring& separator) {
  std::wstring text =
      platform::crt::formatUInt(mode.Width) + L"x" + platform::crt::formatUInt(mode.Height);
  switch (mode.Format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      text += L" 32 bit";
      break;
    case D3DFMT_R5G6B5:
      text += L" 16 bit";
      break;
    case D3DFMT_A2R10G10B10:
      text += L" A2R10G10B10";
      break;
    // Other formats add no text, leaving for example "800x600", the separator and "60 Hz".
    default:
      break;
  }
  return text + separator + platform::crt::formatUInt(mode.RefreshRate) + L" Hz";
}

}  // namespace Zelvo
