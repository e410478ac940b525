/*
 * Maps a "TYPE" string to the function that makes that kind of post effect. Kinds register first;
 * createPostEffect then reads the node's type and hands the node and both renderers to the maker
 * found.
 */
#include "render3d/PostEffectFactory.h"

#include <map>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

// Built on first use, so registration from static initialisers works in whatever order they run;
// never deleted, so it outlives static destruction.
std::map<std::wstring, PostEffectMaker>& postEffectMakers() {
  static auto* makers = new std::map<std::wstring, PostEffectMaker>;
  return *makers;
}

}  // namespace

void registerPostEffectKind(const std::wstring& type, PostEffectMaker maker) {
  postEffectMakers()[type] = maker;
}

PostEffect* createPostEffect(const XMLNode& node, PostEffectRenderer& renderer,
                             DeferredRenderer& deferred) {
  std::wstring type;
  readAttribute(node, L"TYPE", type);
  // Uses find because operator[] would insert a null maker for an unknown type.
  const auto found = postEffectMakers().find(type);
  if (found == postEffectMakers().end()) {
    std::wstring name;
    readAttribute(node, L"NAME", name);
    globalLog().write(LogLevel::Important, LogType::Error,
                      L"POSTEFFECT \"" + name + L"\": unknown TYPE \"" + type + L"\", skipped\n");
    return nullptr;
  }
  return found->second(node, renderer, deferred);
}

}  // namespace Zelvo
