#pragma once
// A font file registered for this process, so that fonts can name the
// families it holds as their face. From a "FONT_RESOURCE" node:
//   <FONT_RESOURCE NAME="Zierschrift" FILENAME="data\fonts\zier.ttf" GOBORDER="DEFAULT"/>
// The file is found as a File from the node; its bytes are registered with
// AddFontMemResourceEx, after which the system is given half a second to
// take in the new fonts before text is drawn with them. Loading goes on
// meanwhile: waitUntilSettled waits out what is left of that pause. A file
// that is missing or unreadable registers nothing and needs no pause, and a
// refused one leaves no handle; either way the resource exists by its name.
// The registration ends with the object.

#include <chrono>

#include <core/NamedObject.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class XMLNode;

class FontResourceHandle : public NamedObject {
 public:
  explicit FontResourceHandle(const XMLNode* node);
  FontResourceHandle(const FontResourceHandle&) = delete;
  FontResourceHandle& operator=(const FontResourceHandle&) = delete;
  ~FontResourceHandle() override;

  // Null when nothing is registered.
  HANDLE getHandle() const { return handle_; }
  DWORD getFontCount() const { return fontCount_; }

  // Whether the pause after the registration is over.
  bool isSettled() const;
  // Sleeps for what is left of the pause, if anything.
  void waitUntilSettled();

 private:
  HANDLE handle_ = nullptr;
  DWORD fontCount_ = 0;
  // On the platform clock; zero without a registration.
  std::chrono::nanoseconds settledAt_{0};
};

}  // namespace Zelvo
