#include "scene/objects/CoordsObjekt.h"

#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>

namespace Zelvo {

namespace {

const wchar_t* const kCoordsPartKeys[CoordsObjekt::kPartCount] = {
    L"WORLD_X", L"WORLD_Y", L"WORLD_Z", L"LOKAL_X", L"LOKAL_Y",
    L"LOKAL_Z", L"MOVE",    L"SCALE",   L"ROTATE",  L"VELOCITY"};

using Part = CoordsObjekt::Part;

// The order in which alpha reaches the parts, and everything else.
constexpr std::array<Part, CoordsObjekt::kPartCount> kCoordsAlphaOrder = {
    CoordsObjekt::kWorldX,   CoordsObjekt::kWorldY, CoordsObjekt::kWorldZ, CoordsObjekt::kLocalX,
    CoordsObjekt::kLocalY,   CoordsObjekt::kLocalZ, CoordsObjekt::kMove,   CoordsObjekt::kRotate,
    CoordsObjekt::kVelocity, CoordsObjekt::kScale};
constexpr std::array<Part, CoordsObjekt::kPartCount> kCoordsForwardOrder = {
    CoordsObjekt::kWorldX, CoordsObjekt::kWorldY,  CoordsObjekt::kWorldZ, CoordsObjekt::kLocalX,
    CoordsObjekt::kLocalY, CoordsObjekt::kLocalZ,  CoordsObjekt::kMove,   CoordsObjekt::kRotate,
    CoordsObjekt::kScale,  CoordsObjekt::kVelocity};
constexpr Part kCoordsLocalAxes[] = {CoordsObjekt::kLocalX, CoordsObjekt::kLocalY,
                                     CoordsObjekt::kLocalZ};
constexpr Part kCoordsWorldAxes[] = {CoordsObjekt::kWorldX, CoordsObjekt::kWorldY,
                                     CoordsObjekt::kWorldZ};

bool coordsDrawsInPass(std::int32_t passType) {
  const auto pass = static_cast<RenderPassTechnique>(passType);
  return pass == RenderPassTechnique::T_SHADOW || pass == RenderPassTechnique::T_NORMAL ||
         pass == RenderPassTechnique::T_DEFERRED_3RT;
}

}  // namespace

CoordsObjekt::CoordsObjekt(const XMLNode& node, const ObjektContext& context,
                           const PartMaker& makePart)
    : SceneObjekt(node, context) {
  const XMLNode* data = node.getChild(L"COORDS_DATA");
  if (!data || !makePart) {
    return;
  }
  for (int part = 0; part < kPartCount; ++part) {
    if (const XMLNode* partNode = data->getChild(kCoordsPartKeys[part])) {
      parts_[part] = Retained<SceneObjekt>::adopt(makePart(*partNode));
    }
  }
}

CoordsObjekt::CoordsObjekt(const CoordsObjekt& source) : SceneObjekt(source) {
  for (int part = 0; part < kPartCount; ++part) {
    if (source.parts_[part]) {
      parts_[part] = Retained<SceneObjekt>::adopt(source.parts_[part]->clone());
    }
  }
}

template <class Visit>
void CoordsObjekt::forEachPart(const std::array<Part, kPartCount>& order, Visit visit) const {
  for (Part part : order) {
    if (SceneObjekt* object = parts_[part].get()) {
      visit(*object);
    }
  }
}

void CoordsObjekt::render(Camera* camera) {
  if (!coordsDrawsInPass(m_passType)) {
    return;
  }
  IDirect3DDevice9* device = m_context.device ? m_context.device->getDevice() : nullptr;
  if (device) {
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
  }
  for (const auto* axes : {kCoordsLocalAxes, kCoordsWorldAxes}) {
    for (int i = 0; i < 3; ++i) {
      if (SceneObjekt* axis = parts_[axes[i]].get()) {
        axis->render(camera);
      }
    }
  }
  if (device) {
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
  }
}

void CoordsObjekt::computeBoundingBox() {
  m_boundingBox = AABB(m_position, m_position);
  for (int part = kWorldX; part <= kLocalZ; ++part) {
    if (SceneObjekt* axis = parts_[part].get()) {
      m_boundingBox.merge(*axis->getBoundingBox(nullptr));
    }
  }
}

void CoordsObjekt::computeBoundingSphere() {
  m_boundingSphere = BoundingSphere(m_position, 0.0f);
  for (int part = kWorldX; part <= kLocalZ; ++part) {
    if (SceneObjekt* axis = parts_[part].get()) {
      m_boundingSphere.merge(axis->getBoundingSphere());
    }
  }
}

bool CoordsObjekt::setPosition(const D3DXVECTOR3& position, const bool& propagate) {
  forEachPart(kCoordsForwardOrder, [&](SceneObjekt& part) { part.setPosition(position, true); });
  return SceneObjekt::setPosition(position, propagate);
}

void CoordsObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) {
  forEachPart(kCoordsForwardOrder,
              [&](SceneObjekt& part) { part.updateCameraDistance(camera, eyeOverride); });
}

void CoordsObjekt::setAlpha(const float& alpha) {
  forEachPart(kCoordsAlphaOrder, [&](SceneObjekt& part) { part.setAlpha(alpha); });
}

void CoordsObjekt::setRenderPassTechnique(RenderPassTechnique technique, MyQuality shadowQuality) {
  SceneObjekt::setRenderPassTechnique(technique, shadowQuality);
  forEachPart(kCoordsForwardOrder,
              [&](SceneObjekt& part) { part.setRenderPassTechnique(technique, shadowQuality); });
  m_passType = static_cast<std::int32_t>(technique);
}

}  // namespace Zelvo
