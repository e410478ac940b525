#pragma once
// What the engine root needs of the services above it.
//
// The engine root lives in core so that every subsystem can reach it, yet it
// builds, starts and drives services that live in higher layers (device,
// input, sound, GUI, fonts, the 3D managers). It reaches them only through
// this interface; the program installs the implementation that knows them
// all (services/ServiceSet) before the engine is first built. Without one the
// engine runs on the defaults below: no services, every start succeeds, the
// device is always usable, and configuration sections are kept as read.
//
//   Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());
//   Zelvo::ZelvoEngine* engine = Zelvo::ZelvoEngine::getInstance();

#include <memory>

#include <core/sigslot.h>

namespace Zelvo {

class XMLNode;
class Window;
class D3DInterface;
class DirectInputInterface;
class Inputmanager;
class SoundInterface;
class GUISystem;
class D3DXFontInterface;
class ObjektManager;
class SceneGraph;
class RenderManager;
class SplineManager;
class CameraManager;

// One section of the configuration file that its subsystem reads and writes.
class ConfigSection {
 public:
  virtual ~ConfigSection() = default;
  virtual bool load(XMLNode* node) = 0;
  virtual bool save(XMLNode* node) = 0;
};

// The 3D managers the engine creates in its constructor and deletes in its
// destructor, in this order.
struct SceneManagers {
  ObjektManager* objekte = nullptr;
  SceneGraph* sceneGraph = nullptr;
  RenderManager* renderManager = nullptr;
  SplineManager* splines = nullptr;
};

// The keyboard's state and a key's scan code, on every press and repeat.
// The state belongs to the input module; the engine only hands it back to
// the questions below.
class KeyState;
using ConsoleKeySignal = sigslot::signal2<KeyState&, const unsigned char&>;

class EngineServices {
 public:
  virtual ~EngineServices() = default;

  // The services of this process: the installed set, else the defaults.
  // The engine takes them once, when it is built.
  static EngineServices& current();
  // Installs the set the engine will use. Only before anything has asked for
  // the services: a set in use is never replaced (a late call is logged and
  // the offered set deleted).
  static void install(std::unique_ptr<EngineServices> services);

  // Start parameter records, one per configuration section. The default keeps
  // what the file held so that saving loses nothing.
  virtual std::unique_ptr<ConfigSection> makeDeviceParams(Window& window);
  virtual std::unique_ptr<ConfigSection> makeSoundParams();
  virtual std::unique_ptr<ConfigSection> makeInputParams(Window& window);

  // Service singletons, in the order the engine's constructor touches them.
  virtual D3DInterface* device() { return nullptr; }
  virtual DirectInputInterface* input() { return nullptr; }
  virtual Inputmanager* inputBindings() { return nullptr; }
  virtual SoundInterface* sound() { return nullptr; }
  virtual GUISystem* gui() { return nullptr; }
  virtual D3DXFontInterface* fonts() { return nullptr; }
  virtual CameraManager* cameras() { return nullptr; }

  virtual SceneManagers createSceneManagers() { return {}; }
  // Deletes the managers in the order of SceneManagers and nulls each.
  virtual void destroySceneManagers(SceneManagers& /*managers*/) {}

  // Start-up: each service starts from its own parameter record.
  virtual bool startDevice(ConfigSection& /*params*/) { return true; }
  virtual bool startInput(ConfigSection& /*params*/) { return true; }
  virtual bool startSound(ConfigSection& /*params*/) { return true; }
  // After all three started: fonts, the object manager's device buffers and
  // the render manager's scene graph.
  virtual void finishStart(SceneManagers& /*managers*/) {}

  // Main loop, once per pass that handled no message.
  virtual bool deviceUsable() { return true; }  // false while lost or being reset
  // Once per update step, in this order, before the engine's `update`.
  virtual void updateSound() {}
  virtual void updateModeConfirmation() {}

  // The keyboard as the in-game console reads it: the signal that fires on
  // every press and repeat, also while the console is open. The questions
  // below answer for the keyboard state the signal handed over.
  virtual ConsoleKeySignal* consoleKeySignal() { return nullptr; }
  // Whether the key is down, asked with the console ignored.
  virtual bool isKeyDown(KeyState& /*keys*/, unsigned char /*scanCode*/) { return false; }
  // The key's type (KeyType.h) in the active keyboard layout; -1 when none
  // is loaded.
  virtual int keyType(unsigned char /*scanCode*/) { return -1; }
  // The character the key types in the current shift state; false for none.
  virtual bool keyChar(KeyState& /*keys*/, unsigned char /*scanCode*/, wchar_t& /*out*/) {
    return false;
  }
};

}  // namespace Zelvo
