/*
 * Turns a "POSTEFFECT" node into an object of the class its "TYPE" asks for. A table maps each
 * type word to a maker function; createPostEffect looks the word up and calls the maker, or logs a
 * warning and builds a plain PostEffect when the word is unknown. Groups hand createPostEffect on
 * to make their children, so groups can be nested and registered kinds work inside them too.
 */
#include "render3d/renderers/PostEffectFactory.h"

#include <map>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/renderers/PE_Combiniation.h>
#include <render3d/renderers/PE_DOFCombine.h>
#include <render3d/renderers/PE_Godrays.h>
#include <render3d/renderers/PE_Mask.h>
#include <render3d/renderers/PE_MotionBlur.h>
#include <render3d/renderers/PE_Weather.h>
#include <render3d/renderers/PostEffect.h>

namespace Zelvo {

namespace {

template <class Kind>
PostEffect* makePostEffectKind(const XMLNode* node, PostEffectRenderer* renderer,
                               DeferredRenderer* deferred) {
  return new Kind(node, renderer, deferred);
}

// A group whose children are made here, of any kind.
PostEffect* makeCombination(const XMLNode* node, PostEffectRenderer* renderer,
                            DeferredRenderer* deferred) {
  auto* group = new PE_Combiniation(node, renderer, deferred);
  if (node) {
    group->makeChildren(*node, &createPostEffect);
  }
  return group;
}

std::map<std::wstring, PostEffectMaker>& postEffectMakers() {
  // Built on the first call, so a kind can be registered even during static initialization, and
  // never deleted, so the table outlives other static objects at shutdown.
  static auto* makers = new std::map<std::wstring, PostEffectMaker>{
      {L"", &makePostEffectKind<PostEffect>},
      {L"DOF_COMBINE", &makePostEffectKind<PE_DOFCombine>},
      {L"COMBINATION", &makeCombination},
      {L"MASK", &makePostEffectKind<PE_Mask>},
      {L"MOTION_BLUR", &makePostEffectKind<PE_MotionBlur>},
      {L"WEATHER", &makePostEffectKind<PE_Weather>},
      {L"GODRAYS", &makePostEffectKind<PE_Godrays>},
  };
  return *makers;
}

}  // namespace

// A maker given for a type already in the table replaces the old one, built-in kinds included.
// Effects created earlier are not affected.
void registerPostEffectKind(const std::wstring& type, PostEffectMaker maker) {
  postEffectMakers()[type] = maker;
}

PostEffect* createPostEffect(const XMLNode* node, PostEffectRenderer* renderer,
                             DeferredRenderer* deferred) {
  std::wstring type;
  if (node) {
    readAttribute(*node, L"TYPE", type);
  }
  const auto found = postEffectMakers().find(type);
  if (found != postEffectMakers().end()) {
    return found->second(node, renderer, deferred);
  }
  std::wstring name;
  readAttribute(*node, L"NAME", name);
  logLine(
      globalLog(), LogLevel::Important, LogType::Warning,
      {L"POSTEFFECT \"", name, L"\": unknown TYPE \"", type, L"\", made a general post effect"});
  return makePostEffectKind<PostEffect>(node, renderer, deferred);
}

}  // namespace Zelvo
