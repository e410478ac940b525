#include "terrain/placement/PlacementNodeReading.h"

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

// The most copies one placement node makes: the 100,000 that the placement
// benchmark lays out in one node, thousands of times what a world places
// (each copy takes about 3 KB and is registered by name, so a million took
// minutes and gigabytes). Beyond it a count is a slip or a crafted file.
constexpr int kMaxPlacedCopies = 100000;

}  // namespace

bool readChildYawPitchRoll(const XMLNode& node, const std::wstring& name, D3DXVECTOR3& out) {
  const XMLNode* child = node.getChild(name);
  if (!child) {
    return false;
  }
  readAttribute(*child, L"YAW", out.x);
  readAttribute(*child, L"PITCH", out.y);
  readAttribute(*child, L"ROLL", out.z);
  return true;
}

unsigned int readCount(const XMLNode& node, const std::wstring& where) {
  const std::wstring opening = L"OBJEKT_ANORDNUNG " + where + L":";
  int count = 0;
  readAttributeAtMost(node, L"ANZAHL", count, kMaxPlacedCopies, opening);
  if (count < 0) {
    logLine(globalLog(), LogLevel::Important, LogType::Warning,
            {opening, L" ANZAHL ", std::to_wstring(count), L" is negative; no copies"});
    return 0;
  }
  return static_cast<unsigned int>(count);
}

}  // namespace Zelvo
