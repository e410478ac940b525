#pragma once
// Makes the render pass a "RENDERPASS" node of the render-pass file asks
// for by its "TYPE" (exact case): "SHADOW", "SHADOW_MAP", "WATER",
// "REFLECTION", "DEPTH_LINEAR", "CUBE_MAP", "TO_TEXTURE"; a missing or
// other type makes a plain pass, and an unknown type says so in the log.

namespace Zelvo {

class RenderPass;
class XMLNode;
struct RenderContext;

// A new pass with one reference, owned by the caller, that keeps `context`.
RenderPass* createRenderPass(const XMLNode* node, const RenderContext& context);

}  // namespace Zelvo
