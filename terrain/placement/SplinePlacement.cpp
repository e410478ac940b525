// Copies along a registered spline ("SPLINE" child of a placement node):
//   <SPLINE SPLINE_NAME="strasse" HEIGHTMAP="Tal" ANZAHL="20" MIN_DIST="5"
//           MAX_DIST="50" START_POS="0" START_PARAM="0" USE_EXACT_DISTANCE="1"
//           PLACE_ON_HEIGHTMAP="1" ROTATE_Y="1" ROTATION_Y_OFFSET="0"
//           ROTATE_XZ="0" MIN_Y="0" SCALE_SYMETRIC="1">
//     <MIN_VERSCHIEBUNG DIR="0" NORM="0" BINORM="-3"/> <MAX_VERSCHIEBUNG BINORM="3"/>
//     <MINSCALE/> <MAXSCALE/> <MINROT/> <MAXROT/>
//     <CHANGE_SPLINE PARAM_S_X="1" PARAM_S_Y="1"/>
//   </SPLINE>
// The copies are spaced evenly: the spline's length over ANZAHL, at most
// MAX_DIST, at least MIN_DIST, measured along the spline or, with
// USE_EXACT_DISTANCE, as the straight distance between neighbours. Each is
// shifted by random offsets along the spline's direction, normal and
// binormal. The generator works on a copy of the spline.

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include <core/Angles.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <scene/objects/SceneObjekt.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/placement/PlacementNodeReading.h>
#include <terrain/placement/PlacementRandom.h>
#include <terrain/placement/PlacementSources.h>
#include <terrain/placement/PlacementTerrain.h>
#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineManager.h>

namespace Zelvo {

namespace {

// The straight-distance search walks at most this many steps of a fiftieth
// of the spacing, so twice the spacing along the spline.
constexpr int kExactDistanceSteps = 100;
constexpr float kExactDistanceStepDivisor = 50.0f;

struct SplineSettings {
  std::wstring splineName;
  HeightMap* terrain = nullptr;
  unsigned int count = 0;
  float minDist = 0.0f;
  float maxDist = 2147483648.0f;
  bool rotateY = false;
  bool rotateXZ = false;
  double rotationYOffset = 0.0;
  float minY = -FLT_MAX;
  bool placeOnHeightMap = false;
  double startPos = 0.0;
  double startParam = 0.0;
  bool exactDistance = true;
  // Offsets along (direction, normal, binormal).
  D3DXVECTOR3 minShift{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 maxShift{0.0f, 0.0f, 0.0f};
  bool symmetricScale = true;
  D3DXVECTOR3 minScale{1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 maxScale{1.0f, 1.0f, 1.0f};
  D3DXVECTOR3 minRot{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 maxRot{0.0f, 0.0f, 0.0f};
};

void readShift(const XMLNode& node, const std::wstring& name, D3DXVECTOR3& shift) {
  if (const XMLNode* child = node.getChild(name)) {
    readAttribute(*child, L"DIR", shift.x);
    readAttribute(*child, L"NORM", shift.y);
    readAttribute(*child, L"BINORM", shift.z);
  }
}

SplineSettings readSplineSettings(const PlacementSources& sources, const XMLNode& node) {
  SplineSettings settings;
  settings.terrain = readHeightMap(sources.getTerrain().terrains, node);
  readAttribute(node, L"SPLINE_NAME", settings.splineName);
  settings.count = readCount(node, L"SPLINE");
  readAttribute(node, L"MIN_DIST", settings.minDist);
  readAttribute(node, L"MAX_DIST", settings.maxDist);
  readAttribute(node, L"ROTATE_Y", settings.rotateY);
  readAttribute(node, L"ROTATE_XZ", settings.rotateXZ);
  readAttribute(node, L"ROTATION_Y_OFFSET", settings.rotationYOffset);
  readAttribute(node, L"MIN_Y", settings.minY);
  readAttribute(node, L"PLACE_ON_HEIGHTMAP", settings.placeOnHeightMap);
  readAttribute(node, L"START_POS", settings.startPos);
  readAttribute(node, L"START_PARAM", settings.startParam);
  readAttribute(node, L"USE_EXACT_DISTANCE", settings.exactDistance);
  readShift(node, L"MIN_VERSCHIEBUNG", settings.minShift);
  readShift(node, L"MAX_VERSCHIEBUNG", settings.maxShift);
  readAttribute(node, L"SCALE_SYMETRIC", settings.symmetricScale);
  readChildAxes(node, L"MINSCALE", axesOf(settings.minScale), IfMissing::Keep);
  readChildAxes(node, L"MAXSCALE", axesOf(settings.maxScale), IfMissing::Keep);
  readChildYawPitchRoll(node, L"MINROT", settings.minRot);
  readChildYawPitchRoll(node, L"MAXROT", settings.maxRot);
  return settings;
}

// Rescales the points' x and z and, on a terrain, takes them as map
// positions there.
void changeSpline(const SplineSettings& settings, const XMLNode& change, Spline& work) {
  double scaleX = 1.0;
  double scaleZ = 1.0;
  readAttribute(change, L"PARAM_S_X", scaleX);
  readAttribute(change, L"PARAM_S_Y", scaleZ);
  for (SplineControlPoint& point : work.getControlPoints()) {
    D3DXVECTOR3& position = point.position;
    position.x = static_cast<float>(position.x / scaleX);
    position.z = static_cast<float>(position.z / scaleZ);
    if (settings.terrain) {
      settings.terrain->getPositionAtMap(&position, D3DXVECTOR2(position.x, position.z));
    }
    position.y = heightLimit(position.y, settings.minY);
  }
  work.rebuild();
}

// The spline's frame at a travelled distance, measured from the start.
class SplineWalk {
 public:
  SplineWalk(const Spline& spline, double start) : spline_(spline), start_(start) {}

  SplineControlPoint frameAt(float travelled) const {
    const float length = spline_.getLength();
    SplineControlPoint point;
    spline_.getPointAt(point, spline_.distanceToParam(static_cast<float>(
                                  std::fmod(travelled + start_, static_cast<double>(length)))));
    D3DXVec3Normalize(&point.direction, &point.direction);
    D3DXVec3Normalize(&point.normal, &point.normal);
    D3DXVec3Normalize(&point.binormal, &point.binormal);
    return point;
  }

  // shift = (direction, normal, binormal) offsets.
  static D3DXVECTOR3 placeOf(const SplineControlPoint& point, const D3DXVECTOR3& shift) {
    return point.position + shift.x * point.direction + shift.y * point.normal +
           shift.z * point.binormal;
  }

  // The distance travelled to the next copy, and its place `p` with
  // `shift`: one spacing `s` on along the spline, or with `exact` in
  // fiftieths of it until the place lies `s` from `previous` in a straight
  // line (after 100 steps the last place holds).
  float advance(float travelled, float s, const D3DXVECTOR3& previous, const D3DXVECTOR3& shift,
                bool exact, D3DXVECTOR3& p) const {
    if (!exact) {
      travelled += s;
      p = placeOf(frameAt(travelled), shift);
      return travelled;
    }
    const float step = s / kExactDistanceStepDivisor;
    for (int k = 0; k < kExactDistanceSteps; ++k) {
      travelled += step;
      p = placeOf(frameAt(travelled), shift);
      const D3DXVECTOR3 gap = p - previous;
      if (D3DXVec3Length(&gap) >= s) {
        break;
      }
    }
    return travelled;
  }

 private:
  const Spline& spline_;
  double start_;
};

// The evenly spaced distance between copies; MIN_DIST wins when the limits
// cross.
float spacing(const SplineSettings& settings, float length) {
  float s = length / static_cast<float>(settings.count);
  if (!(settings.maxDist > s)) {
    s = settings.maxDist;
  }
  if (!(s > settings.minDist)) {
    s = settings.minDist;
  }
  return s;
}

D3DXQUATERNION copyRotation(const SplineSettings& settings, const SplineControlPoint& frame,
                            const D3DXVECTOR3& p) {
  D3DXQUATERNION base(0.0f, 0.0f, 0.0f, 1.0f);
  float yaw = 0.0f;
  if (settings.rotateY) {
    const double degrees =
        directionAngle2D(frame.binormal.x, frame.binormal.z) + settings.rotationYOffset;
    D3DXQuaternionRotationYawPitchRoll(&base, static_cast<float>(-degrees * kRadiansPerDegree),
                                       0.0f, 0.0f);
  } else {
    yaw = angleDraw(settings.minRot.x, settings.maxRot.x);
  }
  const bool tilted = settings.terrain && settings.rotateXZ;
  if (tilted) {
    const D3DXQUATERNION tilt = terrainTilt(*settings.terrain, p);
    D3DXQuaternionMultiply(&base, &base, &tilt);
  }
  return turnDraw(base, yaw, !tilted, settings.minRot, settings.maxRot);
}

// Shift draws in the order the generator takes them.
D3DXVECTOR3 firstShift(const SplineSettings& settings) {
  D3DXVECTOR3 shift;
  shift.z = rangeDraw(settings.minShift.z, settings.maxShift.z);
  shift.y = rangeDraw(settings.minShift.y, settings.maxShift.y);
  shift.x = rangeDraw(settings.minShift.x, settings.maxShift.x);
  return shift;
}

D3DXVECTOR3 nextShift(const SplineSettings& settings) {
  return rangeDraws(settings.minShift, settings.maxShift);
}

// Why the spline `name` gets no copies.
void splineLog(const std::wstring& name, std::wstring_view why) {
  logLine(globalLog(), LogLevel::Important, LogType::Warning,
          {L"OBJEKT_ANORDNUNG SPLINE \"", name, L"\"", why});
}

}  // namespace

float directionAngle2D(float x, float z) {
  D3DXVECTOR2 direction(x, z);
  D3DXVec2Normalize(&direction, &direction);
  const float a = direction.x;
  const float b = direction.y;
  float angle = 0.0f;
  if (a > 0.0f) {
    angle = std::atan(b / a);
  } else if (a < 0.0f) {
    angle = std::atan(b / a) + kPi;
  } else {
    angle = b >= 0.0f ? kPi / 2.0f : 3.0f * kPi / 2.0f;
  }
  return angle * kDegreesPerRadian;
}

std::vector<SceneObjekt*> placeAlongSpline(const PlacementSources& sources, const XMLNode& node) {
  std::vector<SceneObjekt*> placed;
  const SplineSettings settings = readSplineSettings(sources, node);
  const Spline* spline = sources.getTerrain().splines.getSpline(settings.splineName);
  if (!spline) {
    splineLog(settings.splineName, L" is not registered; no copies");
    return placed;
  }
  Spline work(*spline);
  if (const XMLNode* change = node.getChild(L"CHANGE_SPLINE")) {
    changeSpline(settings, *change, work);
  }
  const float length = work.getLength();
  if (!(length > 0.0f)) {
    splineLog(settings.splineName, L" has no length; no copies");
    return placed;
  }
  const float s = spacing(settings, length);
  if (settings.count > 0 && !(s > 0.0f)) {
    splineLog(settings.splineName, L": the spacing is not above 0; no copies");
    return placed;
  }
  const SplineWalk walk(
      work, work.paramToDistance(static_cast<float>(settings.startParam)) + settings.startPos);
  float travelled = 0.0f;
  D3DXVECTOR3 p(0.0f, 0.0f, 0.0f);
  for (unsigned int i = 0; i < settings.count && travelled < length; ++i) {
    const SplineControlPoint frame = walk.frameAt(travelled);
    const std::size_t source = sources.pick();
    SceneObjekt* copy = sources.copy(source);
    if (!copy) {
      break;
    }
    if (i == 0) {
      p = SplineWalk::placeOf(frame, firstShift(settings));
    }
    if (settings.placeOnHeightMap && settings.terrain) {
      p.y = settings.terrain->getHeightAtWorld(p) +
            rangeDraw(settings.minShift.y, settings.maxShift.y);
    }
    p.y = heightLimit(p.y, settings.minY);
    const D3DXVECTOR3 previous = p;
    copy->setPosition(p, false);
    copy->setScale(scaleDraw(settings.minScale, settings.maxScale, settings.symmetricScale));
    copy->setRotation(copyRotation(settings, frame, p), false);
    sources.enter(source, copy, placed);

    travelled =
        walk.advance(travelled, s, previous, nextShift(settings), settings.exactDistance, p);
  }
  return placed;
}

}  // namespace Zelvo
