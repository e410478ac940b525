/*
 * Builds an animated mesh object from its node or from another object, and moves it forward in
 * time. Mesh and textures are looked up in the context's managers, while each object clones the
 * mesh's controller to keep its own track times. An update notes the track positions, advances the
 * controller, recomputes the frame matrices and then compares positions to signal loops. The
 * frames belong to the mesh and are shared by its objects, so the pose in them is that of
 * whichever object wrote last.
 */
#include "scene/objects/AnimatedMeshObjekt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/PerfTimer.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/AniMesh.h>
#include <graphics/MeshManager.h>
#include <graphics/TextureManager.h>
#include <scene/objects/MeshWorldBounds.h>

namespace Zelvo {

namespace {

// The lines the clone failure has always been logged with.
constexpr int kNodeConstructorLine = 11992;
constexpr int kCopyConstructorLine = 12032;

bool wholeNumber(double value) {
  return value == std::trunc(value);
}

// Whether a track moved from `before` to `after` (seconds) across the end of
// a period: the two on different sides of 0, or in different periods when
// neither sits exactly on a boundary. A set without a length never loops.
bool passedPeriodEnd(double before, double after, double period) {
  // The negated comparison also rejects a NaN period, along with zero and negative ones, before
  // the divisions below.
  if (!(period > 0.0) || !std::isfinite(period)) {
    return false;
  }
  const double o = before / period;
  const double n = after / period;
  // With a period of 2, moving from 1.9 to 2.1 gives 0.95 and 1.05, whose whole parts 0 and 1
  // differ. The product covers a crossing of 0, where 0.05 and -0.05 both truncate to 0.
  return o * n < 0.0 || (std::trunc(o) != std::trunc(n) && !wholeNumber(o) && !wholeNumber(n));
}

}  // namespace

AnimatedMeshObjekt::AnimatedMeshObjekt(const XMLNode& node, const ObjektContext& context)
    : SceneObjekt(node, context) {
  if (const XMLNode* data = node.getChild(L"ANIMESH_DATA")) {
    readAniMeshData(*data);
  }
  readTextures(node);
  setRenderPassTechnique(RenderPassTechnique::T_DIFFUSE, MyQuality::OFF);
}

// The signal is not taken over, so listeners of the source do not hear the copy, and the copy logs
// missing bones anew.
AnimatedMeshObjekt::AnimatedMeshObjekt(const AnimatedMeshObjekt& other)
    : SceneObjekt(other),
      m_mesh(other.m_mesh),
      bumpAmount_(other.bumpAmount_),
      bumpTexture_(other.bumpTexture_),
      reflectionAmount_(other.reflectionAmount_),
      m_reflectionTexture(other.m_reflectionTexture),
      specularAmount_(other.specularAmount_),
      specularPower_(other.specularPower_),
      m_shadow(other.m_shadow),
      ownBumpTexture_(other.ownBumpTexture_),
      ownReflectionTexture_(other.ownReflectionTexture_) {
  if (m_mesh && m_mesh->m_animcontroller) {
    cloneController(kCopyConstructorLine);
  }
}

AnimatedMeshObjekt::~AnimatedMeshObjekt() {
  m_animcontroller.reset();
  animationSetLooped.disconnect_all();
}

void AnimatedMeshObjekt::readAniMeshData(const XMLNode& data) {
  std::wstring name;
  if (readAttribute(data, L"NAME", name)) {
    m_mesh = getContext().meshes.getAniMesh(name);
  }
  // An unknown name leaves the object without a mesh, silently: it draws
  // nothing.
  if (m_mesh && m_mesh->m_animcontroller) {
    cloneController(kNodeConstructorLine);
  } else if (m_mesh) {
    logLine(globalLog(), LogLevel::Essential, LogType::Warning,
            {L"AnimatedMeshObjekt ", getName(), L": the AniMesh \"", name,
             L"\" has no animations; it keeps its first pose"});
  }
  readAttribute(data, L"REFLECTION_AMOUNT", reflectionAmount_);
  readAttribute(data, L"BUMP_AMOUNT", bumpAmount_);
  readAttribute(data, L"SPECULAR_AMOUNT", specularAmount_);
  readAttribute(data, L"SPECULAR_POWER", specularPower_);
  float receive = 0.0f;
  // The file says how much shadow is received, the member holds the opposite: 0.25 becomes 0.75.
  // Without the attribute the member stays 0, the same as receiving 1.
  if (readAttribute(data, L"SHADOW_RECEIVE", receive)) {
    m_shadow = 1.0f - receive;
  }
}

// The two flags record that the node names a texture, not that one was found. With a name the
// manager cannot resolve, setMaterial still ignores the containers' textures, and the effect's
// amount is set to 0.
void AnimatedMeshObjekt::readTextures(const XMLNode& node) {
  const XMLNode* textures = node.getChild(L"TEXTURES");
  if (!textures) {
    return;
  }
  const auto find = [this](const std::wstring& name) {
    return getContext().textures.getTexture2D(name);
  };
  std::wstring name;
  if (readAttribute(*textures, L"TEX_REFLECTION", name)) {
    m_reflectionTexture = find(name);
    ownReflectionTexture_ = true;
  }
  if (readAttribute(*textures, L"TEX_BUMP", name)) {
    bumpTexture_ = find(name);
    ownBumpTexture_ = true;
  }
}

// The clone gets the source's own limits, so there is room for all its outputs, sets, tracks and
// events. The line number serves only the log text.
void AnimatedMeshObjekt::cloneController(int line) {
  ID3DXAnimationController* source = m_mesh->m_animcontroller.get();
  if (SUCCEEDED(source->CloneAnimationController(
          source->GetMaxNumAnimationOutputs(), source->GetMaxNumAnimationSets(),
          source->GetMaxNumTracks(), source->GetMaxNumEvents(), m_animcontroller.out()))) {
    return;
  }
  // Makes sure a failed clone reads as "no controller", the state update and render test for.
  m_animcontroller.reset();
  logLine(globalLog(), LogLevel::Essential, LogType::Error,
          {L" Zelvo::AnimatedMeshObjekt::AnimatedMeshObjekt Line: ", std::to_wstring(line),
           L" m_mesh->m_animcontroller->CloneAnimationController( "
           L"m_mesh->m_animcontroller->GetMaxNumAnimationOutputs(), "
           L"m_mesh->m_animcontroller->GetMaxNumAnimationSets(), "
           L"m_mesh->m_animcontroller->GetMaxNumTracks(), "
           L"m_mesh->m_animcontroller->GetMaxNumEvents(), &m_animcontroller ) failed!"});
}

void AnimatedMeshObjekt::update(Camera* camera) {
  SceneObjekt::update(camera);
  if (!m_mesh || !m_animcontroller) {
    return;
  }
  // Positions must be taken before the advance, since the controller keeps no earlier ones to
  // compare with. Tracks without a set stay unknown and are skipped later.
  D3DXTRACK_DESC before[kTracks] = {};
  bool known[kTracks] = {};
  for (UINT track = 0; track < kTracks; ++track) {
    Retained<ID3DXAnimationSet> set;
    known[track] = SUCCEEDED(m_animcontroller->GetTrackAnimationSet(track, set.out())) && set &&
                   SUCCEEDED(m_animcontroller->GetTrackDesc(track, &before[track]));
  }
  const double step = getContext().clock.getDeltaTime();
  // After a stall of 5 seconds the animation moves on by 2 only.
  m_animcontroller->AdvanceTime(std::min(step, kMaxStep), nullptr);
  // Advancing writes the frames' local matrices; the combined ones must follow from them, starting
  // at the object's world matrix.
  m_mesh->updateFrameMatrices(nullptr, &getWorldMatrix());
  reportLoops(before, known);
}

void AnimatedMeshObjekt::reportLoops(const D3DXTRACK_DESC (&before)[kTracks],
                                     const bool (&known)[kTracks]) {
  for (UINT track = 0; track < kTracks; ++track) {
    Retained<ID3DXAnimationSet> set;
    D3DXTRACK_DESC now{};
    // The set is fetched anew for its period, and a track that is disabled after the advance
    // reports nothing.
    if (!known[track] || FAILED(m_animcontroller->GetTrackAnimationSet(track, set.out())) || !set ||
        FAILED(m_animcontroller->GetTrackDesc(track, &now)) || !now.Enable) {
      continue;
    }
    if (passedPeriodEnd(before[track].Position, now.Position, set->GetPeriod())) {
      animationSetLooped.emit(*this, track, set.get());
    }
  }
}

// Without a mesh the previous box is left as it was; the sphere below follows the same rule.
void AnimatedMeshObjekt::computeBoundingBox() {
  if (m_mesh) {
    setBoundingBox(meshWorldBox(m_mesh->m_bounds, getWorldMatrix()));
  }
}

void AnimatedMeshObjekt::computeBoundingSphere() {
  if (m_mesh) {
    setBoundingSphere(meshWorldSphere(m_mesh->m_bounds, getScale(), getWorldPosition()));
  }
}

}  // namespace Zelvo
