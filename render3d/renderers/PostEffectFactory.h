#pragma once
// The kinds of post effect by "TYPE": "DOF_COMBINE", "COMBINATION", "MASK",
// "MOTION_BLUR", "WEATHER", "GODRAYS" (exact, case-sensitive), and the
// general kind for any other "TYPE" or none. Further kinds (the tests' own)
// register their maker; a later maker of a type replaces the earlier one.
// The render manager makes the "POSTEFFECT" nodes of the render-pass file
// through createPostEffect.

#include <string>

namespace Zelvo {

class DeferredRenderer;
class PostEffect;
class PostEffectRenderer;
class XMLNode;

using PostEffectMaker = PostEffect* (*)(const XMLNode* node, PostEffectRenderer* renderer,
                                        DeferredRenderer* deferred);

void registerPostEffectKind(const std::wstring& type, PostEffectMaker maker);

// A new post effect with one reference, from the "POSTEFFECT" node, the
// renderer whose images it draws on and the deferred renderer of the
// G-buffer. A "TYPE" no kind answers to makes a general post effect, with
// a warning in the log; no node, a general post effect of the defaults.
PostEffect* createPostEffect(const XMLNode* node, PostEffectRenderer* renderer,
                             DeferredRenderer* deferred);

}  // namespace Zelvo
