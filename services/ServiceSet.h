#pragma once
// The program's services, as the engine root reaches them: every subsystem
// above core, built and started in the engine's order. With the scene
// managers it builds the scene objects' services once (ObjektServices: the
// device and its registries, the engine's game clock, the render manager's
// deferred renderer and the sound interface) and makes the object manager
// with them, and builds the terrain kinds' context once (TerrainContext: the
// spline registry, the registry's terrains and the device's textures),
// hands it to registerTerrainKinds and sets its weight-tree part as the
// world's (ParameterContext::setWorld) while the managers exist. The program
// installs one set before it first asks for the engine:
//
//   Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());

#include <memory>

#include <core/EngineServices.h>

namespace Zelvo {

class EngineConsole;
class KeyState;
class MeshFolderLoader;
class TerrainDirectory;

class ServiceSet : public EngineServices, public sigslot::has_slots<> {
 public:
  ServiceSet();
  ~ServiceSet() override;

  std::unique_ptr<ConfigSection> makeDeviceParams(Window& window) override;
  std::unique_ptr<ConfigSection> makeSoundParams() override;
  std::unique_ptr<ConfigSection> makeInputParams(Window& window) override;

  D3DInterface* device() override;
  DirectInputInterface* input() override;
  Inputmanager* inputBindings() override;
  SoundInterface* sound() override;
  GUISystem* gui() override;
  D3DXFontInterface* fonts() override;
  CameraManager* cameras() override;

  SceneManagers createSceneManagers() override;
  void destroySceneManagers(SceneManagers& managers) override;

  bool startDevice(ConfigSection& params) override;
  bool startInput(ConfigSection& params) override;
  bool startSound(ConfigSection& params) override;
  void finishStart(SceneManagers& managers) override;

  bool deviceUsable() override;
  void updateSound() override;
  void updateModeConfirmation() override;

  // The input interface's typed-always keys.
  ConsoleKeySignal* consoleKeySignal() override;
  bool isKeyDown(KeyState& keys, unsigned char scanCode) override;
  int keyType(unsigned char scanCode) override;
  bool keyChar(KeyState& keys, unsigned char scanCode, wchar_t& out) override;

 private:
  std::unique_ptr<MeshFolderLoader> meshLoader_;  // fills the mesh registry
  std::unique_ptr<EngineConsole> editorConsole_;  // what the object editor types into
  // The terrains of the object registry, found by name by the terrain kinds
  // while the scene managers exist.
  std::unique_ptr<TerrainDirectory> terrains_;
};

}  // namespace Zelvo
