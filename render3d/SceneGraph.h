#pragma once
// The scene objects that take part in 3D drawing, and the render lists the
// passes draw: the objects a camera sees, those of one pass (by its path),
// their camera distances, instancing and draw order, and the sun light.
//
// The graph holds its objects in one list, in the order they were added
// (the octree's root, which culls nothing); it holds no references, and an
// object that is deleted leaves the list by its destroyed signal.

#include <cstdint>
#include <string>
#include <vector>

#include <core/sigslot.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/SunLightSystem.h>

namespace Zelvo {

class BaseObjekt;
class Camera;
class NamedObject;

class SceneGraph : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  SceneGraph();
  ~SceneGraph() override;
  SceneGraph(const SceneGraph&) = delete;
  SceneGraph& operator=(const SceneGraph&) = delete;

  // An object already in the graph stays where it is.
  void addObject(BaseObjekt* object);
  void removeObject(BaseObjekt* object);
  const std::vector<BaseObjekt*>& getObjects() const { return objects; }

  // Appends every object the camera sees, in list order.
  void getVisibleObjects(Camera* camera, std::vector<BaseObjekt*>& out);
  // The visible objects that belong to the pass path (all of them without
  // one), sorted by the draw order when asked.
  void getRenderList(Camera* camera, std::vector<BaseObjekt*>& out,
                     const std::vector<std::wstring>* passPath, const bool& sort);
  // Each object's squared distance to the camera's eye or the view point.
  void calcCameraParams(Camera* camera, std::vector<BaseObjekt*>& list,
                        const D3DXVECTOR3* viewPoint);
  // Replaces the instances of instanced objects by their sources, in front.
  void createInstanceList(std::vector<BaseObjekt*>& list);
  // The draw order: priorities first (lower first), then opaque objects
  // grouped by effect, then transparent ones from far to near.
  void sort(std::vector<BaseObjekt*>& list);
  // Hands the sun light to the list's first object when it has not had the
  // current light yet.
  void setLightParams(std::vector<BaseObjekt*>& list);

  SunLightSystem& getSunLightSystem() { return sunLight; }

 private:
  void onObjectDeleted(NamedObject* object);
  void onSunLightChanged() { ++lightStamp; }

  std::vector<BaseObjekt*> objects;
  SunLightSystem sunLight;
  std::uint32_t instanceFrame = 1;
  std::uint32_t lightStamp = 1;
};

}  // namespace Zelvo
