#include "services/ServiceSet.h"

#include <shading/RegisterSceneRoutines.h>

#include <core/GOBManager.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <gui/GUISystem.h>
#include <input/DInputInitParams.h>
#include <input/DirectInputInterface.h>
#include <input/Inputmanager.h>
#include <input/KeyState.h>
#include <input/TastaturLayout.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/CameraManager.h>
#include <scene/manager/ObjektManager.h>
#include <scene/manager/SceneKinds.h>
#include <services/EngineConsole.h>
#include <services/MeshFolderLoader.h>
#include <sound/SoundInitParams.h>
#include <sound/SoundInterface.h>
#include <terrain/TerrainKinds.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/splines/SplineManager.h>

namespace Zelvo {

namespace {

// The program's cameras; the game runs without one.
constexpr wchar_t kServiceSetCameraFile[] = L"data\\cameras.cam";

}  // namespace

ServiceSet::ServiceSet() = default;
ServiceSet::~ServiceSet() = default;

std::unique_ptr<ConfigSection> ServiceSet::makeDeviceParams(Window& window) {
  return std::make_unique<D3DInitParams>(&window);
}

std::unique_ptr<ConfigSection> ServiceSet::makeSoundParams() {
  return std::make_unique<SoundInitParams>();
}

std::unique_ptr<ConfigSection> ServiceSet::makeInputParams(Window& window) {
  return std::make_unique<DInputInitParams>(&window);
}

D3DInterface* ServiceSet::device() {
  return D3DInterface::getInstance();
}

DirectInputInterface* ServiceSet::input() {
  return DirectInputInterface::getInstance();
}

Inputmanager* ServiceSet::inputBindings() {
  return Inputmanager::getInstance();
}

SoundInterface* ServiceSet::sound() {
  return SoundInterface::getInstance();
}

GUISystem* ServiceSet::gui() {
  return GUISystem::getInstance();
}

D3DXFontInterface* ServiceSet::fonts() {
  return D3DXFontInterface::getInstance();
}

CameraManager* ServiceSet::cameras() {
  return CameraManager::getInstance();
}

SceneManagers ServiceSet::createSceneManagers() {
  SceneManagers managers;
  managers.sceneGraph = new SceneGraph;
  managers.sceneGraph->setCameraManager(CameraManager::getInstance());
  managers.renderManager = new RenderManager;
  // The cameras find their focal depth through the render manager's
  // picking pass while it exists.
  CameraManager::getInstance()->setRenderServices(managers.renderManager);
  // The scene objects reach the 3D world through one context, built here:
  // the device, its registries, the engine's game clock, the deferred
  // renderer's lights and the sound interface.
  D3DInterface& device = *D3DInterface::getInstance();
  managers.objekte = new ObjektManager(
      ObjektServices{device, *device.getEffectManager(), *device.getTextureManager(),
                     *device.getMeshManager(), ZelvoEngine::getInstance()->getPerfTimer(),
                     managers.renderManager->getDeferredRenderer(), SoundInterface::getInstance()});
  managers.splines = new SplineManager;
  registerSceneKinds(managers.objekte->getFactory());
  // The terrain kinds reach the 3D world through one context, built here;
  // so do the weight trees made without one.
  terrains_ = std::make_unique<ObjektTerrains>(*managers.objekte);
  const TerrainContext terrain{*managers.splines, *terrains_, device.getTextureContext()};
  registerTerrainKinds(managers.objekte->getFactory(), terrain);
  ParameterContext::setWorld(terrain.parameters());
  managers.objekte->connectSceneGraph(managers.sceneGraph);
  return managers;
}

void ServiceSet::destroySceneManagers(SceneManagers& managers) {
  ParameterContext::clearWorld();
  delete managers.objekte;
  managers.objekte = nullptr;
  terrains_.reset();
  delete managers.sceneGraph;
  managers.sceneGraph = nullptr;
  if (managers.renderManager) {
    CameraManager::getInstance()->setRenderServices(nullptr);
  }
  delete managers.renderManager;
  managers.renderManager = nullptr;
  delete managers.splines;
  managers.splines = nullptr;
}

// The records are the ones this set made; anything else cannot start them.
bool ServiceSet::startDevice(ConfigSection& params) {
  auto* record = dynamic_cast<D3DInitParams*>(&params);
  if (!record) {
    return false;
  }
  // The 3D pipeline's effects draw with the scene's routines: the device
  // knows them before the first effect is made.
  shading::registerSceneRoutines();
  D3DInterface* device = D3DInterface::getInstance();
  if (!meshLoader_) {
    meshLoader_ = std::make_unique<MeshFolderLoader>(*device);
  }
  return device->init(*record);
}

bool ServiceSet::startInput(ConfigSection& params) {
  auto* record = dynamic_cast<DInputInitParams*>(&params);
  return record && DirectInputInterface::getInstance()->init(record);
}

bool ServiceSet::startSound(ConfigSection& params) {
  auto* record = dynamic_cast<SoundInitParams*>(&params);
  return record && SoundInterface::getInstance()->init(record);
}

void ServiceSet::finishStart(SceneManagers& managers) {
  // Fonts made from here on are made as they are added.
  D3DXFontInterface::getInstance()->createFonts();
  if (managers.objekte) {
    managers.objekte->onResetDevice();
    InputState& input = DirectInputInterface::getInputState();
    editorConsole_ = std::make_unique<EngineConsole>(*ZelvoEngine::getInstance());
    managers.objekte->connectEditor(&input.keyboard, &input.mouse, CameraManager::getInstance(),
                                    editorConsole_.get());
  }
  if (managers.renderManager) {
    managers.renderManager->setSceneGraph(managers.sceneGraph);
  }
  if (managers.splines) {
    managers.splines->loadFolder(GOBManager::getInstance().getOrder(L"DEFAULT"),
                                 SplineManager::kSplineFolder);
  }
  // Cameras take the screen's aspect: they are made once the device is up.
  CameraManager::getInstance()->loadFileIfPresent(kServiceSetCameraFile);
}

bool ServiceSet::deviceUsable() {
  return D3DInterface::getInstance()->TestCooperative();
}

void ServiceSet::updateSound() {
  SoundInterface::getInstance()->update();
}

void ServiceSet::updateModeConfirmation() {
  D3DInterface::getInstance()->updateModeConfirmation();
}

ConsoleKeySignal* ServiceSet::consoleKeySignal() {
  return &DirectInputInterface::getInstance()->getInputState().keyboard.keyTypedAlways;
}

bool ServiceSet::isKeyDown(KeyState& keys, unsigned char scanCode) {
  return keys.isKeyDown(scanCode, true);
}

int ServiceSet::keyType(unsigned char scanCode) {
  const TastaturLayout* layout = TastaturLayoutManager::getInstance()->getActiveLayout();
  return layout ? layout->getKeyType(scanCode) : -1;
}

bool ServiceSet::keyChar(KeyState& keys, unsigned char scanCode, wchar_t& out) {
  const TastaturLayout* layout = TastaturLayoutManager::getInstance()->getActiveLayout();
  return layout && layout->getChar(scanCode, out, &keys);
}

}  // namespace Zelvo
