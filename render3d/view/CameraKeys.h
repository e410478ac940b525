#pragma once
// The fly keys of a camera: one scan code and one speed (units per second)
// for each of twelve moves, and a switch that turns them all off. The four
// horizontal moves and the two vertical ones steer a look-at camera; the
// six turns are kept and saved for the application but move nothing.
//
// In the camera file the keys are written by their names in the active
// keyboard layout (none without a layout), the speeds as numbers.

#include <array>
#include <string>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class KeyState;
class TastaturLayout;
class XMLNode;

class CameraKeys {
 public:
  enum Move {
    FORWARD,
    BACKWARD,
    LEFT,
    RIGHT,
    UP,
    DOWN,
    ROT_X_M,
    ROT_X_P,
    ROT_Y_M,
    ROT_Y_P,
    ROT_Z_M,
    ROT_Z_P,
    kMoveCount
  };
  // "FORWARD" ... "ROT_Z_P", in the order of Move.
  static const std::array<const wchar_t*, kMoveCount> kMoveNames;

  // What the keys held ask for: a move in camera space (x right, z ahead),
  // a rise in world space, and whether any fly key is down at all.
  struct Steer {
    D3DXVECTOR3 move{0.0f, 0.0f, 0.0f};
    float rise = 0.0f;
    bool pressed = false;
  };
  // Nothing while the keys are disabled or the console is open.
  Steer steer(const KeyState& keyboard) const;

  // "DISABLE_KEYS" and the key names on `keysNode`, the speeds on `speedsNode`.
  void save(XMLNode& keysNode, XMLNode& speedsNode, const TastaturLayout* layout) const;
  // The reverse of save. A name the layout does not know and a speed that is
  // not a finite number are logged and keep their values.
  void load(const XMLNode* keysNode, const XMLNode* speedsNode, const TastaturLayout* layout,
            const std::wstring& cameraName);

  // W, S, A, D, E, Q to fly; arrows, Z and X to turn.
  std::array<unsigned char, kMoveCount> scanCodes{0x11, 0x1F, 0x1E, 0x20, 0x12, 0x10,
                                                  0xC8, 0xD0, 0xCB, 0xCD, 0x2C, 0x2D};
  std::array<float, kMoveCount> speeds{10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f,
                                       1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f};
  bool disabled = false;
};

}  // namespace Zelvo
