/*
 * Keeps a font registered from memory for as long as the object lives: the constructor loads and
 * registers the bytes, and the destructor undoes that only if a handle was obtained. Both settling
 * methods compare settledAt_ with the same clock.
 */
#include "graphics/FontResourceHandle.h"

#include <cstdint>

#include <core/File.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Gdi.h>

namespace Zelvo {
namespace {

constexpr std::chrono::milliseconds kPauseAfterRegistration{500};

}  // namespace

FontResourceHandle::FontResourceHandle(const XMLNode* node) : NamedObject(node) {
  File file(node);
  std::uint8_t* bytes = nullptr;
  int size = 0;
  if (!file.isLoaded() || !file.getFILE_DATA(bytes, size)) {
    return;
  }
  handle_ = AddFontMemResourceEx(bytes, static_cast<DWORD>(size), nullptr, &fontCount_);
  // The system is given time to take in the new fonts before the first
  // text asks for them.
  settledAt_ = platform::win32::clock().now() + kPauseAfterRegistration;
  // The system has made its own copy of the font data by now.
  delete[] bytes;
}

FontResourceHandle::~FontResourceHandle() {
  if (handle_) {
    RemoveFontMemResourceEx(handle_);
  }
}

bool FontResourceHandle::isSettled() const {
  return platform::win32::clock().now() >= settledAt_;
}

void FontResourceHandle::waitUntilSettled() {
  const std::chrono::nanoseconds left = settledAt_ - platform::win32::clock().now();
  if (left.count() > 0) {
    // Rounded up: 0.4 ms left sleeps 1 ms, not 0.
    Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
}

}  // namespace Zelvo
