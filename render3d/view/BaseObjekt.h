#pragma once
// What the render passes and the scene graph need of a scene object. The
// scene objects themselves live in a higher layer (scene/) and derive from
// this class; the pipeline reaches them only through it. Tests derive small
// objects of their own.
//
// A pass drops the objects of its list whose isDrawable is false, tells
// every other one the pass's technique and quality (setRenderPassTechnique)
// and then sorts and lights the list by the effects they choose; it draws
// each with render while its getEffect's technique is begun (null: the
// object is skipped). isInRenderPass decides which passes
// (and which steps of a pass, by the path's further names) list the object.

#include <cstdint>
#include <string>
#include <vector>

#include <core/AABB.h>
#include <core/NamedObject.h>
#include <core/sigslot.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/base/MyQuality.h>
#include <render3d/base/RenderPassTechnique.h>

namespace Zelvo {

class AttachPoint;
class Camera;
class Effect;
class OctreeNode;
class SceneGraph;
class TextureCube;
class XMLNode;

class BaseObjekt : public NamedObject {
 public:
  explicit BaseObjekt(const std::wstring& name) : NamedObject(name) {}
  // Named by the node's "NAME", else by its id.
  explicit BaseObjekt(const XMLNode* node) : NamedObject(node) {}
  ~BaseObjekt() override = default;

  // Emitted after the object's transform changed; the scene graph listens.
  sigslot::signal1<BaseObjekt&> transformChanged;

  virtual D3DXVECTOR3 getPosition() const = 0;
  virtual const D3DXMATRIX& getWorldMatrix() const = 0;
  // In world space.
  virtual AABB getBoundingBox() = 0;

  // False: the object is not drawn (beyond its far distance, no instances).
  virtual bool isDrawable() = 0;
  // Drawn with alpha blending and, among equal priorities, back to front.
  virtual bool isTransparent() = 0;
  // 0 means none; lower values are drawn first.
  virtual std::uint32_t getPriority() const { return 0; }
  // Non-zero: the object follows the camera and is never culled.
  virtual int getMoveWithCamera() const { return 0; }

  virtual void setRenderPassTechnique(RenderPassTechnique technique, MyQuality quality) = 0;
  // The effect to draw with for the technique just set; null skips the object.
  virtual Effect* getEffect() = 0;
  virtual void render(Camera* camera) = 0;
  // Whether the object takes part in the pass step named by the path
  // ([pass name], or [pass name, role word]).
  virtual bool isInRenderPass(const std::vector<std::wstring>& path) = 0;

  // The sun light: "g_LightDir", "g_LightDiffuse" and "g_LightAmbient" of
  // every effect the object draws with. The scene graph calls it on the
  // first object of each effect of a render list.
  virtual void setLightParams(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse,
                              const D3DXCOLOR& ambient) = 0;

  // The object's attach points, which cameras step through; the object
  // owns them and keeps their parent matrix current.
  virtual std::uint32_t getAttachPointCount() const { return 0; }
  virtual AttachPoint* getAttachPoint(std::uint32_t /*index*/) const { return nullptr; }

  // Instancing: an object drawn as an instance of another names it here;
  // the source draws all of its visible instances at once.
  virtual BaseObjekt* getInstanceSource() { return this; }
  virtual bool isInstancing() const { return false; }
  void clearVisibleInstances() { visibleInstances.clear(); }
  void addVisibleInstance(BaseObjekt* instance) { visibleInstances.push_back(instance); }
  const std::vector<BaseObjekt*>& getVisibleInstances() const { return visibleInstances; }

  // The squared distance from the eye (the camera's, or `viewPoint`).
  // Scene objects also follow the camera here and test their far distance.
  virtual void updateCameraDistance(const Camera* camera, const D3DXVECTOR3* viewPoint);
  double getCameraDistance() const { return cameraDistance; }

  // Scene objects switch their lights as they enter and leave a graph.
  SceneGraph* getSceneGraph() const { return sceneGraph; }
  virtual void setSceneGraph(SceneGraph* graph) { sceneGraph = graph; }
  // The scene-graph node that holds the object; null outside a graph.
  OctreeNode* getSceneGraphNode() const { return sceneGraphNode; }
  virtual void setSceneGraphNode(OctreeNode* node) { sceneGraphNode = node; }

  // The cube textures of the sun light that every object draws with; the
  // scene graph sets them before each list, holding no references.
  static void setSkyTexture(TextureCube* texture) { skyTexture = texture; }
  static void setBackgroundTexture(TextureCube* texture) { backgroundTexture = texture; }
  static void setEnvironmentTexture(TextureCube* texture) { environmentTexture = texture; }
  static TextureCube* getSkyTexture() { return skyTexture; }
  static TextureCube* getBackgroundTexture() { return backgroundTexture; }
  static TextureCube* getEnvironmentTexture() { return environmentTexture; }

  // Stamps the scene graph reads and writes.
  std::uint32_t instanceStamp = 0;
  std::uint32_t lightStamp = 0;

  // The vertex declaration last set on the device by any object; objects
  // skip setting it again. Each draw loop of a pass clears it first.
  static void clearDeclarationCache() { lastDeclaration = nullptr; }
  static const void* lastDeclaration;

 protected:
  void setCameraDistance(double distanceSq) { cameraDistance = distanceSq; }

 private:
  std::vector<BaseObjekt*> visibleInstances;
  double cameraDistance = 0.0;
  SceneGraph* sceneGraph = nullptr;
  OctreeNode* sceneGraphNode = nullptr;

  static TextureCube* skyTexture;
  static TextureCube* backgroundTexture;
  static TextureCube* environmentTexture;
};

}  // namespace Zelvo
