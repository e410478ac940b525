// Copies at map places of a terrain that a weight tree accepts ("PARAMETER"
// child of a placement node):
//   <PARAMETER ANZAHL="40" HEIGHTMAP="Tal" ROTATE_XZ="1" MIN_Y="0" SCALE_SYMETRIC="1">
//     <PARAMETER TYPE="HEIGHT" ...>  (the weight tree, the first such child)
//     <MINSCALE/> <MAXSCALE/> <MINROT/> <MAXROT/>
//   </PARAMETER>
// A place (u, v) is drawn again until the tree's weight there is at least
// 0.5. Without a terrain the copies stand at (u, 0, v).

#include <cfloat>
#include <memory>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/placement/PlacementNodeReading.h>
#include <terrain/placement/PlacementRandom.h>
#include <terrain/placement/PlacementSources.h>
#include <terrain/placement/PlacementTerrain.h>

namespace Zelvo {

namespace {

constexpr float kAcceptedWeight = 0.5f;
// Rejected draws in a row after which the generator gives up.
constexpr unsigned int kPatience = 100000;

struct ParameterSettings {
  unsigned int count = 0;
  bool symmetricScale = true;
  D3DXVECTOR3 minScale{1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 maxScale{1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 minRot{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 maxRot{0.0f, 0.0f, 0.0f};
  bool rotateXZ = false;
  HeightMap* terrain = nullptr;
  float minY = -FLT_MAX;
};

ParameterSettings readParameterSettings(const PlacementSources& sources, const XMLNode& node) {
  ParameterSettings settings;
  settings.count = readCount(node, L"PARAMETER");
  readAttribute(node, L"SCALE_SYMETRIC", settings.symmetricScale);
  readChildAxes(node, L"MINSCALE", axesOf(settings.minScale), IfMissing::Keep);
  readChildAxes(node, L"MAXSCALE", axesOf(settings.maxScale), IfMissing::Keep);
  readChildYawPitchRoll(node, L"MINROT", settings.minRot);
  readChildYawPitchRoll(node, L"MAXROT", settings.maxRot);
  readAttribute(node, L"ROTATE_XZ", settings.rotateXZ);
  settings.terrain = readHeightMap(sources.getTerrain().terrains, node);
  readAttribute(node, L"MIN_Y", settings.minY);
  return settings;
}

// Draws places until the weight accepts one; false once kPatience
// draws in a row were rejected.
bool drawAcceptedPlace(const Parameter& weight, D3DXVECTOR2& place) {
  for (unsigned int failures = 0; failures < kPatience; ++failures) {
    const float u = static_cast<float>(1.0 - placementDraw());
    const float v = static_cast<float>(1.0 - placementDraw());
    const float pos[2] = {u, v};
    if (weight.getValue(pos) >= kAcceptedWeight) {
      place = D3DXVECTOR2(u, v);
      return true;
    }
  }
  return false;
}

D3DXQUATERNION parameterRotation(const ParameterSettings& settings, const D3DXVECTOR3& p) {
  const float yaw = angleDraw(settings.minRot.x, settings.maxRot.x);
  const bool tilted = settings.terrain && settings.rotateXZ;
  const D3DXQUATERNION base =
      tilted ? terrainTilt(*settings.terrain, p) : D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
  return turnDraw(base, yaw, !tilted, settings.minRot, settings.maxRot);
}

}  // namespace

std::vector<SceneObjekt*> placeByParameter(const PlacementSources& sources, const XMLNode& node) {
  std::vector<SceneObjekt*> placed;
  const XMLNode* child = node.getChild(L"PARAMETER");
  const std::unique_ptr<Parameter> weight =
      child ? Parameter::create(*child, sources.getTerrain().parameters()) : nullptr;
  if (!weight) {
    return placed;
  }
  const ParameterSettings settings = readParameterSettings(sources, node);
  for (unsigned int i = 0; i < settings.count; ++i) {
    D3DXVECTOR2 place;
    if (!drawAcceptedPlace(*weight, place)) {
      logLine(globalLog(), LogLevel::Important, LogType::Warning,
              {L"OBJEKT_ANORDNUNG PARAMETER: the weight rejected ", std::to_wstring(kPatience),
               L" places in a row; stopped after ", std::to_wstring(i), L" of ",
               std::to_wstring(settings.count), L" copies"});
      break;
    }
    const std::size_t source = sources.pick();
    SceneObjekt* copy = sources.copy(source);
    if (!copy) {
      break;
    }
    D3DXVECTOR3 p(place.x, 0.0f, place.y);
    if (settings.terrain) {
      settings.terrain->getPositionAtMap(&p, place);
    }
    p.y = heightLimit(p.y, settings.minY);
    copy->setPosition(p, false);
    copy->setScale(scaleDraw(settings.minScale, settings.maxScale, settings.symmetricScale));
    copy->setRotation(parameterRotation(settings, p), false);
    sources.enter(source, copy, placed);
  }
  return placed;
}

}  // namespace Zelvo
