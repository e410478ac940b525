/*
 * Loads start data and passes it to a callback; the node dies when readStartFile returns, so the
 * reader must not keep references into it.
 */
#include "game/app/StartFiles.h"

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <graphics/TextureSizeLimits.h>

namespace TimeManagement {

void readStartFile(const std::wstring& path, const std::function<void(Zelvo::XMLNode&)>& reader) {
  Zelvo::XMLNode node;
  if (!node.load(path, 0)) {
    Zelvo::globalLog().write(
        Zelvo::LogLevel::Essential, Zelvo::LogType::Error,
        L"TimeManagementSpiel: " + path + L" cannot be read; going on without it\n");
    // Drops whatever a failed load left, so the reader gets no partial data.
    node.clear();
  }
  reader(node);
}

const Zelvo::TextureSizeLimits& anyTextureSize() {
  static const Zelvo::TextureSizeLimits limits(0, 0xFFFFFFFF, true, true);
  return limits;
}

}  // namespace TimeManagement
