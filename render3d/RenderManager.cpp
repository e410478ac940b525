/*
 * Stores the given description in the manager first, then logs a count of the root's children.
 */
#include "render3d/RenderManager.h"

#include <string>

#include <core/LogModule.h>

namespace Zelvo {

void RenderManager::load(const XMLNode& root) {
  description_ = root;
  globalLog().write(
      LogLevel::Important, LogType::Information,
      L"RenderManager::load " + std::to_wstring(root.countChildren(L"")) + L" entries\n");
}

}  // namespace Zelvo
