#pragma once
// The world the 3D world's fuzz targets read into: the program's device on
// the null backend (FuzzDevice.h), in a scene, under an engine whose object
// registry, scene graph and spline registry are made as the program makes
// them, with the scene's shading routines and the scene's and the terrain's
// kinds (the terrain's reaching that spline registry and the registry's
// terrains); the game's effect bundles ("Objekte", "Gelaende", "Baeume",
// "Strassen", "Kueste": the archive's effect files, copied into the working
// folder), the texture "Gitter" (the device's saved image) that the ground's
// trees and the seeds name, a camera above the ground, and the spline "weg"
// of the ground (WorldFuzz.h), all made once.

#include <filesystem>
#include <memory>

#include <shading/RegisterSceneRoutines.h>

#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <fuzz/FuzzDevice.h>
#include <fuzz/WorldFuzz.h>
#include <graphics/EffectManager.h>
#include <graphics/TextureManager.h>
#include <graphics/TextureSizeLimits.h>
#include <input/DirectInputInterface.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/LookAtCamera.h>
#include <render3d/view/RenderContext.h>
#include <scene/manager/SceneKinds.h>
#include <terrain/TerrainKinds.h>
#include <terrain/heightmap/TerrainContext.h>

namespace fuzz {

class FuzzWorldServices : public FuzzDeviceServices {
 public:
  Zelvo::SceneManagers createSceneManagers() override {
    Zelvo::SceneManagers managers;
    managers.objekte = new Zelvo::ObjektManager(fuzzObjektServices());
    managers.sceneGraph = new Zelvo::SceneGraph;
    managers.splines = new Zelvo::SplineManager;
    Zelvo::registerSceneKinds(managers.objekte->getFactory());
    terrains_ = std::make_unique<Zelvo::ObjektTerrains>(*managers.objekte);
    Zelvo::registerTerrainKinds(
        managers.objekte->getFactory(),
        {*managers.splines, *terrains_, Zelvo::D3DInterface::getInstance()->getTextureContext()});
    managers.objekte->connectSceneGraph(managers.sceneGraph);
    return managers;
  }
  void destroySceneManagers(Zelvo::SceneManagers& managers) override {
    delete managers.objekte;
    managers.objekte = nullptr;
    terrains_.reset();
    delete managers.sceneGraph;
    managers.sceneGraph = nullptr;
    delete managers.splines;
    managers.splines = nullptr;
  }

 private:
  std::unique_ptr<Zelvo::ObjektTerrains> terrains_;
};

// The engine's world; null when the device does not start.
inline World* fuzzWorld() {
  static World* const world = []() -> World* {
    Zelvo::shading::registerSceneRoutines();
    if (!startFuzzDevice<FuzzWorldServices>()) {
      return nullptr;
    }
    Zelvo::D3DInterface& d3d = *Zelvo::D3DInterface::getInstance();
    std::filesystem::create_directories("data/FX");
    std::filesystem::copy(ZELVO_SOURCE_DIR "/data/archive/data/FX", "data/FX",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    Zelvo::XMLNode effects;
    if (effects.load(L"data\\FX\\effecte.fxf", 0)) {
      d3d.getEffectManager()->load(&effects);
    }
    d3d.getDevice()->BeginScene();
    Zelvo::XMLNode textures;
    textures.load(
        LR"(<TEXTURES><TEXTUR2D NAME="Gitter"><FILE FILENAME="data\textures\grid.png"/>
        </TEXTUR2D></TEXTURES>)",
        1);
    d3d.getTextureManager()->load(textures, Zelvo::kNoTextureSizeLimits);
    static const Zelvo::RenderContext context{
        d3d, Zelvo::DirectInputInterface::getInstance()->inputState(),
        *Zelvo::TastaturLayoutManager::getInstance(), *Zelvo::EffectManager::getInstance(),
        nullptr};
    static Zelvo::LookAtCamera camera(L"Fuzz", context);
    camera.setPosition(D3DXVECTOR3(-10.0f, 30.0f, -10.0f));
    camera.setLookAt(D3DXVECTOR3(32.0f, 0.0f, 32.0f));
    const Zelvo::ZelvoEngine& engine = *Zelvo::ZelvoEngine::getInstance();
    static World made{*engine.getObjektManager(), *engine.getSplineManager(), &camera};
    addGroundSpline(made.splines);
    return &made;
  }();
  return world;
}

}  // namespace fuzz
