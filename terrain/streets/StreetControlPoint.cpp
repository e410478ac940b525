/*
 * Reads one control point from its XML node over the values the point already holds. Coordinates
 * and spacing come in by attribute name; then each property value, whatever its name, is looked up
 * in a keyword table that sets or clears bits in flags.
 */
#include "terrain/streets/StreetControlPoint.h"

#include <string>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLProperty.h>

namespace Zelvo {

namespace street_control_point {
namespace {

struct Keyword {
  const wchar_t* text;
  std::int32_t set;
  std::int32_t clear;
};

constexpr std::int32_t kTerrainBoth =
    StreetControlPoint::kTerrainCreation | StreetControlPoint::kTerrainPlacing;

// No entry clears the Catmull or smooth bits, so a later load over the same point cannot switch
// them off.
constexpr Keyword kKeywords[] = {
    {L"CATMULL", StreetControlPoint::kCatmullXZ | StreetControlPoint::kCatmullY, 0},
    {L"CATMULL_XZ", StreetControlPoint::kCatmullXZ, 0},
    {L"CATMULL_Y", StreetControlPoint::kCatmullY, 0},
    {L"TERRAIN_PLACING", StreetControlPoint::kTerrainPlacing, 0},
    {L"TERRAIN_CREATION", StreetControlPoint::kTerrainCreation, 0},
    {L"TERRAIN", kTerrainBoth, 0},
    {L"CHANGE", StreetControlPoint::kChange, 0},
    {L"SMOOTH", StreetControlPoint::kSmooth, 0},
    {L"DONT_CHANGE", 0, StreetControlPoint::kChange},
    {L"NO_TERRAIN", 0, kTerrainBoth},
    {L"NO_TERRAIN_PLACING", 0, StreetControlPoint::kTerrainPlacing},
    {L"NO_TERRAIN_CREATION", 0, StreetControlPoint::kTerrainCreation},
};

// The match is exact and case-sensitive; other text changes nothing. From flags 36, TERRAIN gives
// 44, and NO_TERRAIN_PLACING after it gives 36 again.
void applyKeyword(const std::wstring& text, std::int32_t& flags) {
  for (const Keyword& keyword : kKeywords) {
    if (text == keyword.text) {
      flags = (flags | keyword.set) & ~keyword.clear;
      return;
    }
  }
}

}  // namespace
}  // namespace street_control_point

void StreetControlPoint::load(const XMLNode& node) {
  // Must be read before X and Z, because bit 0 picks their target: 1 and 3 fill the map
  // coordinates, 2 fills position.
  readAttribute(node, L"IS_PARAM", isParam);
  if ((isParam & kMapPosition) != 0) {
    readAttribute(node, L"X", mapX);
    readAttribute(node, L"Z", mapZ);
  } else {
    readAttribute(node, L"X", position.x);
    readAttribute(node, L"Z", position.z);
  }
  readAttribute(node, L"Y", position.y);
  readAttribute(node, L"INTERPOL_DISTANCE", interpolDistance);
  readAttribute(node, L"SCALE", scale);
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    street_control_point::applyKeyword(node.getProperty(i)->getValue(), flags);
  }
}

}  // namespace Zelvo
