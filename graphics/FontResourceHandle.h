#pragma once
// A font file registered for this process, so that fonts can name the
// families it holds as their face. From a "FONT_RESOURCE" node:
//   <FONT_RESOURCE NAME="Zierschrift" FILENAME="data\fonts\zier.ttf" GOBORDER="DEFAULT"/>
// The file is found as a File from the node; its bytes are registered with
// AddFontMemResourceEx, after which loading pauses for half a second. A
// file that is missing or unreadable registers nothing, and a refused one
// leaves no handle; either way the resource exists by its name. The
// registration ends with the object.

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

 private:
  HANDLE handle_ = nullptr;
  DWORD fontCount_ = 0;
};

}  // namespace Zelvo
