#pragma once
// The archive's terrains and what lies on them, drawn at 1024 x 768 through
// a render manager's scene pass on the program's device (ProgramScreen):
// the files a benchmark copies into the working folder, the archive's
// effects and the texture lists it names loaded, the terrain kinds known
// to the object manager (they find each other's terrains through it), one
// sun, and a camera of 60 degrees. A step that fails leaves the reason in
// fault().

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <benchmarks/support/ProgramScreen.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/LookAtCamera.h>
#include <scene/manager/ObjektManager.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/terrain/TerrainWorld.h>

namespace benchmark_support {

class TerrainScene {
 public:
  TerrainScene();
  TerrainScene(const TerrainScene&) = delete;
  TerrainScene& operator=(const TerrainScene&) = delete;
  ~TerrainScene();

  const std::string& fault() const { return fault_; }
  void fail(const std::string& why);

  // Copies `files` under `folder` (of the source tree or of the build)
  // into the working folder.
  void copyFiles(const std::string& folder, std::initializer_list<const char*> files);
  // The archive's effect list (data\FX\effecte.fxf) and the texture list
  // `list`, both copied in before.
  void loadEffectsAndTextures(const wchar_t* list);
  // The objects of the objects file `file` (copied in before) whose names
  // `names` gives, or all of them; fails when none loads.
  std::vector<Zelvo::SceneObjekt*> load(const wchar_t* file,
                                        std::initializer_list<const wchar_t*> names = {});

  void setSun(const D3DXVECTOR3& toLight, const D3DXCOLOR& diffuse, const D3DXCOLOR& ambient);
  void look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float zNear, float zFar);
  const Zelvo::Camera& camera() const { return *camera_; }

  // The target cleared to `colour`, then the scene pass.
  void frame(D3DCOLOR colour);
  void finish() const { screen_.finish(); }

 private:
  // First made and last gone: the objects drawing on its device go first.
  ProgramScreen screen_;
  Zelvo::SceneGraph graph_;
  Zelvo::ObjektManager objects_{objekt_test::programServices()};
  terrain_test::TerrainWorld world_;
  std::unique_ptr<Zelvo::RenderManager> renderManager_;
  std::unique_ptr<Zelvo::LookAtCamera> camera_;
  std::string fault_;
};

}  // namespace benchmark_support
