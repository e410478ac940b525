#include "scene/objects/IceObjekt.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>

namespace Zelvo {

IceObjekt::IceObjekt(const XMLNode& node, const ObjektContext& context)
    : WaterObjekt(node, context) {
  const XMLNode* iceData = node.getChild(L"ICE_DATA");
  if (!iceData) {
    return;
  }
  readAttribute(*iceData, L"MAX_REFRACT_DEPTH", m_water.maxRefractDepth);
  readNumbers(*iceData, L"LERPS", m_blendFactors, IfMissing::Keep);
  std::wstring name;
  if (readAttribute(*iceData, L"SURFACE_TEXTURE", name)) {
    m_surfaceTexture = getContext().textures.getTexture2D(name);
  }
}

void IceObjekt::render(Camera* camera) {
  if (ID3DXEffect* effect = drawingEffect(camera)) {
    effect->SetTexture("g_Textur",
                       m_surfaceTexture ? m_surfaceTexture->getD3DBaseTexture() : nullptr);
    effect->SetValue("g_colorlerp", m_blendFactors, sizeof(m_blendFactors));
  }
  WaterObjekt::render(camera);
}

}  // namespace Zelvo
