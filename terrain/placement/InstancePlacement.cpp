/*
 * Makes one copy of a source object for each "INSTANZ" child and gives it the position, scale and
 * rotation listed there. placeInstances reads the settings shared by the node once, then takes
 * each child through choosing a source, copying, placing, scaling, turning and entering. The
 * position is settled before the rotation because the terrain's tilt is taken at that point.
 * Position and scale values the child leaves out start from the copy's own.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <core/Angles.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/placement/PlacementNodeReading.h>
#include <terrain/placement/PlacementSources.h>
#include <terrain/placement/PlacementTerrain.h>

namespace Zelvo {

namespace {

// The settings of an "INSTANZEN" node that hold for all its copies.
struct InstanceSettings {
  HeightMap* terrain = nullptr;
  bool rotateXZ = false;
  // The lowest finite float, so without "MIN_Y" no finite height lies below the limit.
  float minY = -FLT_MAX;
};

// The source an "INSTANZ" asks for: the picked one (one draw), or its
// "OBJEKT_OVERRIDE", limited to the table.
std::size_t instanceSource(const PlacementSources& sources, const XMLNode& instance) {
  // The draw happens even when an override replaces it, so an override does not shift the draws of
  // later instances. Signed arithmetic lets the clamp handle negative input: with 3 sources, -1
  // becomes 0 and 7 becomes 2. The table must not be empty, or the upper bound would fall below
  // the lower one.
  long long index = static_cast<long long>(sources.pick());
  int given = 0;
  if (readAttribute(instance, L"OBJEKT_OVERRIDE", given)) {
    index = given;
  }
  return static_cast<std::size_t>(
      std::clamp(index, 0LL, static_cast<long long>(sources.size()) - 1));
}

D3DXVECTOR3 instancePosition(const InstanceSettings& settings, const XMLNode& instance,
                             const SceneObjekt& copy) {
  D3DXVECTOR3 p = copy.getPosition();
  readChildAxes(instance, L"POSITION", axesOf(p), IfMissing::Keep);
  if (settings.terrain) {
    D3DXVECTOR2 map(0.0f, 0.0f);
    // A map position counts only with a terrain; without one, "POSITION_PARAM" is not read at all.
    if (readChildAxes(instance, L"POSITION_PARAM", axesOf(map), IfMissing::Keep)) {
      settings.terrain->getPositionAtMap(&p, map);
    } else {
      // Here y is a height above the ground: 3 over terrain at 12 gives 15.
      p.y += settings.terrain->getHeightAtWorld(p);
    }
  }
  p.y = heightLimit(p.y, settings.minY);
  return p;
}

// The copy's scale with the given components of "SCALE" multiplying or
// replacing its own.
D3DXVECTOR3 instanceScale(const XMLNode& instance, const SceneObjekt& copy) {
  D3DXVECTOR3 s = copy.getScale();
  const XMLNode* scale = instance.getChild(L"SCALE");
  if (!scale) {
    return s;
  }
  // For an own scale of 2, a given 3 yields 6 when multiplying and 3 when replacing.
  bool multiply = false;
  readAttribute(instance, L"MULTIPLY_SCALES", multiply);
  const wchar_t* const keys[3] = {L"X", L"Y", L"Z"};
  float* components[3] = {&s.x, &s.y, &s.z};
  for (int i = 0; i < 3; ++i) {
    float given = 0.0f;
    if (readAttribute(*scale, keys[i], given)) {
      *components[i] = multiply ? *components[i] * given : given;
    }
  }
  return s;
}

// Later steps override earlier ones: yaw/pitch/roll, then the quaternion, then the terrain tilt,
// which is combined with the "ROTATION" angles alone. If none applies, the copy keeps the rotation
// it came with.
void instanceRotation(const InstanceSettings& settings, const XMLNode& instance,
                      const D3DXVECTOR3& p, SceneObjekt& copy) {
  D3DXVECTOR3 degrees(0.0f, 0.0f, 0.0f);
  if (readChildYawPitchRoll(instance, L"ROTATION", degrees)) {
    copy.setRotationYawPitchRoll(degrees, false);
  }
  if (const XMLNode* node = instance.getChild(L"ROTATION_QUAT")) {
    D3DXQUATERNION q(0.0f, 0.0f, 0.0f, 1.0f);
    readAxes(*node, axesOf(q), IfMissing::Keep);
    const float length = D3DXQuaternionLength(&q);
    // Normalizing divides by the length, so zero, infinite and NaN lengths are kept out; a NaN
    // already fails the first comparison.
    if (length > 0.0f && std::isfinite(length)) {
      D3DXQuaternionNormalize(&q, &q);
      copy.setRotation(q, false);
    } else {
      logLine(globalLog(), LogLevel::Important, LogType::Warning,
              {L"OBJEKT_ANORDNUNG: ", copy.getName(), L": a ROTATION_QUAT of length ",
               std::to_wstring(length), L" turns nothing"});
    }
  }
  if (settings.terrain && settings.rotateXZ) {
    D3DXQUATERNION ypr;
    D3DXQuaternionRotationYawPitchRoll(&ypr, static_cast<float>(degrees.x * kRadiansPerDegree),
                                       static_cast<float>(degrees.y * kRadiansPerDegree),
                                       static_cast<float>(degrees.z * kRadiansPerDegree));
    const D3DXQUATERNION tilt = terrainTilt(*settings.terrain, p);
    D3DXQUATERNION q;
    // The operand order matters: D3DXQuaternionMultiply applies its first operand first, here the
    // tilt.
    D3DXQuaternionMultiply(&q, &tilt, &ypr);
    copy.setRotation(q, false);
  }
}

}  // namespace

std::vector<SceneObjekt*> placeInstances(const PlacementSources& sources, const XMLNode& node) {
  InstanceSettings settings;
  settings.terrain = readHeightMap(sources.getTerrain().terrains, node);
  readAttribute(node, L"ROTATE_XZ", settings.rotateXZ);
  readAttribute(node, L"MIN_Y", settings.minY);

  std::vector<SceneObjekt*> placed;
  for (const XMLNode& instance : childrenNamed(node, L"INSTANZ")) {
    const std::size_t source = instanceSource(sources, instance);
    SceneObjekt* copy = sources.copy(source);
    if (!copy) {
      break;
    }
    const D3DXVECTOR3 p = instancePosition(settings, instance, *copy);
    copy->setPosition(p, false);
    copy->setScale(instanceScale(instance, *copy));
    instanceRotation(settings, instance, p, *copy);
    // Entered last, when the copy's transform is complete.
    sources.enter(source, copy, placed);
  }
  return placed;
}

}  // namespace Zelvo
