#include <input/TastaturLayout.h>

#include <input/KeyState.h>

namespace Zelvo {

namespace {

constexpr unsigned char kLeftShift = 0x2A;
constexpr unsigned char kRightShift = 0x36;
constexpr unsigned char kRightAlt = 0xB8;

// Asked with the console ignored: typing into the console needs Shift too.
bool isDown(const KeyState& keys, unsigned char scanCode) {
  return keys.isKeyDown(scanCode, true);
}

}  // namespace

bool TastaturLayout::getChar(const unsigned char& scanCode, wchar_t& out, KeyState* keys) const {
  const Key& key = keys_[scanCode];
  out = key.normal;
  if (keys) {
    if (isDown(*keys, kLeftShift) || isDown(*keys, kRightShift))
      out = key.shift;
    else if (isDown(*keys, kRightAlt))
      out = key.altGr;
  }
  return out != 0;
}

}  // namespace Zelvo
