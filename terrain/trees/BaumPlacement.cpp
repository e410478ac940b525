/*
 * Chooses places for trees as pairs between 0 and 1, either by repeated random draws or by walking
 * a square grid, and puts every candidate through the same weight test. Both ways can return fewer
 * places than the count asked for, so callers must go by the size of the list.
 */
#include "terrain/trees/BaumPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <core/GlobalLogger.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <platform/crt/Rand.h>
#include <terrain/parameters/Parameter.h>

namespace Zelvo {

namespace {

// Both ends can occur: a draw of 0 gives 0 and one of 32767 gives exactly 1.
float baumPlacementDraw() {
  return static_cast<float>(static_cast<double>(platform::crt::rand()) / 32767.0);
}

}  // namespace

BaumPlacement::BaumPlacement(std::uint32_t count, const Parameter* parameter, std::wstring owner)
    : count_(count), parameter_(parameter), owner_(std::move(owner)) {}

bool BaumPlacement::accepts(const D3DXVECTOR2& place) const {
  if (!parameter_) {
    return true;
  }
  const float at[2] = {place.x, place.y};
  // A weight of exactly 0.5 is refused.
  return parameter_->getValue(at) > 0.5f;
}

std::vector<D3DXVECTOR2> BaumPlacement::randomPlaces() const {
  std::vector<D3DXVECTOR2> places;
  places.reserve(count_);
  // A quarter of the trees wanted, and at least one, must have been found
  // once the patience has run out.
  const std::size_t enough = std::max<std::size_t>(count_ / 4, 1);
  std::uint64_t failures = 0;
  while (places.size() < count_) {
    const float u = baumPlacementDraw();
    const float v = baumPlacementDraw();
    const D3DXVECTOR2 place(u, v);
    if (accepts(place)) {
      places.push_back(place);
      continue;
    }
    ++failures;
    // Failures are counted in total, not in a row. With 400 trees wanted, the 100,001st failure
    // ends the search if fewer than 100 are found; with 100 or more it goes on to the full count.
    if (failures > kPatience && places.size() < enough) {
      logLine(globalLog(), LogLevel::Notable, LogType::Warning,
              {L"BaumObjekt ", owner_, L": the PARAMETER accepted ", std::to_wstring(places.size()),
               L" of ", std::to_wstring(count_), L" trees in ", std::to_wstring(failures),
               L" draws; the placement stops there"});
      break;
    }
  }
  return places;
}

std::vector<D3DXVECTOR2> BaumPlacement::gridPlaces() const {
  // Rounded down: a count of 10 gives k = 3 and at most 9 places, at 0, 1/3 and 2/3 along each
  // axis; 0 gives none.
  const auto k = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(count_)));
  std::vector<D3DXVECTOR2> places;
  places.reserve(static_cast<std::size_t>(k) * k);
  for (std::uint32_t a = 0; a < k; ++a) {
    for (std::uint32_t b = 0; b < k; ++b) {
      const D3DXVECTOR2 place(static_cast<float>(a) / static_cast<float>(k),
                              static_cast<float>(b) / static_cast<float>(k));
      if (accepts(place)) {
        places.push_back(place);
      }
    }
  }
  return places;
}

}  // namespace Zelvo
