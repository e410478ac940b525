#pragma once
// The scene objects that take part in 3D drawing, and the render lists the
// passes draw: the objects a camera sees, those of one pass (by its path),
// their camera distances, instancing and draw order, and the sun light with
// its cube textures.
//
// The objects live in an octree (OctreeNode). A graph made without a region
// has a root without one: it never divides and every camera sees every
// object, in the order added. A graph made with a region divides it as
// objects come, and a camera sees only the objects whose box is not outside
// its frustum (and those that follow the camera or have no usable box):
//
//   SceneGraph graph(AABB({-500, -50, -500}, {500, 200, 500}));
//   graph.addObject(house);              // follows its moves and deletion
//   graph.getVisibleObjects(camera, visible);
//
// The graph holds no references: an object that is deleted leaves by its
// destroyed signal, and one that moves is placed anew by its
// transformChanged signal (objects added with signals connected).
//
// The "SG_" console commands list, add and remove objects; they find objects
// through the directory set on the graph and cameras through the camera
// manager.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <core/AABB.h>
#include <core/ConsoleCommandReceiver.h>
#include <platform/d3dx9/D3DXMath.h>
#include <render3d/scenegraph/OctreeNode.h>
#include <render3d/scenegraph/SunLightSystem.h>

namespace Zelvo {

class BaseObjekt;
class Camera;
class CameraManager;
class Effect;
class NamedObject;
class SceneObjectDirectory;

class SceneGraph : public ConsoleCommandReceiver {
 public:
  // Divides `region`; the zero box (the default) is no region, and the
  // graph culls nothing. A region that is not finite or has no volume is
  // logged and taken as none. The sun light takes the program's device
  // from here.
  explicit SceneGraph(const AABB& region = AABB());
  // The objects still in the graph are told that they left it.
  ~SceneGraph() override;
  SceneGraph(const SceneGraph&) = delete;
  SceneGraph& operator=(const SceneGraph&) = delete;

  // An object already in a graph stays where it is. The graph lets go of an
  // object when it is deleted; with connectSignals it also follows its moves.
  void addObject(BaseObjekt* object, bool connectSignals = true);
  // Also clears the graph of an object that is in no node.
  void removeObject(BaseObjekt* object, bool disconnectSignals = true);
  // Every object: the root's, then its children's in order.
  std::vector<BaseObjekt*> getObjects() const;
  const OctreeNode& getRoot() const { return root; }

  // Appends every object the camera sees (see the top of this file).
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
  // grouped by effect (the effects in the order they first come), then
  // transparent ones from far to near (an unknown distance counts as the
  // farthest). Equal objects keep their order.
  void sort(std::vector<BaseObjekt*>& list);
  // Hands the sun's cube textures to all objects, and the sun light to the
  // first object of each effect in the list when that object has not had
  // the current light yet; it sets the light on the effect for the others.
  void setLightParams(std::vector<BaseObjekt*>& list);

  SunLightSystem& getSunLightSystem() { return sunLight; }

  // Where the "SG_" commands find objects and cameras by name; without
  // them no name is found. Neither is owned.
  void setObjectDirectory(SceneObjectDirectory* directory) { objectDirectory = directory; }
  void setCameraManager(CameraManager* manager) { cameraManager = manager; }

 private:
  // The "SG_" commands (SceneGraphCommands.cpp).
  static const ConsoleCommandRow<SceneGraph> kCommands[];

  void onObjectDeleted(NamedObject* object);
  void onObjectMoved(BaseObjekt& object);
  void onSunLightChanged() { ++lightStamp; }
  void registerCommands();
  void disconnectFrom(BaseObjekt& object);
  // For an object whose box cannot place it (every camera sees it).
  static void logUnusableBox(const BaseObjekt& object);

  // What the draw order compares of an object.
  struct DrawKey {
    BaseObjekt* object;
    std::uint32_t priority;
    bool transparent;
    std::size_t effectRank;  // its effect's place among the list's effects
    double distance;         // sortDistance
  };
  // Whether a is drawn before b.
  static bool drawsBefore(const DrawKey& a, const DrawKey& b);
  // The squared camera distance to sort by; one that is not a number counts
  // as the farthest, so that the order stays a strict one.
  static double sortDistance(const BaseObjekt* object);
  // One line per object, "name Pos: x y z", the farthest from the camera
  // first.
  static std::wstring describeObjects(std::vector<BaseObjekt*> objects);
  // The objects the named camera sees ("NULL": the active camera).
  std::wstring describeVisibleObjects(const std::wstring& cameraName);

  OctreeNode root;
  SunLightSystem sunLight;
  std::uint32_t instanceFrame = 1;
  std::uint32_t lightStamp = 1;
  SceneObjectDirectory* objectDirectory = nullptr;
  CameraManager* cameraManager = nullptr;
};

}  // namespace Zelvo
