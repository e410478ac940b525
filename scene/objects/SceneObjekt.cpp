/*
 * Keeps a scene object's transform, bounds, lighting and pass state in step as setters, the camera
 * and the scene graph change them. The transform setters store the new value and, when it differs,
 * rebuild the world matrix in updateWorldMatrix, which also marks box and sphere stale and carries
 * attach points and lights along. Signals report such changes synchronously, and stale bounds wait
 * until they are next asked for. update and updateCameraDistance can turn the object to the camera
 * or shift it by the eye position, through the same matrix path. setRenderPassTechnique picks the
 * effect for a pass from the bundle.
 */
#include "scene/objects/SceneObjekt.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <core/Angles.h>
#include <graphics/Effect.h>
#include <graphics/EffectBundle.h>
#include <render3d/view/Camera.h>
#include <scene/objects/ObjektHost.h>
#include <scene/objects/RenderPassPermutation.h>

namespace Zelvo {

namespace {

// Sums of float vectors are taken in double and rounded per component.
D3DXVECTOR3 sceneObjektSum(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(static_cast<float>(static_cast<double>(a.x) + b.x),
                     static_cast<float>(static_cast<double>(a.y) + b.y),
                     static_cast<float>(static_cast<double>(a.z) + b.z));
}

// Exact comparison; a NaN component never equals.
bool sceneObjektDiffers(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return a.x != b.x || a.y != b.y || a.z != b.z;
}

// Compares components, not turns: q and -q describe the same rotation but count as different here.
bool sceneObjektDiffers(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
  return a.x != b.x || a.y != b.y || a.z != b.z || a.w != b.w;
}

// Degrees in [0, 360), with -0 shown as 0.
float sceneObjektWrappedDegrees(float radians) {
  float degrees = radians * kDegreesPerRadian;
  // One added turn is enough, because the callers pass results of asin and atan2, which are never
  // below -180 degrees: -90 becomes 270.
  if (degrees < 0.0f) {
    degrees += 360.0f;
  }
  return degrees + 0.0f;
}

// The inverse view matrix holds the camera's axes in its upper rows and its position in the
// fourth. Clearing that row keeps a billboard from being displaced by the camera position.
D3DXMATRIX sceneObjektViewRotation(const Camera& camera) {
  D3DXMATRIX rotation = camera.getViewInverseMatrix();
  rotation._41 = 0.0f;
  rotation._42 = 0.0f;
  rotation._43 = 0.0f;
  return rotation;
}

// The camera wins over the override when both are given; with neither, the eye is the origin.
D3DXVECTOR3 sceneObjektEye(const Camera* camera, const D3DXVECTOR3* eyeOverride) {
  D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
  if (camera) {
    camera->getEyePosition(eye);
  } else if (eyeOverride) {
    eye = *eyeOverride;
  }
  return eye;
}

}  // namespace

// The copy starts as its own root, and addInstance then links it to the source's root. State
// outside the settings, such as the pass type and the stale flags, starts at its defaults.
SceneObjekt::SceneObjekt(const SceneObjekt& source)
    : BaseObjekt(source.getName()),
      SceneObjektSettings(source.getSettings()),
      context_(source.context_),
      m_instanceSource(this) {
  for (const Retained<PlayableSound>& sound : source.m_sounds) {
    m_sounds.push_back(Retained<PlayableSound>::adopt(new PlayableSound(*sound)));
  }
  for (const Retained<AttachPoint>& point : source.m_attachPoints) {
    m_attachPoints.push_back(Retained<AttachPoint>::adopt(new AttachPoint(*point)));
  }
  for (const Retained<LightAttachPoint>& light : source.m_lights) {
    m_lights.push_back(Retained<LightAttachPoint>::adopt(new LightAttachPoint(*light)));
    m_lights.back()->varyTimes();
  }
  // Must follow the loops above, since it hands the new world matrix to the copied attach points
  // and lights.
  updateWorldMatrix();
  // The source's link reaches its chain (the source itself when it is a
  // root): registering changes the chain's bookkeeping, not the source's
  // settings.
  source.m_instanceSource->addInstance(this);
}

SceneObjekt::~SceneObjekt() {
  releaseAll(m_attachPoints);
  releaseAll(m_lights);
  releaseAll(m_sounds);
  handOverInstances();
}

// Row vectors are multiplied from the left, so the billboard turn comes first, then scale,
// rotation and translation. With no turns, scale 2 and position (10, 0, 0), the point (1, 0, 0)
// lands at (12, 0, 0).
void SceneObjekt::updateWorldMatrix() {
  D3DXMATRIX transform;
  D3DXMatrixTransformation(&transform, nullptr, nullptr, &m_scale, nullptr, &m_rotation,
                           &m_worldPosition);
  D3DXMatrixMultiply(&m_worldMatrix, &m_billboardMatrix, &transform);
  m_sphereDirty = true;
  m_boxDirty = true;
  for (const Retained<AttachPoint>& point : m_attachPoints) {
    point->setParentMatrix(m_worldMatrix);
  }
  for (const Retained<LightAttachPoint>& light : m_lights) {
    light->followParent(m_worldMatrix);
  }
}

// The matrix is rebuilt first, so that the slots of both signals already read the new one.
void SceneObjekt::emitPositionChange() {
  updateWorldMatrix();
  m_positionChanged.emit(*this, m_worldPosition);
  transformChanged.emit(*this);
}

bool SceneObjekt::setPosition(const D3DXVECTOR3& position, const bool& /*propagate*/) {
  const bool changed = sceneObjektDiffers(position, m_position);
  m_position = position;
  m_worldPosition = sceneObjektSum(m_position, m_cameraOffset);
  if (changed) {
    emitPositionChange();
  }
  return changed;
}

// Slots of m_scaleChanged run before the matrix is rebuilt; those of transformChanged run after
// it.
bool SceneObjekt::setScale(const D3DXVECTOR3& scale) {
  const bool changed = sceneObjektDiffers(scale, m_scale);
  m_scale = scale;
  if (changed) {
    m_scaleChanged.emit(*this, m_scale);
    updateWorldMatrix();
    transformChanged.emit(*this);
  }
  return changed;
}

bool SceneObjekt::setRotation(const D3DXQUATERNION& rotation, const bool& /*propagate*/) {
  const bool changed = sceneObjektDiffers(rotation, m_rotation);
  m_rotation = rotation;
  if (changed) {
    updateWorldMatrix();
    m_rotationChanged.emit(*this, m_rotation);
    transformChanged.emit(*this);
  }
  return changed;
}

bool SceneObjekt::setRotation(const D3DXMATRIX& rotation, const bool& propagate) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationMatrix(&q, &rotation);
  return setRotation(q, propagate);
}

// x turns about the y axis, y about the x axis and z about the z axis; the roll is applied first
// and the yaw last.
D3DXQUATERNION SceneObjekt::quaternionFromYawPitchRoll(const D3DXVECTOR3& degrees) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, degrees.x * kRadiansPerDegree,
                                     degrees.y * kRadiansPerDegree, degrees.z * kRadiansPerDegree);
  return q;
}

// Multiplies out the half-angle turns: heading about y, attitude about z, bank about x. For (90,
// 0, 0), c1 and s1 are 0.7071, c2 and c3 are 1, and the result is (0, 0.7071, 0, 0.7071).
D3DXQUATERNION SceneObjekt::quaternionFromEuler(const D3DXVECTOR3& degrees) {
  const float heading = degrees.x * kRadiansPerDegree;
  const float attitude = degrees.y * kRadiansPerDegree;
  const float bank = degrees.z * kRadiansPerDegree;
  const float c1 = std::cos(heading / 2.0f);
  const float s1 = std::sin(heading / 2.0f);
  const float c2 = std::cos(attitude / 2.0f);
  const float s2 = std::sin(attitude / 2.0f);
  const float c3 = std::cos(bank / 2.0f);
  const float s3 = std::sin(bank / 2.0f);
  const float c1c2 = c1 * c2;
  const float s1s2 = s1 * s2;
  return D3DXQUATERNION(c1c2 * s3 + s1s2 * c3, s1 * c2 * c3 + c1 * s2 * s3,
                        c1 * s2 * c3 - s1 * c2 * s3, c1c2 * c3 - s1s2 * s3);
}

bool SceneObjekt::setRotationYawPitchRoll(const D3DXVECTOR3& degrees, const bool& propagate) {
  return setRotation(quaternionFromYawPitchRoll(degrees), propagate);
}

bool SceneObjekt::setRotationEuler(const D3DXVECTOR3& degrees, const bool& propagate) {
  return setRotation(quaternionFromEuler(degrees), propagate);
}

bool SceneObjekt::setTransform(const D3DXMATRIX& matrix, const bool& propagate) {
  D3DXVECTOR3 scale;
  D3DXQUATERNION rotation;
  D3DXVECTOR3 translation;
  if (FAILED(D3DXMatrixDecompose(&scale, &rotation, &translation, &matrix))) {
    return false;
  }
  // The results are kept in locals so that all three setters run; calling them inside the || would
  // stop at the first change. Each setter that finds a change emits its own signals, so
  // transformChanged may fire up to three times.
  const bool moved = setPosition(translation, propagate);
  const bool scaled = setScale(scale);
  const bool turned = setRotation(rotation, propagate);
  return moved || scaled || turned;
}

// Reads the angles back from the matrix of the normalised quaternion; the first one comes from
// asin and so spans only a half turn. A turn of 120 degrees about y therefore reads as (60, 180,
// 180), the same rotation written differently.
D3DXVECTOR3& SceneObjekt::getRotationYawPitchRoll(D3DXVECTOR3& out) const {
  D3DXQUATERNION q;
  D3DXQuaternionNormalize(&q, &m_rotation);
  D3DXMATRIX m;
  D3DXMatrixRotationQuaternion(&m, &q);
  // Element Tij of the transpose is m(j, i). Rounding may carry the sine a
  // hair past 1 at a quarter turn, which asin would answer with NaN.
  const float pitch = std::asin(std::clamp(m._31, -1.0f, 1.0f));
  const float c = std::cos(pitch);
  float x = 0.0f;
  float z = 0.0f;
  // Near a quarter turn the cosine vanishes and the other two angles turn about the same axis. x
  // then stays 0 and z takes the whole remaining turn.
  if (std::fabs(c) > 0.005f) {
    x = std::atan2(-m._32 / c, m._33 / c);
    z = std::atan2(-m._21 / c, m._11 / c);
  } else {
    z = std::atan2(m._12, m._22);
  }
  out = D3DXVECTOR3(sceneObjektWrappedDegrees(pitch), sceneObjektWrappedDegrees(x),
                    sceneObjektWrappedDegrees(z));
  return out;
}

D3DXVECTOR3& SceneObjekt::getRotationEuler(D3DXVECTOR3& out) const {
  D3DXQUATERNION q;
  D3DXQuaternionNormalize(&q, &m_rotation);
  const float sqx = q.x * q.x;
  const float sqy = q.y * q.y;
  const float sqz = q.z * q.z;
  const float sqw = q.w * q.w;
  const float unit = sqx + sqy + sqz + sqw;
  // This is half the sine of the attitude, scaled by unit. Beyond 0.499, roughly 86 degrees up or
  // down, heading and bank can no longer be told apart, so the bank stays 0 and the heading
  // carries both.
  const float test = q.x * q.y + q.z * q.w;
  float heading = 0.0f;
  float attitude = 0.0f;
  float bank = 0.0f;
  if (test > 0.499f * unit) {
    heading = 2.0f * std::atan2(q.x, q.w);
    attitude = 1.5707964f;
  } else if (test < -0.499f * unit) {
    heading = -2.0f * std::atan2(q.x, q.w);
    attitude = -1.5707964f;
  } else {
    heading = std::atan2(2.0f * q.y * q.w - 2.0f * q.x * q.z, sqx - sqy - sqz + sqw);
    attitude = std::asin(2.0f * test / unit);
    bank = std::atan2(2.0f * q.x * q.w - 2.0f * q.y * q.z, -sqx + sqy - sqz + sqw);
  }
  out = D3DXVECTOR3(heading * kDegreesPerRadian, attitude * kDegreesPerRadian,
                    bank * kDegreesPerRadian);
  return out;
}

void SceneObjekt::turnToCamera(const Camera& camera) {
  m_billboardMatrix = sceneObjektViewRotation(camera);
  updateWorldMatrix();
}

// Emits the position signals on every call, even when the camera has not moved, unlike the
// comparison in updateCameraDistance.
void SceneObjekt::followCamera(const Camera& camera) {
  camera.getEyePosition(m_cameraOffset);
  m_worldPosition = sceneObjektSum(m_position, m_cameraOffset);
  emitPositionChange();
}

void SceneObjekt::update(Camera* camera) {
  // Runs before the early return, so sounds are moved even without a camera.
  updateSoundPositions();
  if (!camera || (m_billboard == 0 && m_moveWithCamera == 0)) {
    return;
  }
  if (m_billboard > 0) {
    turnToCamera(*camera);
  }
  if (m_moveWithCamera > 0) {
    followCamera(*camera);
  }
}

void SceneObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) {
  const D3DXVECTOR3 eye = sceneObjektEye(camera, eyeOverride);
  if (m_moveWithCamera > 1) {
    // Here the override comes before the camera, the reverse of the choice made for eye.
    m_cameraOffset = eyeOverride ? *eyeOverride : eye;
    const D3DXVECTOR3 previous = m_worldPosition;
    m_worldPosition = sceneObjektSum(m_position, m_cameraOffset);
    if (sceneObjektDiffers(m_worldPosition, previous)) {
      emitPositionChange();
    }
  }
  if (m_billboard > 1 && camera) {
    turnToCamera(*camera);
  }
  // Measured after the camera follow above, so it uses the shifted position. The value handed on
  // is squared: an eye 3 and 4 units away on two axes gives 25.
  const D3DXVECTOR3 offset = eye - m_worldPosition;
  setCameraDistance(static_cast<double>(D3DXVec3LengthSq(&offset)));
  // An override eye changes only the distance and the camera follow; the stored eye position and
  // the far-distance answer keep their values from the last call without one.
  if (eyeOverride) {
    return;
  }
  m_eyePosition = eye;
  if (!m_farDistEnabled) {
    return;
  }
  m_withinFarDist = true;
  if (!m_boundingBox.containsPoint(eye)) {
    // Clamping the eye to the box gives the box's nearest point. For an eye at x = 10 and a box
    // ending at x = 4, both at the same y and z, the squared distance is 36, still within a limit
    // of 6.
    const D3DXVECTOR3 nearest(std::clamp(eye.x, m_boundingBox.min.x, m_boundingBox.max.x),
                              std::clamp(eye.y, m_boundingBox.min.y, m_boundingBox.max.y),
                              std::clamp(eye.z, m_boundingBox.min.z, m_boundingBox.max.z));
    const D3DXVECTOR3 away = eye - nearest;
    m_withinFarDist = D3DXVec3LengthSq(&away) <= m_farDist[3] * m_farDist[3];
  }
}

const AABB* SceneObjekt::getBoundingBox(const Camera* /*camera*/) {
  return &freshBoundingBox();
}

AABB SceneObjekt::getBoundingBox() {
  return freshBoundingBox();
}

// The flag is cleared here as well as in setBoundingBox, so a kind whose computeBoundingBox stores
// nothing keeps its last box and is not asked again until the transform changes.
const AABB& SceneObjekt::freshBoundingBox() {
  if (m_boxDirty) {
    computeBoundingBox();
    m_boxDirty = false;
  }
  return m_boundingBox;
}

void SceneObjekt::setBoundingBox(const AABB& box) {
  m_boundingBox = box;
  m_boxDirty = false;
}

void SceneObjekt::setBoundingSphere(const BoundingSphere& sphere) {
  m_boundingSphere = sphere;
  m_sphereDirty = false;
}

// The virtual overload is asked with a null camera and its answer dereferenced, so an override
// must return a box in that case too.
void SceneObjekt::drawBoundingBox(std::uint32_t colour, bool solid) {
  context_.host.drawBoundingBox(*getBoundingBox(nullptr), colour, solid);
}

const BoundingSphere& SceneObjekt::getBoundingSphere() {
  if (m_sphereDirty) {
    computeBoundingSphere();
    m_sphereDirty = false;
  }
  return m_boundingSphere;
}

// The base has no geometry: it reports no hit and leaves *distance untouched.
bool SceneObjekt::getIntersectionDist(const D3DXVECTOR3* /*origin*/,
                                      const D3DXVECTOR3* /*direction*/, float /*nearest*/,
                                      float* /*distance*/) {
  return false;
}

void SceneObjekt::setAlpha(const float& alpha) {
  // Comparisons with NaN are false, so the negated test catches it here. Written as alpha <= 0 and
  // alpha >= 1, the tests would let NaN through to be stored.
  if (!(alpha > 0.0f)) {
    m_alpha = 0.0f;
  } else if (!(alpha < 1.0f)) {
    m_alpha = 1.0f;
  } else {
    m_alpha = alpha;
  }
}

bool SceneObjekt::isTransparent() {
  return m_transparent || m_alpha < 1.0f || m_farDistEnabled;
}

// An object beyond its own far distance stays drawable while instances of it are visible.
bool SceneObjekt::isDrawable() {
  return m_withinFarDist || !getVisibleInstances().empty();
}

void SceneObjekt::setLightParams(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse,
                                 const D3DXCOLOR& ambient) {
  // The scene graph lights an object once per change of the sun, in
  // whichever pass meets it first: every permutation it may draw with in
  // another pass takes the light now.
  std::vector<Effect*> effects{m_effect};
  if (m_effectBundle) {
    for (const wchar_t* permutation : renderPassPermutations()) {
      effects.push_back(m_effectBundle->getPermutation(permutation));
    }
  }
  for (Effect* each : effects) {
    // Both the current effect and a permutation may be null. The current effect may also occur
    // twice in the list, which merely sets the same values again.
    if (!each || !each->getD3DXEffect()) {
      continue;
    }
    ID3DXEffect* effect = each->getD3DXEffect();
    effect->SetValue("g_LightDir", &direction, sizeof(float) * 3);
    effect->SetValue("g_LightDiffuse", &diffuse, sizeof(float) * 4);
    effect->SetValue("g_LightAmbient", &ambient, sizeof(float) * 4);
  }
}

// Without a bundle, or with a technique that has no permutation, the previous pass type and effect
// both stay in place.
void SceneObjekt::setRenderPassTechnique(RenderPassTechnique technique, MyQuality shadowQuality) {
  const auto passType = static_cast<std::int32_t>(technique);
  const wchar_t* permutation =
      renderPassPermutation(passType, static_cast<std::int32_t>(shadowQuality));
  if (!m_effectBundle || !permutation) {
    return;
  }
  // Recorded before the early return below, because the pass can change while the effect stays the
  // same.
  m_passType = passType;
  // A bundle names its effects by permutation; the effects themselves
  // carry the name of the effect they were built from.
  if (m_effect && m_effect == m_effectBundle->getPermutation(permutation)) {
    return;
  }
  m_effectBundle->selectPermutation(permutation);
  m_effect = m_effectBundle->getCurrentEffect();
}

bool SceneObjekt::isInRenderPass(const std::vector<std::wstring>& path) {
  return m_renderPasses.isInRenderPass(path);
}

// The array parameter is a plain pointer, so the caller must supply at least four floats.
void SceneObjekt::setMaskColor(const float color[4]) {
  std::copy(color, color + 4, std::begin(m_maskColor));
}

void SceneObjekt::useSkyTexture(TextureCube* texture) {
  m_skyTexture = texture;
  m_useStandardEnv = false;
}

void SceneObjekt::setPlaced(const std::wstring& placedBy) {
  m_placed = true;
  m_placedBy = placedBy;
}

// Lights that were asked for outside a graph go on here, once the object enters one.
void SceneObjekt::setSceneGraph(SceneGraph* graph) {
  BaseObjekt::setSceneGraph(graph);
  if (!m_autoSwitchLights) {
    return;
  }
  if (!graph) {
    switchLightsOff();
  } else if (m_lightsOn) {
    switchLightsOn();
  }
}

void SceneObjekt::setSceneGraphNode(OctreeNode* node) {
  if (m_autoSwitchLights) {
    if (!node) {
      // The base is called last because this test needs the old node: lights go on when the object
      // first gets a node, not when it moves from one to another.
      switchLightsOff();
    } else if (!getSceneGraphNode() && m_lightsOn) {
      switchLightsOn();
    }
  }
  BaseObjekt::setSceneGraphNode(node);
}

std::uint32_t SceneObjekt::getAttachPointCount() const {
  return static_cast<std::uint32_t>(m_attachPoints.size());
}

// The object keeps its reference; the caller gets a borrowed pointer, or null past the end.
AttachPoint* SceneObjekt::getAttachPoint(std::uint32_t index) const {
  return index < m_attachPoints.size() ? m_attachPoints[index].get() : nullptr;
}

}  // namespace Zelvo
