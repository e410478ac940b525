/*
 * Fills three lists, one for each texture class, from definitions or through add, and searches
 * them by name. Loading looks each name up first, makes the texture under a temporary owning
 * handle and passes it to add, which takes the list's own reference. The lists hold raw pointers
 * whose references are given back by releaseAll, which the destructor also calls. Lookups hand out
 * those pointers without a further reference.
 */
#include "graphics/TextureManager.h"

#include <core/LogLine.h>
#include <core/LogScope.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture3D.h>
#include <graphics/TextureCube.h>

namespace Zelvo {
namespace {

ModuleLogger& log() {
  return moduleLog(LogModule::TextureManager);
}

void logMiss(const wchar_t* kind, const std::wstring& name) {
  if (!TextureManager::quietLookups) {
    logLine(log(), LogLevel::Important, LogType::Error,
            {L" ", kind, L" \"", name, L"\" nicht gefunden"});
  }
}

// A linear search in the order of adding, so of several textures with one name the earliest is
// found.
template <class Texture>
Texture* findIn(const std::vector<Texture*>& list, const std::wstring& name) {
  for (Texture* texture : list) {
    if (texture->getName() == name) {
      return texture;
    }
  }
  return nullptr;
}

// A definition without "NAME" yields an empty string, which is then looked up like any other name.
std::wstring nameOf(const XMLNode& definition) {
  const XMLAttribute* name = definition.getAttribute(L"NAME");
  return name ? name->getValue() : std::wstring();
}

}  // namespace

bool TextureManager::quietLookups = false;

TextureManager::~TextureManager() {
  releaseAll();
}

// The flag is static and shared by all managers, so its earlier value is put back at the end
// instead of false; a load started inside another then does not switch the messages on again for
// the outer one.
void TextureManager::load(const XMLNode& node, const TextureSizeLimits& limits) {
  const bool wasQuiet = quietLookups;
  quietLookups = true;
  LogScope scope(log(), L"Zelvo::TextureManager::load Start!", LogLevel::Normal);
  for (const XMLNode& definition : childrenNamed(node, L"TEXTUR2D")) {
    load2D(definition, limits);
  }
  loadOther(node, L"TEXTUR3D", textures3D_);
  loadOther(node, L"TEXTURCUBE", texturesCube_);
  scope.leave();
  logLine(log(), LogLevel::Normal, LogType::Information, {L"Zelvo::TextureManager::load End!"});
  quietLookups = wasQuiet;
}

void TextureManager::load2D(const XMLNode& definition, const TextureSizeLimits& limits) {
  Texture2D* existing = nullptr;
  if (findTexture2D(nameOf(definition), existing)) {
    return;  // the first definition of a name wins, parts included
  }
  // Parts are cut out of the parent while loading, so a definition with a "TEX_PART" child is
  // decoded at once even in a manager set to OnFirstUse.
  const bool onFirstUse =
      decoding_ == TextureDecoding::OnFirstUse && !definition.getChild(L"TEX_PART");
  // The handle owns the reference from new. On success add takes a second one for the list and the
  // handle drops its own at the end of the scope; on failure that drop gives up the texture.
  const auto texture = Retained<Texture2D>::adopt(new Texture2D(context_));
  if (onFirstUse ? texture->createFromNodeOnFirstUse(definition, limits)
                 : texture->createFromNode(definition, limits)) {
    add(texture.get(), false);
    // The parent is listed before its parts, so a part that bears the parent's name is skipped as
    // already present.
    loadParts(definition, *texture);
  }
}

void TextureManager::loadParts(const XMLNode& definition, Texture2D& parent) {
  for (const XMLNode& partNode : childrenNamed(definition, L"TEX_PART")) {
    Texture2D* existing = nullptr;
    if (findTexture2D(nameOf(partNode), existing)) {
      continue;
    }
    const auto part = Retained<Texture2D>::adopt(new Texture2D(context_));
    if (part->createPartFromTexture(partNode, parent)) {
      add(part.get(), false);
    }
  }
}

// Searches only the list of its own class, so a cube texture may share its name with a 2D or
// volume texture. findIn is called directly and logs nothing on a miss.
template <class Texture>
void TextureManager::loadOther(const XMLNode& node, const wchar_t* key,
                               std::vector<Texture*>& list) {
  for (const XMLNode& definition : childrenNamed(node, key)) {
    if (findIn(list, nameOf(definition))) {
      continue;
    }
    const auto texture = Retained<Texture>::adopt(new Texture(context_));
    if (texture->createFromNode(definition)) {
      add(texture.get(), false);
    }
  }
}

// Does not look for duplicates; a name already listed simply gets a second entry behind the first.
// When the answer is false no reference has changed hands, so a caller that passed `adopt` still
// holds its own.
bool TextureManager::add(BaseTexture* texture, const bool& adopt) {
  if (!texture) {
    return false;
  }
  if (auto* plain = dynamic_cast<Texture2D*>(texture)) {
    textures2D_.push_back(plain);
  } else if (auto* volume = dynamic_cast<Texture3D*>(texture)) {
    textures3D_.push_back(volume);
  } else if (auto* cube = dynamic_cast<TextureCube*>(texture)) {
    texturesCube_.push_back(cube);
  } else {
    return false;
  }
  if (!adopt) {
    texture->retain();
  }
  return true;
}

// Uses findIn instead of the find methods so that a name missing from one list is not logged
// before the others are searched; at most one message results.
BaseTexture* TextureManager::getBaseTexture(const std::wstring& name) {
  if (BaseTexture* texture = findIn(textures2D_, name)) {
    return texture;
  }
  if (BaseTexture* texture = findIn(textures3D_, name)) {
    return texture;
  }
  if (BaseTexture* texture = findIn(texturesCube_, name)) {
    return texture;
  }
  logMiss(L"BaseTexture", name);
  return nullptr;
}

bool TextureManager::findTexture2D(const std::wstring& name, Texture2D*& out) {
  Texture2D* texture = findIn(textures2D_, name);
  if (!texture) {
    logMiss(L"2DTexture", name);
    return false;
  }
  out = texture;
  return true;
}

bool TextureManager::findTexture3D(const std::wstring& name, Texture3D*& out) {
  Texture3D* texture = findIn(textures3D_, name);
  if (!texture) {
    logMiss(L"3DTexture", name);
    return false;
  }
  out = texture;
  return true;
}

bool TextureManager::findTextureCube(const std::wstring& name, TextureCube*& out) {
  TextureCube* texture = findIn(texturesCube_, name);
  if (!texture) {
    logMiss(L"CubeTexture", name);
    return false;
  }
  out = texture;
  return true;
}

// findTexture2D leaves its output alone on a miss, so the null set here is what the caller gets.
Texture2D* TextureManager::getTexture2D(const std::wstring& name) {
  Texture2D* texture = nullptr;
  findTexture2D(name, texture);
  return texture;
}

TextureCube* TextureManager::getTextureCube(const std::wstring& name) {
  TextureCube* texture = nullptr;
  findTextureCube(name, texture);
  return texture;
}

// The qualified calls are needed because this member's name hides the free function. Only the
// lists' references are given up; a texture that is still referenced elsewhere lives on.
void TextureManager::releaseAll() {
  // Emptied first: a texture's destruction must not find itself listed.
  Zelvo::releaseAll(textures2D_);
  Zelvo::releaseAll(textures3D_);
  Zelvo::releaseAll(texturesCube_);
}

}  // namespace Zelvo
