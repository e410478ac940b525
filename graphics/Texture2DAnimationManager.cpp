/*
 * Holds the named prototype animations and fills them from library nodes. Loading takes textures
 * first and animations second, because an animation is handed its texture sources when it is
 * constructed. Lookups by name go through the same list that loading appends to, so a name added
 * earlier in a file already counts for the elements after it.
 */
#include "graphics/Texture2DAnimationManager.h"

#include <core/FindByName.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimation360.h>

namespace Zelvo {
Texture2DAnimationManager* Texture2DAnimationManager::getInstance() {
  static Texture2DAnimationManager instance;
  return &instance;
}

// The library's textures live on the device: making them with the device
// interface's context first makes it outlive the library at program exit.
Texture2DAnimationManager::Texture2DAnimationManager()
    : textures(D3DInterface::getInstance()->getTextureContext()) {}

Texture2DAnimationManager::~Texture2DAnimationManager() {
  releaseAll(animations_);
}

void Texture2DAnimationManager::load(const XMLNode& node) {
  if (const XMLNode* definitions = node.getChild(L"TEXTURES")) {
    textures.load(*definitions, kNoTextureSizeLimits);
  }
  if (const XMLNode* files = node.getChild(L"TEXTURE_FILES")) {
    for (unsigned int i = 0; i < files->countProperties(); ++i) {
      XMLNode file;
      // Each property value is the path of a definition file; one that fails to load is passed
      // over and the rest still load.
      if (file.load(files->getProperty(i)->getValue(), 0)) {
        textures.load(file, kNoTextureSizeLimits);
      }
    }
  }
  for (const XMLNode& element : childrenNamed(node, L"ANIMATION_2D")) {
    const XMLAttribute* name = element.getAttribute(L"NAME");
    // An element without a NAME is never compared with the list, so it is added on every load.
    if (name && getAnimation(name->getValue())) {
      continue;  // the first of a name stays
    }
    // The list takes over the reference that createAnimation returns, and the destructor gives it
    // up.
    animations_.push_back(createAnimation(element));
  }
}

Texture2DAnimation* Texture2DAnimationManager::createAnimation(const XMLNode& node) {
  const XMLAttribute* type = node.getAttribute(L"TYPE");
  if (type && type->getValue() == L"360") {
    return new Texture2DAnimation360(node, getTextureSources());
  }
  return new Texture2DAnimation(node, getTextureSources());
}

AnimationTextureSources Texture2DAnimationManager::getTextureSources() {
  return AnimationTextureSources{textures, *D3DInterface::getInstance()->getTextureManager()};
}

Texture2DAnimation* Texture2DAnimationManager::getAnimation(const std::wstring& name) const {
  return findByName(animations_, name);
}

}  // namespace Zelvo
