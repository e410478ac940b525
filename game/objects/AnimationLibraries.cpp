/*
 * Reads each library file named in a level into the shared animation manager, skipping entries
 * that fail.
 */
#include "game/objects/AnimationLibraries.h"

#include <string>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/Texture2DAnimationManager.h>

namespace TimeManagement {

void loadAnimationLibraries(const Zelvo::XMLNode& root) {
  for (const Zelvo::XMLNode& entry : Zelvo::childrenNamed(root, L"ANIMATIONEN")) {
    std::wstring path;
    Zelvo::XMLNode library;
    // The path must be read before the load uses it; each entry gets a fresh node.
    if (Zelvo::readAttribute(entry, L"FILE", path) && library.load(path, 0)) {
      Zelvo::Texture2DAnimationManager::getInstance()->load(library);
    }
  }
}

}  // namespace TimeManagement
