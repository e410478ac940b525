// The water object's node values, its planes, its clock and its choice of
// permutation; the drawing is in WaterObjektRender.cpp.

#include "scene/objects/WaterObjekt.h"

#include <cmath>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/PerfTimer.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/EffectBundle.h>

namespace Zelvo {

namespace {

// D3DXPlaneFromPoints returns a unit normal for three points that span a plane, and a zero or NaN
// one for points that do not. A length of 0.5 lies well between 1 and 0, so rounding cannot tip
// the result.
bool isUsablePlane(const D3DXPLANE& plane) {
  const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
  return std::isfinite(length) && std::isfinite(plane.d) && length > 0.5f;
}

}  // namespace

WaterObjekt::WaterObjekt(const XMLNode& node, const ObjektContext& context)
    : MeshObjekt(node, context) {
  if (const XMLNode* waterData = node.getChild(L"WATER_DATA")) {
    readWaterData(*waterData);
  }
  // Comes after the water data, because the height of the planes depends on the wave heights read
  // there.
  followTransform();
}

// The planes are not copied but computed again, and the copy connects its own handler, so that
// moving the copy updates the copy's planes.
WaterObjekt::WaterObjekt(const WaterObjekt& other)
    : WaterSurface(other), MeshObjekt(other), water_(other.water_), m_time(other.m_time) {
  followTransform();
}

// Each colour has a hex and a float form. The float form is read second and wins when both are
// given.
void WaterObjekt::readWaterData(const XMLNode& waterData) {
  readHexColor(waterData, L"WATER_COLOR", water_.waterColor);
  readAttribute(waterData, L"FRESNEL_FAKTOR", water_.fresnelFactor);
  readNumbers(waterData, L"WATER_COLOR_FLOAT", water_.waterColor, IfMissing::Keep);
  readHexColor(waterData, L"FOG_COLOR", water_.fogColor);
  readNumbers(waterData, L"FOG_COLOR_FLOAT", water_.fogColor, IfMissing::Keep);
  readAttribute(waterData, L"MAX_REFRACT_DEPTH", water_.maxRefractDepth);
  readNumbers(waterData, L"WATER_SPEED", water_.waterSpeed, IfMissing::Keep);
  readNumbers(waterData, L"WATER_TILING", water_.waterTiling, IfMissing::Keep);
  readNumbers(waterData, L"WAVE_TILING", water_.waveTiling, IfMissing::Keep);
  readNumbers(waterData, L"WAVE_HEIGHT", water_.waveHeight, IfMissing::Keep);
}

void WaterObjekt::followTransform() {
  transformChanged.connect(this, &WaterObjekt::updateWaterPlane);
  // The signal reports only later changes, so the first planes are computed by a direct call.
  updateWaterPlane(*this);
}

void WaterObjekt::updateWaterPlane(BaseObjekt& /*object*/) {
  const float* wave = water_.waveHeight;
  // The higher of the two waves plus a small margin: heights of 0.2 and 0.5 give a lift of 0.51.
  const float lift = (wave[1] > wave[0] ? wave[1] : wave[0]) + 0.01f;
  // The origin, +Z and +X, in this order, make a plane facing +Y; swapping the last two turns it
  // round. With an identity matrix and a lift of 0.51 the planes are (0, 1, 0, -0.51) and (0, -1,
  // 0, 0.51).
  const D3DXVECTOR3 model[3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
  D3DXVECTOR3 world[3];
  D3DXVec3TransformCoordArray(world, sizeof(D3DXVECTOR3), model, sizeof(D3DXVECTOR3),
                              &getWorldMatrix(), 3);
  const D3DXVECTOR3 modelUp(0.0f, 1.0f, 0.0f);
  D3DXVECTOR3 up;
  // Transformed as a direction, so the translation has no effect. Normalising then takes the scale
  // out, which makes the lift a distance in world units.
  D3DXVec3TransformNormal(&up, &modelUp, &getWorldMatrix());
  D3DXVec3Normalize(&up, &up);
  for (D3DXVECTOR3& point : world) {
    point += up * lift;
  }
  D3DXPLANE plane;
  D3DXPLANE reversed;
  D3DXPlaneFromPoints(&plane, &world[0], &world[1], &world[2]);
  D3DXPlaneFromPoints(&reversed, &world[0], &world[2], &world[1]);
  // Both planes are checked before either is stored, so the two members always describe the same
  // surface.
  if (isUsablePlane(plane) && isUsablePlane(reversed)) {
    m_waterPlane = plane;
    m_reversedWaterPlane = reversed;
    return;
  }
  // A transform that flattens the surface to a line or a point (a scale
  // of 0) spans no plane: the water lies level at its lifted position.
  logLine(globalLog(), LogLevel::Essential, LogType::Warning,
          {L"WaterObjekt ", getName(),
           L" spans no water plane (a scale of 0?); its water lies level instead"});
  const D3DXVECTOR3 level(getWorldPosition().x, getWorldPosition().y + lift, getWorldPosition().z);
  const D3DXVECTOR3 upward(0.0f, 1.0f, 0.0f);
  const D3DXVECTOR3 downward(0.0f, -1.0f, 0.0f);
  D3DXPlaneFromPointNormal(&m_waterPlane, &level, &upward);
  D3DXPlaneFromPointNormal(&m_reversedWaterPlane, &level, &downward);
}

void WaterObjekt::update(Camera* camera) {
  MeshObjekt::update(camera);
  m_time += getContext().clock.getDeltaTime();
}

// Everything but LOW gets the high variant, so the caller must sort out the off quality first, as
// setRenderPassTechnique does.
const wchar_t* WaterObjekt::waterPermutation(MyQuality quality) const {
  return quality == MyQuality::LOW ? L"RenderWater" : L"RenderWaterHIGH";
}

void WaterObjekt::setRenderPassTechnique(RenderPassTechnique technique, MyQuality quality) {
  const bool own =
      technique == RenderPassTechnique::T_DIFFUSE &&
      (quality == MyQuality::LOW || quality == MyQuality::MED || quality == MyQuality::HIGH);
  if (own) {
    if (getEffectBundle()) {
      getEffectBundle()->selectPermutation(waterPermutation(quality));
    }
  } else {
    MeshObjekt::setRenderPassTechnique(technique, quality);
  }
  // Either branch may have changed the bundle's current permutation, so the effect is fetched
  // again afterwards. Without a bundle the effect stays, but the pass type is still recorded.
  if (getEffectBundle()) {
    setEffect(getEffectBundle()->getCurrentEffect());
  }
  setPassType(static_cast<std::int32_t>(technique));
}

}  // namespace Zelvo
