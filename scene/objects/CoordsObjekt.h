#pragma once
// The coordinate gizmo ("COORDS"): up to ten parts, each an object of any
// kind made from its own node ("COORDS_DATA" children WORLD_X, WORLD_Y,
// WORLD_Z, LOKAL_X, LOKAL_Y, LOKAL_Z, MOVE, SCALE, ROTATE, VELOCITY). The
// gizmo owns its parts alone (they are in no registry and no scene graph),
// moves them with itself, hands them alpha, camera distance and technique,
// and draws over everything the local axes, the world axes (not while its
// manager's editor moves in the object's own space) and the handle of the
// editor's operation (move, scale, rotate or velocity). Scale and rotation
// stay the parts' own.
//
//   <OBJEKT NAME="COORDS" TYPE="COORDS">
//     <COORDS_DATA>
//       <WORLD_X NAME="AchseX" TYPE="MESH"> ... </WORLD_X>
//     </COORDS_DATA>
//   </OBJEKT>

#include <array>
#include <functional>
#include <span>

#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

class CoordsObjekt : public SceneObjekt {
 public:
  enum Part {
    kWorldX,
    kWorldY,
    kWorldZ,
    kLocalX,
    kLocalY,
    kLocalZ,
    kMove,
    kScale,
    kRotate,
    kVelocity,
    kPartCount,
  };
  // Makes a part from its node (one reference, the caller's), or null.
  using PartMaker = std::function<SceneObjekt*(const XMLNode&)>;

  CoordsObjekt(const XMLNode& node, const ObjektContext& context, const PartMaker& makePart);
  // Holds copies of the source's parts.
  CoordsObjekt(const CoordsObjekt& source);

  SceneObjekt* clone() const override { return new CoordsObjekt(*this); }
  // In the shadow, normal and deferred passes only.
  void render(Camera* camera) override;
  // Its own position merged with the axes' boxes and spheres.
  void computeBoundingBox() override;
  void computeBoundingSphere() override;
  bool setPosition(const D3DXVECTOR3& position, const bool& propagate) override;
  // The parts' alone: the gizmo keeps its own eye, distance and alpha.
  void updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) override;
  void setAlpha(const float& alpha) override;
  void setRenderPassTechnique(RenderPassTechnique technique, MyQuality shadowQuality) override;

  SceneObjekt* getPart(Part part) const { return parts_[part].get(); }

 private:
  template <class Visit>
  void forEachPart(const std::array<Part, kPartCount>& order, Visit visit) const;
  void renderParts(std::span<const Part> parts, Camera* camera);

  std::array<Retained<SceneObjekt>, kPartCount> parts_;
};

}  // namespace Zelvo
