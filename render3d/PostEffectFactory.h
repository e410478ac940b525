#pragma once
// The kinds of post effect by "TYPE": each kind registers its maker once at
// start-up; the render manager makes the "POSTEFFECT" nodes of the
// render-pass file through createPostEffect.

#include <string>

namespace Zelvo {

class DeferredRenderer;
class PostEffect;
class PostEffectRenderer;
class XMLNode;

using PostEffectMaker = PostEffect* (*)(const XMLNode& node, PostEffectRenderer& renderer,
                                        DeferredRenderer& deferred);

// A later maker of the same type replaces the earlier one.
void registerPostEffectKind(const std::wstring& type, PostEffectMaker maker);

// A new post effect with one reference; null, with a log line, for a type
// nobody registered.
PostEffect* createPostEffect(const XMLNode& node, PostEffectRenderer& renderer,
                             DeferredRenderer& deferred);

}  // namespace Zelvo
