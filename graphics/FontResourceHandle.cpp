#include "graphics/FontResourceHandle.h"

#include <cstdint>

#include <core/File.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Gdi.h>

namespace Zelvo {
namespace {

constexpr DWORD kPauseAfterRegistrationMs = 500;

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
  // font asks for them.
  Sleep(kPauseAfterRegistrationMs);
  delete[] bytes;
}

FontResourceHandle::~FontResourceHandle() {
  if (handle_) {
    RemoveFontMemResourceEx(handle_);
  }
}

}  // namespace Zelvo
