#include "terrain/placement/PlacementNodeReading.h"

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

// The most copies one placement node makes: the 100,000 that the placement
// benchmark lays out in one node, thousands of times what a world places
// (each copy takes about 3 KB and is registered by name, so a million took
// minutes and gigabytes). Beyond it a count is a slip or a crafted file.
constexpr unsigned int kMaxPlacedCopies = 100000;

void logCount(const std::wstring& where, int count, const std::wstring& outcome) {
  globalLog().write(
      LogLevel::Important, LogType::Warning,
      L"OBJEKT_ANORDNUNG " + where + L": ANZAHL " + std::to_wstring(count) + outcome + L"\n");
}

bool readChildComponents(const XMLNode& node, const std::wstring& name,
                         const wchar_t* const keys[3], D3DXVECTOR3& out) {
  const XMLNode* child = node.getChild(name);
  if (!child) {
    return false;
  }
  readAttribute(*child, keys[0], out.x);
  readAttribute(*child, keys[1], out.y);
  readAttribute(*child, keys[2], out.z);
  return true;
}

}  // namespace

bool readChildXYZ(const XMLNode& node, const std::wstring& name, D3DXVECTOR3& out) {
  static const wchar_t* const kKeys[3] = {L"X", L"Y", L"Z"};
  return readChildComponents(node, name, kKeys, out);
}

bool readChildYawPitchRoll(const XMLNode& node, const std::wstring& name, D3DXVECTOR3& out) {
  static const wchar_t* const kKeys[3] = {L"YAW", L"PITCH", L"ROLL"};
  return readChildComponents(node, name, kKeys, out);
}

unsigned int readCount(const XMLNode& node, const std::wstring& where) {
  int count = 0;
  readAttribute(node, L"ANZAHL", count);
  if (count < 0) {
    logCount(where, count, L" is negative; no copies");
    return 0;
  }
  if (static_cast<unsigned int>(count) > kMaxPlacedCopies) {
    logCount(where, count, L" is cut to " + std::to_wstring(kMaxPlacedCopies));
    return kMaxPlacedCopies;
  }
  return static_cast<unsigned int>(count);
}

}  // namespace Zelvo
