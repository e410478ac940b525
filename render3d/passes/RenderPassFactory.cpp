/*
 * Maps the TYPE word of a node to the render pass class that implements it and returns a new
 * instance.
 */
#include "render3d/passes/RenderPassFactory.h"

#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/passes/RenderPassCubeMap.h>
#include <render3d/passes/RenderPassDepthLinear.h>
#include <render3d/passes/RenderPassPSSMShadowMap.h>
#include <render3d/passes/RenderPassReflection.h>
#include <render3d/passes/RenderPassShadow.h>
#include <render3d/passes/RenderPassToTexture.h>
#include <render3d/passes/RenderPassWater.h>

namespace Zelvo {

// A null node or a missing TYPE leaves the word empty and ends at the plain pass without a
// warning. The comparison is exact, so "shadow" is an unknown type. A new pass class needs its own
// branch here to be reachable from a node.
RenderPass* createRenderPass(const XMLNode* node, const RenderContext& context) {
  std::wstring type;
  if (node) {
    readAttribute(*node, L"TYPE", type);
  }
  if (type == L"SHADOW") {
    return new RenderPassShadow(node, context);
  }
  if (type == L"SHADOW_MAP") {
    return new RenderPassPSSMShadowMap(node, context);
  }
  if (type == L"WATER") {
    return new RenderPassWater(node, context);
  }
  if (type == L"REFLECTION") {
    return new RenderPassReflection(node, context);
  }
  if (type == L"DEPTH_LINEAR") {
    return new RenderPassDepthLinear(node, context);
  }
  if (type == L"CUBE_MAP") {
    return new RenderPassCubeMap(node, context);
  }
  if (type == L"TO_TEXTURE") {
    return new RenderPassToTexture(node, context);
  }
  // The pass is built before the warning because the log line takes its name from it; an unknown
  // type therefore still yields a working pass, not null.
  auto* pass = new RenderPass(node, context);
  if (!type.empty()) {
    logLine(globalLog(), LogLevel::Important, LogType::Warning,
            {L"RenderPass \"", pass->getName(), L"\": unknown TYPE \"", type,
             L"\", drawn as a plain pass"});
  }
  return pass;
}

}  // namespace Zelvo
