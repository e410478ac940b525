/*
 * Builds a scene graph, an object manager, a render manager with a single pass and a camera on top
 * of ProgramScreen, then draws objects loaded from files through that pass. Files have to be
 * copied in before they are loaded, and look() has to place the camera before frame() draws with
 * it. Failures do not throw: the first reason stays in fault_, which callers check before going
 * on.
 */
#include "benchmarks/support/TerrainScene.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/EffectManager.h>
#include <graphics/TextureManager.h>
#include <render3d/passes/RenderPass.h>
#include <terrain/TerrainKinds.h>
#include <tests/render3d/view/RenderContextSupport.h>

namespace benchmark_support {

TerrainScene::TerrainScene() : fault_(screen_.fault()) {
  if (!fault_.empty()) {
    // renderManager_ and camera_ stay null from here, so look(), camera() and frame() may not be
    // called on a scene whose device did not start.
    return;
  }
  objects_.connectSceneGraph(&graph_);
  world_.findIn(objects_);
  // Registered before any load(), which needs the factory to know the terrain kinds.
  Zelvo::registerTerrainKinds(objects_.getFactory(),
                              world_.context(ProgramScreen::d3d().getTextureContext()));
  renderManager_ = std::make_unique<Zelvo::RenderManager>();
  Zelvo::XMLNode passes;
  // The XML itself is passed here, with 1; the loads from files below pass a path with 0. frame()
  // asks for the pass by the same name, SCENE.
  passes.load(std::wstring(LR"(<RENDERPASSES><RENDERPASS NAME="SCENE"/>
      <ACTIVE_RENDERPASSES> "|SCENE|" </ACTIVE_RENDERPASSES></RENDERPASSES>)"),
              1);
  renderManager_->load(passes);
  renderManager_->setSceneGraph(&graph_);
  camera_ = std::make_unique<Zelvo::LookAtCamera>(L"Benchmark", render3d_test::loneContext());
  camera_->setFOV(60.0, 0.0);
  // The cast comes before the division: 1024 / 768 is 1.33 in floats but 1 in integers.
  camera_->setAspectRatio(static_cast<float>(ProgramScreen::kWidth) / ProgramScreen::kHeight);
}

TerrainScene::~TerrainScene() {
  // The render manager goes first, as it was given a pointer to the graph. The objects are cleared
  // here because world_, declared after objects_, would otherwise be destroyed before them.
  renderManager_.reset();
  objects_.clear();
}

void TerrainScene::fail(const std::string& why) {
  // Keeps the first reason, since later failures often only follow from it.
  if (fault_.empty()) {
    fault_ = why;
  }
}

void TerrainScene::copyFiles(const std::string& folder, std::initializer_list<const char*> files) {
  for (const char* file : files) {
    screen_.copyFile(folder, file);
  }
}

void TerrainScene::loadEffectsAndTextures(const wchar_t* list) {
  Zelvo::XMLNode effects;
  Zelvo::XMLNode textures;
  // Both lists have to load before either manager is given anything.
  if (!effects.load(L"data\\FX\\effecte.fxf", 0) || !textures.load(list, 0)) {
    fail("the effect or the texture list did not load");
    return;
  }
  ProgramScreen::d3d().getEffectManager()->load(&effects);
  ProgramScreen::d3d().getTextureManager()->load(textures, Zelvo::kNoTextureSizeLimits);
}

std::vector<Zelvo::SceneObjekt*> TerrainScene::load(const wchar_t* file,
                                                    std::initializer_list<const wchar_t*> names) {
  Zelvo::XMLNode objects;
  // An earlier fault skips the load, and fail() then leaves that earlier reason standing.
  if (!fault_.empty() || !objects.load(file, 0)) {
    fail("an objects file did not load");
    return {};
  }
  if (names.size() > 0) {
    // Copies the wanted objects into a new list in the order the loop meets them, not that of
    // `names`. A name that matches nothing is passed over; only an empty result fails below.
    Zelvo::XMLNode chosen(L"OBJEKTE");
    for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(objects, L"OBJEKT")) {
      std::wstring name;
      Zelvo::readAttribute(child, L"NAME", name);
      for (const wchar_t* wanted : names) {
        if (name == wanted) {
          chosen.addChild(new Zelvo::XMLNode(child));
        }
      }
    }
    objects = chosen;
  }
  std::vector<Zelvo::SceneObjekt*> loaded = objects_.loadObjects(objects);
  if (loaded.empty()) {
    fail("no object of an objects file loaded");
  }
  return loaded;
}

void TerrainScene::setSun(const D3DXVECTOR3& toLight, const D3DXCOLOR& diffuse,
                          const D3DXCOLOR& ambient) {
  graph_.getSunLightSystem().setLight(toLight, diffuse, ambient);
}

void TerrainScene::look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, float zNear, float zFar) {
  camera_->setZNearFar(zNear, zFar);
  camera_->setPosition(eye);
  camera_->setLookAt(at);
  // Comes last, so that the matrices take in the new range, eye and target together.
  camera_->updateMatrices();
}

void TerrainScene::frame(D3DCOLOR colour) {
  screen_.clear(colour);
  renderManager_->getRenderPass(L"SCENE")->render(camera_.get());
}

}  // namespace benchmark_support
