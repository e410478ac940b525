/*
 * Builds, draws and moves an editing gizmo out of separate scene objects held in parts_, a fixed
 * array indexed by Part. The constructors fill the slots from node children or by cloning; a slot
 * may stay null, and each loop over the parts skips such slots. Position, alpha, camera distance
 * and technique go down to the parts through forEachPart, while the bounds are gathered upwards
 * from the six axes. setRenderPassTechnique records the pass that render later checks. The
 * editor's mode and operation are asked from the host on each render, so no copy of them is kept
 * here.
 */
#include "scene/objects/CoordsObjekt.h"

#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>
#include <scene/objects/ObjektHost.h>

namespace Zelvo {

namespace {

// Indexed by Part, so the texts must stand in the enum's order: entry 3 is LOKAL_X because kLocalX
// is 3. Swapping two of them would load a part into the wrong slot.
const wchar_t* const kCoordsPartKeys[CoordsObjekt::kPartCount] = {
    L"WORLD_X", L"WORLD_Y", L"WORLD_Z", L"LOKAL_X", L"LOKAL_Y",
    L"LOKAL_Z", L"MOVE",    L"SCALE",   L"ROTATE",  L"VELOCITY"};

using Part = CoordsObjekt::Part;

// The order in which alpha reaches the parts, and everything else.
constexpr std::array<Part, CoordsObjekt::kPartCount> kCoordsAlphaOrder = {
    CoordsObjekt::kWorldX,   CoordsObjekt::kWorldY, CoordsObjekt::kWorldZ, CoordsObjekt::kLocalX,
    CoordsObjekt::kLocalY,   CoordsObjekt::kLocalZ, CoordsObjekt::kMove,   CoordsObjekt::kRotate,
    CoordsObjekt::kVelocity, CoordsObjekt::kScale};
// Differs from the alpha order only at the end, where scale comes before velocity. Both lists must
// name each part once: the array size is fixed, so a forgotten entry still compiles, becomes 0
// (kWorldX), and that part is visited twice while another is missed.
constexpr std::array<Part, CoordsObjekt::kPartCount> kCoordsForwardOrder = {
    CoordsObjekt::kWorldX, CoordsObjekt::kWorldY,  CoordsObjekt::kWorldZ, CoordsObjekt::kLocalX,
    CoordsObjekt::kLocalY, CoordsObjekt::kLocalZ,  CoordsObjekt::kMove,   CoordsObjekt::kRotate,
    CoordsObjekt::kScale,  CoordsObjekt::kVelocity};
constexpr Part kCoordsLocalAxes[] = {CoordsObjekt::kLocalX, CoordsObjekt::kLocalY,
                                     CoordsObjekt::kLocalZ};
constexpr Part kCoordsWorldAxes[] = {CoordsObjekt::kWorldX, CoordsObjekt::kWorldY,
                                     CoordsObjekt::kWorldZ};
// The handle of each editing operation (EditOp), none for kEditNone.
constexpr Part kCoordsHandles[kEditOpCount] = {CoordsObjekt::kPartCount, CoordsObjekt::kMove,
                                               CoordsObjekt::kScale, CoordsObjekt::kRotate,
                                               CoordsObjekt::kVelocity};
// The editor's mode word of moving in the object's own space.
constexpr std::int32_t kCoordsLocalSpaceMode = 3;

// Takes the integer that setRenderPassTechnique stored with setPassType and turns it back into the
// enum.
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
  // Calling an empty std::function throws, so without a maker the gizmo is left with no parts.
  if (!data || !makePart) {
    return;
  }
  for (int part = 0; part < kPartCount; ++part) {
    if (const XMLNode* partNode = data->getChild(kCoordsPartKeys[part])) {
      // makePart hands over the one reference it made, and adopt takes that over. A part without a
      // node keeps its null slot.
      parts_[part] = Retained<SceneObjekt>::adopt(makePart(*partNode));
    }
  }
}

// Each part is cloned through its virtual clone, so it keeps its own kind and the two gizmos share
// no part: moving or fading the copy leaves the source as it was.
CoordsObjekt::CoordsObjekt(const CoordsObjekt& source) : SceneObjekt(source) {
  for (int part = 0; part < kPartCount; ++part) {
    if (source.parts_[part]) {
      parts_[part] = Retained<SceneObjekt>::adopt(source.parts_[part]->clone());
    }
  }
}

// Visits the filled slots in the order given. The method is const because the slots themselves do
// not change, yet the visitor gets a part it may modify.
template <class Visit>
void CoordsObjekt::forEachPart(const std::array<Part, kPartCount>& order, Visit visit) const {
  for (Part part : order) {
    if (SceneObjekt* object = parts_[part].get()) {
      visit(*object);
    }
  }
}

void CoordsObjekt::render(Camera* camera) {
  // Leaves before any device state is touched, so a skipped pass cannot leave the depth test off.
  if (!coordsDrawsInPass(getPassType())) {
    return;
  }
  IDirect3DDevice9* device = getContext().device.getDevice();
  if (device) {
    // Without the depth test the gizmo covers whatever was drawn before it. It also means that
    // among the parts the later one covers the earlier: world axes over local axes, and the handle
    // on top.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
  }
  // The editor of the manager that made the gizmo says which handle shows
  // and whether the world axes do.
  const ObjektHost& host = getContext().host;
  renderParts(kCoordsLocalAxes, camera);
  if (host.getEditMode() != kCoordsLocalSpaceMode) {
    renderParts(kCoordsWorldAxes, camera);
  }
  const std::int32_t operation = host.getEditOperation();
  // The operation serves as a table index, so both ends are checked. The entry for kEditNone is
  // kPartCount, one past the last slot of parts_, and must not reach renderParts.
  if (operation > kEditNone && operation < kEditOpCount) {
    // A span of one element, pointing straight into the constant table.
    renderParts({&kCoordsHandles[operation], 1}, camera);
  }
  if (device) {
    // What is drawn after the gizmo needs the depth test again.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
  }
}

void CoordsObjekt::renderParts(std::span<const Part> parts, Camera* camera) {
  for (Part part : parts) {
    if (SceneObjekt* object = parts_[part].get()) {
      object->render(camera);
    }
  }
}

// Starts from a box of no size at the gizmo's position, so a gizmo without axes still gets a valid
// box. The loop runs from kWorldX to kLocalZ and relies on the six axes standing first and
// together in the enum; the handles after them do not enlarge the bounds.
void CoordsObjekt::computeBoundingBox() {
  AABB box(getPosition(), getPosition());
  for (int part = kWorldX; part <= kLocalZ; ++part) {
    if (SceneObjekt* axis = parts_[part].get()) {
      box.merge(*axis->getBoundingBox(nullptr));
    }
  }
  setBoundingBox(box);
}

void CoordsObjekt::computeBoundingSphere() {
  // Radius 0 gives the same start as the box: a single point when there are no axes.
  BoundingSphere sphere(getPosition(), 0.0f);
  for (int part = kWorldX; part <= kLocalZ; ++part) {
    if (SceneObjekt* axis = parts_[part].get()) {
      sphere.merge(axis->getBoundingSphere());
    }
  }
  setBoundingSphere(sphere);
}

bool CoordsObjekt::setPosition(const D3DXVECTOR3& position, const bool& propagate) {
  // The parts receive the gizmo's own position, not an offset from it, so they all share one
  // origin. They are given true whatever the caller asked for; propagate concerns only the gizmo's
  // own move, whose result is the one returned.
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
  // This is the value render tests, so the technique must be set for a pass before render is
  // called in it.
  setPassType(static_cast<std::int32_t>(technique));
}

}  // namespace Zelvo
