#pragma once
// The base of every scene object of the world: what all kinds share beyond
// what the render passes ask (BaseObjekt). It keeps
//  - the transform: own position, scale, rotation, the camera offset of an
//    object that follows the camera, and the world matrix made of them;
//    each setter answers whether the value changed and only then emits its
//    signals, synchronously;
//  - the world box (and sphere), which the kinds compute from their geometry;
//  - the render settings: transparency, alpha, far-distance fading, mask
//    colour, priority, billboard and camera-follow modes, the effect bundle
//    and the effect chosen for the current pass, and which passes draw it;
//  - attach points, lights and sounds;
//  - the instance relation: copies are instances of the root of their copy
//    chain, which may draw them all at once.
// What a copy takes over is one value (SceneObjektSettings), a private
// base so that its fields keep their names here; kinds read it through the
// getters and hand their results (box, sphere, effect, pass) to the
// protected setters.
// The object node's common part is read by the node constructor and
// written by save (SceneObjektNode.cpp); the instance relation lives in
// SceneObjektInstances.cpp, lights and sounds in SceneObjektLights.cpp.
//
// Modes of "BILLBOARD" and "MOVE_WITH_CAMERA": 0 off, 1 the object follows
// the camera in update, 2 and more also in updateCameraDistance.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <render3d/view/BaseObjekt.h>
#include <scene/objects/LightAttachPoint.h>
#include <scene/objects/ObjektContext.h>
#include <scene/objects/PlayableSound.h>
#include <scene/objects/SceneObjektSettings.h>

namespace Zelvo {

class PlayingSoundCue;
class XMLNode;

class SceneObjekt : public BaseObjekt, private SceneObjektSettings {
 public:
  // Reads the node's common part: "NAME", "BASE_DATA", "TEXTURES",
  // "SOUNDS", "AMBIENT_SOUNDS"; kinds read their own block after it.
  SceneObjekt(const XMLNode& node, const ObjektContext& context);
  // The copy takes the source's context and settings, copies of its
  // attach points, lights (times drawn anew) and sounds, and is registered
  // as an instance of the source's root.
  SceneObjekt(const SceneObjekt& source);
  SceneObjekt& operator=(const SceneObjekt&) = delete;
  // Hands its instances to the first of them, which becomes their source.
  ~SceneObjekt() override;

  // Writes the common part into the object node; "TYPE" stays empty for
  // kinds that the factory makes by default.
  void save(XMLNode* node) override;

  // A new copy (copy constructor), or null where a kind cannot be copied.
  virtual SceneObjekt* clone() const = 0;
  // How many build levels the object needs; the loader rebuilds every
  // object for each level below the largest answer.
  virtual std::int32_t getKind() const { return 1; }
  virtual void rebuild(const std::int32_t& /*level*/) {}
  // Moves the sounds, then follows the camera (billboard, camera follow).
  virtual void update(Camera* camera);
  // Kinds draw themselves for the pass chosen last; the base draws nothing.
  void render(Camera* /*camera*/) override {}

  virtual void switchLightsOn();
  virtual void switchLightsOff();
  // Only inside a scene graph and with automatic switching.
  virtual void autoSwitchLights(const float& timeOfDay);
  // A non-zero `autoSwitch` turns automatic switching on. Lights go on only
  // while the object is in a scene graph, unless switching is manual.
  virtual void setLightsOn(const bool& on, const std::int32_t& autoSwitch);

  // Kinds with geometry intersect the ray and answer the hit distance in
  // units of `direction`; `nearest` is the caller's nearest hit so far.
  virtual bool getIntersectionDist(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                                   float nearest, float* distance);
  // The world box, recomputed when stale; kinds with parts may answer the
  // box of the parts the camera sees.
  virtual const AABB* getBoundingBox(const Camera* camera);
  // The stored world box of every kind, recomputed when stale.
  AABB getBoundingBox() override;
  // The world box as a solid or wireframe cube in one colour, by the box
  // drawer of the manager that made the object (none without a manager).
  virtual void drawBoundingBox(std::uint32_t colour, bool solid);
  virtual void computeBoundingBox() {}
  virtual void computeBoundingSphere() {}
  // The sphere, recomputed when stale.
  const BoundingSphere& getBoundingSphere();

  // The transform setters answer whether the value changed (a NaN
  // component counts as changed). `propagate` is for kinds with parts.
  virtual bool setPosition(const D3DXVECTOR3& position, const bool& propagate);
  virtual bool setScale(const D3DXVECTOR3& scale);
  // Degrees: yaw, pitch, roll.
  virtual bool setRotationYawPitchRoll(const D3DXVECTOR3& degrees, const bool& propagate);
  // Taken as given, not normalised.
  virtual bool setRotation(const D3DXQUATERNION& rotation, const bool& propagate);
  virtual bool setRotation(const D3DXMATRIX& rotation, const bool& propagate);
  // Degrees: heading, attitude, bank.
  virtual bool setRotationEuler(const D3DXVECTOR3& degrees, const bool& propagate);
  // Position, scale and rotation of the matrix, all three set. A matrix
  // without a scale to take out (a zero axis) changes nothing: false.
  virtual bool setTransform(const D3DXMATRIX& matrix, const bool& propagate);
  virtual void setVelocity(const D3DXVECTOR3& /*velocity*/) {}

  void updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) override;
  // Keeps alpha in [0, 1]; NaN counts as 0.
  virtual void setAlpha(const float& alpha);
  void setLightParams(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse,
                      const D3DXCOLOR& ambient) override;
  Effect* getEffect() override { return m_effect; }
  void setRenderPassTechnique(RenderPassTechnique technique, MyQuality shadowQuality) override;
  bool isInRenderPass(const std::vector<std::wstring>& path) override;
  virtual void setMaskColor(const float color[4]);

  // The last sound of that name plays at the object; null when
  // `onlyFor` names another object or nothing plays.
  virtual PlayingSoundCue* playSound(const std::wstring& name, SceneObjekt* const* onlyFor);
  // Once per object: a random number of random ambient sounds.
  virtual void playAmbientSounds();
  virtual void updateSoundPositions();

  D3DXVECTOR3 getPosition() const override { return m_position; }
  const D3DXVECTOR3& getWorldPosition() const { return m_worldPosition; }
  const D3DXVECTOR3& getScale() const { return m_scale; }
  const D3DXQUATERNION& getRotation() const { return m_rotation; }
  const D3DXMATRIX& getWorldMatrix() const override { return m_worldMatrix; }
  bool isTransparent() override;
  bool isDrawable() override;
  int getMoveWithCamera() const override { return m_moveWithCamera; }
  std::uint32_t getPriority() const override { return m_priority; }
  void setSceneGraph(SceneGraph* graph) override;
  void setSceneGraphNode(OctreeNode* node) override;
  std::uint32_t getAttachPointCount() const override;
  AttachPoint* getAttachPoint(std::uint32_t index) const override;

  void updateWorldMatrix();
  // In degrees, each in [0, 360): yaw, pitch and roll, as the console shows them.
  D3DXVECTOR3& getRotationYawPitchRoll(D3DXVECTOR3& out) const;
  // In degrees, not wrapped: (heading, attitude, bank).
  D3DXVECTOR3& getRotationEuler(D3DXVECTOR3& out) const;

  // Instances: the source answers itself once it has instances.
  SceneObjekt* getInstanceSource() override;
  // Registers `instance` with the root of this object's chain; false for
  // null, an object of the chain itself, or one registered already.
  bool addInstance(SceneObjekt* instance);
  // Hands this object's instances over to `source`.
  void setInstanceSource(SceneObjekt* source);
  void onInstanceDestroyed(NamedObject* object);
  std::map<std::int32_t, SceneObjekt*> getInstances() const { return m_instances; }

  const std::vector<Retained<LightAttachPoint>>& getLights() const { return m_lights; }
  const std::vector<Retained<PlayableSound>>& getSounds() const { return m_sounds; }
  const std::vector<std::wstring>& getAmbientSoundNames() const { return m_ambientSoundNames; }
  std::uint32_t getAmbientSoundsMin() const { return m_ambientSoundsMin; }
  std::uint32_t getAmbientSoundsMax() const { return m_ambientSoundsMax; }
  bool areLightsOn() const { return m_lightsOn; }
  bool isAutoSwitchingLights() const { return m_autoSwitchLights; }
  std::uint32_t getLightType() const { return m_lightType; }
  float getAlpha() const { return m_alpha; }
  const float* getFarDist() const { return m_farDist; }
  bool isFarDistEnabled() const { return m_farDistEnabled; }
  const float* getMaskColor() const { return m_maskColor; }
  EffectBundle* getEffectBundle() const { return m_effectBundle; }
  TextureCube* getSkyTexture() const { return m_skyTexture; }
  bool usesStandardEnvironment() const { return m_useStandardEnv; }
  std::int32_t getBillboard() const { return m_billboard; }
  bool insertsInSceneGraph() const { return m_insertInSceneGraph; }
  std::int32_t getPassType() const { return m_passType; }
  const D3DXVECTOR3& getEyePosition() const { return m_eyePosition; }
  const ObjektContext& getContext() const { return context_; }
  const SceneObjektSettings& getSettings() const { return *this; }

  // Marks a copy that a tree placement made, with the placing object's name.
  void setPlaced(const std::wstring& placedBy);
  bool isPlaced() const { return m_placed; }
  const std::wstring& getPlacedBy() const { return m_placedBy; }

  sigslot::signal2<SceneObjekt&, const D3DXVECTOR3&> m_positionChanged;
  sigslot::signal2<SceneObjekt&, const D3DXVECTOR3&> m_scaleChanged;
  sigslot::signal2<SceneObjekt&, const D3DXQUATERNION&> m_rotationChanged;

 protected:
  // Called after the time of day switched one light on or off.
  virtual void onLightSwitched(bool /*on*/) {}

  // The box and sphere as the kind last handed them over, not recomputed.
  const AABB& getStoredBoundingBox() const { return m_boundingBox; }
  const BoundingSphere& getStoredBoundingSphere() const { return m_boundingSphere; }
  // A kind's computed bounds; they stay fresh until the transform changes.
  void setBoundingBox(const AABB& box);
  void setBoundingSphere(const BoundingSphere& sphere);
  // For kinds that decide the far-distance fading of their parts themselves.
  void setWithinFarDist(bool within) { m_withinFarDist = within; }
  // getEffect for the kinds' const members.
  Effect* getPassEffect() const { return m_effect; }
  // For kinds that choose the effect of a pass themselves.
  void setEffect(Effect* effect) { m_effect = effect; }
  void setEffectBundle(EffectBundle* bundle) { m_effectBundle = bundle; }
  void setPassType(std::int32_t passType) { m_passType = passType; }
  // The object's own environment; the standard one no longer applies.
  void useSkyTexture(TextureCube* texture);

 private:
  // Degrees in; the quaternions the setters and the node keys use.
  static D3DXQUATERNION quaternionFromYawPitchRoll(const D3DXVECTOR3& degrees);
  static D3DXQUATERNION quaternionFromEuler(const D3DXVECTOR3& degrees);

  void readNode(const XMLNode& node);
  void readBaseData(const XMLNode& baseData);
  void readFarDist(const XMLNode& baseData);
  void readRotation(const XMLNode& baseData);
  void readLightParams(const XMLNode& lightParams);
  void readCameraAttach(const XMLNode& baseData);
  void readTextures(const XMLNode& node);
  void readSounds(const XMLNode& node);
  void writeBaseData(XMLNode& baseData);
  void writeLightParams(XMLNode& baseData);
  void writeSoundNodes(XMLNode& node);
  void emitPositionChange();
  // m_boundingBox, recomputed first when stale.
  const AABB& freshBoundingBox();
  void followCamera(const Camera& camera);
  void turnToCamera(const Camera& camera);
  void handOverInstances();

  ObjektContext context_;
  bool m_boxDirty = true;
  bool m_sphereDirty = true;
  D3DXVECTOR3 m_eyePosition{0.0f, 0.0f, 0.0f};
  bool m_withinFarDist = true;
  std::int32_t m_passType = 0;
  std::vector<Retained<AttachPoint>> m_attachPoints;
  std::vector<Retained<LightAttachPoint>> m_lights;
  std::map<std::int32_t, SceneObjekt*> m_instances;
  SceneObjekt* m_instanceSource;
  std::vector<Retained<PlayableSound>> m_sounds;
  bool m_ambientSoundsStarted = false;
};

}  // namespace Zelvo
