#include <render3d/RenderManager.h>

#include <core/LogModule.h>

#include <string>

namespace Zelvo {

void RenderManager::load(const XMLNode& root) {
  description_ = root;
  globalLog().write(50, LogType::Information,
                    L"RenderManager::load " + std::to_wstring(root.countChildren(L"")) +
                        L" entries\n");
}

}  // namespace Zelvo
