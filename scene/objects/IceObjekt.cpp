/*
 * Extends a water object with a surface texture and blend factors, which the constructor reads
 * after the water's own values and render puts into the effect before WaterObjekt draws.
 */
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
  // WaterObjekt's constructor has already run, so a value given here wins over the water's.
  readAttribute(*iceData, L"MAX_REFRACT_DEPTH", water_.maxRefractDepth);
  readNumbers(*iceData, L"LERPS", blendFactors_, IfMissing::Keep);
  std::wstring name;
  if (readAttribute(*iceData, L"SURFACE_TEXTURE", name)) {
    surfaceTexture_ = getContext().textures.getTexture2D(name);
  }
}

void IceObjekt::render(Camera* camera) {
  if (ID3DXEffect* effect = drawingEffect(camera)) {
    // Effect parameters keep their value between draws, so null is set explicitly rather than
    // leaving an earlier texture in place.
    effect->SetTexture("g_Textur",
                       surfaceTexture_ ? surfaceTexture_->getD3DBaseTexture() : nullptr);
    effect->SetValue("g_colorlerp", blendFactors_, sizeof(blendFactors_));
  }
  WaterObjekt::render(camera);
}

}  // namespace Zelvo
