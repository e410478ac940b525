#pragma once
// The scene object that shows an animated mesh of the device's mesh registry
// ("ANIMESH_DATA" "NAME"): a frame hierarchy with static and skinned mesh
// containers, played by an animation controller of the object's own (a
// clone of the mesh's, so that objects of one mesh play independently).
//
//   update: the controller advances by the game clock's step (at most 2 s),
//           the frames follow under the world matrix, and every track that
//           passed the end of its set's period fires animationSetLooped;
//   render: the controller's pose is applied again, skinned containers are
//           skinned on the CPU and drawn in world space, static ones under
//           their frame's combined matrix; every pass draws the same way.
//
// Material values for the whole object: bump, reflection and specular
// ("ANIMESH_DATA"), own bump and reflection textures ("TEXTURES"); the
// containers give diffuse colours and textures per material.
//
// The object keeps the base save: it reads back as a mesh object. An
// unknown mesh name leaves it without a mesh (it draws nothing); a mesh
// without animations, or a controller that cannot be cloned, leaves it
// without a controller (it draws its frames' last pose). A skinned
// container whose bones cannot be found is logged once and not drawn.

#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3dx9/D3DXFrame.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

class AniMesh;
struct MeshContainer;
struct MeshFrame;
class Texture2D;

class AnimatedMeshObjekt : public SceneObjekt {
 public:
  // The tracks update examines.
  static constexpr UINT kTracks = 10;
  // The longest step update advances the controller by, in seconds.
  static constexpr double kMaxStep = 2.0;

  // The common part, then "ANIMESH_DATA" and "TEXTURES"; then the
  // technique of the diffuse pass ("Render").
  AnimatedMeshObjekt(const XMLNode& node, const ObjektContext& context);
  // Takes the source's mesh and material values; the controller is cloned
  // from the mesh's, not from the source's, so it starts where the mesh's
  // controller stands.
  AnimatedMeshObjekt(const AnimatedMeshObjekt& other);
  AnimatedMeshObjekt& operator=(const AnimatedMeshObjekt&) = delete;
  ~AnimatedMeshObjekt() override;

  SceneObjekt* clone() const override { return new AnimatedMeshObjekt(*this); }
  void update(Camera* camera) override;
  // Needs a mesh, an effect chosen for the pass and a camera.
  void render(Camera* camera) override;
  void computeBoundingBox() override;
  void computeBoundingSphere() override;

  AniMesh* getAniMesh() const { return m_mesh; }
  // Null without one; the object keeps its reference.
  ID3DXAnimationController* getAnimationController() const { return m_animcontroller.get(); }
  float getShadow() const { return m_shadow; }

  // The object, the track and the track's set, for each track that passed
  // a period boundary in update.
  sigslot::signal3<AnimatedMeshObjekt&, UINT, ID3DXAnimationSet*> animationSetLooped;

 private:
  struct DrawState;

  void readAniMeshData(const XMLNode& data);
  void readTextures(const XMLNode& node);
  void cloneController(int line);
  void reportLoops(const D3DXTRACK_DESC (&before)[kTracks], const bool (&known)[kTracks]);

  void setObjectParameters(DrawState& state) const;
  void drawFrames(DrawState& state, const D3DXFRAME* frame);
  void drawContainer(DrawState& state, const MeshFrame& frame, MeshContainer& container);
  bool skin(MeshContainer& container);
  void setMaterial(DrawState& state, const MeshContainer& container, DWORD material) const;

  // The registry's; neither retained nor released.
  AniMesh* m_mesh = nullptr;
  Retained<ID3DXAnimationController> m_animcontroller;
  float bumpAmount_ = 0.0f;
  Texture2D* bumpTexture_ = nullptr;
  float reflectionAmount_ = 0.0f;
  Texture2D* m_reflectionTexture = nullptr;
  float specularAmount_ = 0.0f;
  float specularPower_ = 55.0f;
  float m_shadow = 0.0f;
  bool ownBumpTexture_ = false;
  bool ownReflectionTexture_ = false;
  // A skinned container with bones missing was logged already.
  bool reportedMissingBones_ = false;
};

}  // namespace Zelvo
