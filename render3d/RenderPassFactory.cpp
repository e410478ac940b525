/*
 * Turns the TYPE attribute of a render-pass node into an object of the matching RenderPass class,
 * built from the same node and manager. The words are compared exactly, and a type that matches
 * none ends in a plain RenderPass, so the caller never gets null.
 */
#include "render3d/RenderPassFactory.h"

#include <string>

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/RenderPassCubeMap.h>
#include <render3d/RenderPassDepthLinear.h>
#include <render3d/RenderPassPSSMShadowMap.h>
#include <render3d/RenderPassReflection.h>
#include <render3d/RenderPassShadow.h>
#include <render3d/RenderPassToTexture.h>
#include <render3d/RenderPassWater.h>

namespace Zelvo {

RenderPass* createRenderPass(const XMLNode* node, RenderManager* manager) {
  std::wstring type;
  // Without a node the type stays empty, which leads to a plain pass.
  if (node) {
    readAttribute(*node, L"TYPE", type);
  }
  if (type == L"SHADOW") {
    return new RenderPassShadow(node, manager);
  }
  if (type == L"SHADOW_MAP") {
    return new RenderPassPSSMShadowMap(node, manager);
  }
  if (type == L"WATER") {
    return new RenderPassWater(node, manager);
  }
  if (type == L"REFLECTION") {
    return new RenderPassReflection(node, manager);
  }
  if (type == L"DEPTH_LINEAR") {
    return new RenderPassDepthLinear(node, manager);
  }
  if (type == L"CUBE_MAP") {
    return new RenderPassCubeMap(node, manager);
  }
  if (type == L"TO_TEXTURE") {
    return new RenderPassToTexture(node, manager);
  }
  auto* pass = new RenderPass(node, manager);
  // An empty type is an ordinary plain pass and logs nothing. The pass is built before the warning
  // because its name is part of the text.
  if (!type.empty()) {
    globalLog().write(LogLevel::Important, LogType::Warning,
                      L"RenderPass \"" + pass->getName() + L"\": unknown TYPE \"" + type +
                          L"\", drawn as a plain pass\n");
  }
  return pass;
}

}  // namespace Zelvo
