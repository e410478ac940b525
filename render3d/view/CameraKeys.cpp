/*
 * Turns the keys held down into a steering request and keeps the key and speed settings in two
 * nodes. scanCodes, speeds and kMoveNames are all indexed by Move, so one index links a key, its
 * speed and its attribute name. steer only reads this state, while load changes it in place, entry
 * by entry.
 */
#include "render3d/view/CameraKeys.h"

#include <cmath>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <input/KeyState.h>
#include <input/TastaturLayout.h>

namespace Zelvo {

const std::array<const wchar_t*, CameraKeys::kMoveCount> CameraKeys::kMoveNames{
    L"FORWARD", L"BACKWARD", L"LEFT",    L"RIGHT",   L"UP",      L"DOWN",
    L"ROT_X_M", L"ROT_X_P",  L"ROT_Y_M", L"ROT_Y_P", L"ROT_Z_M", L"ROT_Z_P"};

namespace {

void warnCameraKey(const std::wstring& cameraName, const std::wstring& what) {
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"Camera ", cameraName, L": ", what, L"; the old value stays"});
}

}  // namespace

CameraKeys::Steer CameraKeys::steer(const KeyState& keyboard) const {
  Steer result;
  if (disabled) {
    return result;
  }
  const auto held = [&](Move move) {
    const bool down = keyboard.isKeyDown(scanCodes[move], false);
    // pressed records the key, not the movement: with FORWARD and BACKWARD held at equal speeds
    // the move is 0 but pressed is true. The ROT moves are not asked for here and do not set it.
    result.pressed = result.pressed || down;
    return down;
  };
  if (held(FORWARD)) {
    result.move.z += speeds[FORWARD];
  }
  if (held(BACKWARD)) {
    result.move.z -= speeds[BACKWARD];
  }
  if (held(LEFT)) {
    result.move.x -= speeds[LEFT];
  }
  if (held(RIGHT)) {
    result.move.x += speeds[RIGHT];
  }
  if (held(UP)) {
    // Assigning is enough because rise is still 0 here. DOWN has to come afterwards and subtract,
    // or its share would be lost.
    result.rise = speeds[UP];
  }
  if (held(DOWN)) {
    result.rise -= speeds[DOWN];
  }
  return result;
}

void CameraKeys::save(XMLNode& keysNode, XMLNode& speedsNode, const TastaturLayout* layout) const {
  keysNode.addAttribute(new XMLAttribute(L"DISABLE_KEYS", disabled));
  if (layout) {
    for (int move = 0; move < kMoveCount; ++move) {
      keysNode.addAttribute(
          new XMLAttribute(kMoveNames[move], layout->getKeyName(scanCodes[move])));
    }
  }
  // The speeds use the same attribute names as the keys, so they need a node of their own.
  for (int move = 0; move < kMoveCount; ++move) {
    speedsNode.addAttribute(new XMLAttribute(kMoveNames[move], speeds[move]));
  }
}

void CameraKeys::load(const XMLNode* keysNode, const XMLNode* speedsNode,
                      const TastaturLayout* layout, const std::wstring& cameraName) {
  if (keysNode) {
    readAttribute(*keysNode, L"DISABLE_KEYS", disabled);
    // Without a layout no name can be turned into a scan code, so the keys stay as they are,
    // though DISABLE_KEYS has been read.
    for (int move = 0; move < kMoveCount && layout; ++move) {
      // A key the layout gives no name is saved as an empty name, which
      // would match the first unnamed key: it keeps its key instead.
      std::wstring keyName;
      if (readAttribute(*keysNode, kMoveNames[move], keyName) && !keyName.empty() &&
          !layout->findKeyByName(keyName, scanCodes[move])) {
        warnCameraKey(cameraName,
                      std::wstring(L"no key named \"") + keyName + L"\" for " + kMoveNames[move]);
      }
    }
  }
  for (int move = 0; move < kMoveCount && speedsNode; ++move) {
    float speed = speeds[move];
    if (readAttribute(*speedsNode, kMoveNames[move], speed)) {
      if (std::isfinite(speed)) {
        speeds[move] = speed;
      } else {
        warnCameraKey(cameraName,
                      std::wstring(L"the speed of ") + kMoveNames[move] + L" is not a number");
      }
    }
  }
}

}  // namespace Zelvo
