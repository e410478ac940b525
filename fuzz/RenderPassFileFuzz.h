#pragma once
// What the fuzz target of the render-pass file does with one input; the
// unit tests run the kept inputs through the same function.
//
// The input is read as the render-pass file into a render manager of its
// own on a null-backend device, twice (passes of a name already loaded are
// replaced, lists and mappings read again). Every pass and post effect the
// file names is looked up, the post-effect parameters listed and their
// global names read and set, the qualities and the skip level changed, and
// the manager destroyed with everything it made.

#include <cstddef>
#include <cstdint>
#include <string>

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <render3d/manager/RenderManager.h>

namespace fuzz {

inline void renderPassFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::RenderManager manager;
  manager.load(root);
  manager.load(root);
  for (const std::wstring& name : namesOf(root, L"RENDERPASS", 16)) {
    manager.getRenderPass(name);
  }
  for (const std::wstring& name : namesOf(root, L"POSTEFFECT", 16)) {
    manager.findPostEffect(name);
  }
  for (const Zelvo::PostEffectParam& param : manager.getPostEffectParamList()) {
    float value = 0.0f;
    manager.getPostEffectFloat(param.name, value);
    manager.setPostEffectFloat(param.name, &value);
    D3DXVECTOR4 vector;
    manager.getPostEffectVector(param.name, vector);
  }
  manager.setShadowQuality(Zelvo::MyQuality::HIGH);
  manager.setWaterQuality(Zelvo::MyQuality::OFF);
  manager.setSkipPostEffects(2);
}

}  // namespace fuzz
