#pragma once
// What the editor's tests share: the manager's fixture with pickable
// objects (made for "STREET", a type the factory knows and the scene kinds
// leave alone), a kind that cannot be copied ("TREE"), an active camera
// looking down at the origin, a keyboard and mouse of their own that the
// tests drive as the input poll does (held keys, presses, button edges and
// cursor moves), and a console that keeps what the editor types.

#include <memory>
#include <string>

#include <input/KeyState.h>
#include <input/MouseState.h>
#include <render3d/view/CameraManager.h>
#include <render3d/view/LookAtCamera.h>
#include <scene/editor/EditorConsole.h>
#include <tests/render3d/view/RenderContextSupport.h>
#include <tests/scene/editor/PickableObjekt.h>
#include <tests/scene/manager/ManagerTestSupport.h>

namespace objekt_test {

// Its copies come back empty, as those of terrains, trees and streets.
class UncopyableObjekt : public PickableObjekt {
 public:
  using PickableObjekt::PickableObjekt;
  Zelvo::SceneObjekt* clone() const override { return nullptr; }
};

class RecordingConsole : public Zelvo::EditorConsole {
 public:
  bool isOpen() const override { return open; }
  void insertText(const std::wstring& text) override { typed += text; }

  bool open = false;
  std::wstring typed;
};

namespace editor_keys {
inline constexpr unsigned char V = 0x2F;
inline constexpr unsigned char LeftCtrl = 0x1D;
inline constexpr unsigned char RightCtrl = 0x9D;
inline constexpr unsigned char LeftShift = 0x2A;
inline constexpr unsigned char X = 0x2D;
inline constexpr unsigned char GermanY = 0x2C;
inline constexpr unsigned char GermanZ = 0x15;
inline constexpr unsigned char Space = 0x39;
}  // namespace editor_keys

class EditorTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    manager->getFactory().registerKind(
        L"STREET", [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new PickableObjekt(node, context);
        });
    manager->getFactory().registerKind(
        L"TREE", [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new UncopyableObjekt(node, context);
        });
    cameras = std::make_unique<Zelvo::CameraManager>(render3d_test::loneContext());
    auto* eye = new Zelvo::LookAtCamera(L"Editor", cameras->getRenderContext());
    eye->setZNearFar(1.0, 200.0);
    eye->setPosition({0.0f, 20.0f, -20.0f});
    eye->setLookAt({0.0f, 0.0f, 0.0f});
    cameras->addCamera(eye);
    eye->release();
    activateCamera(L"Editor");
    manager->connectEditor(&keys, &mouse, cameras.get(), &console);
  }
  void TearDown() override {
    manager->connectEditor(nullptr, nullptr, nullptr, nullptr);
    cameras.reset();
    ManagerTest::TearDown();
  }

  void activateCamera(const std::wstring& name) {
    Zelvo::TypedConsoleCommand line(L"CAM_setActiveCamera " + name);
    bool known = false;
    cameras->onExecute(line, known);
  }

  // A registered object of that kind in the scene graph.
  Zelvo::SceneObjekt* place(const std::wstring& name, const D3DXVECTOR3& at,
                            const std::wstring& type = L"STREET") {
    load(L"<OBJEKTE><OBJEKT NAME=\"" + name + L"\" TYPE=\"" + type +
         L"\"><BASE_DATA><POSITION X=\"" + std::to_wstring(at.x) + L"\" Y=\"" +
         std::to_wstring(at.y) + L"\" Z=\"" + std::to_wstring(at.z) +
         L"\"/></BASE_DATA></OBJEKT></OBJEKTE>");
    return manager->findObject(name);
  }

  void hold(unsigned char key, bool down = true) { keys.keys[key] = down ? 0x80 : 0; }
  void press(unsigned char key) {
    hold(key);
    keys.keyPressed.emit(keys, key);
    hold(key, false);
  }
  // Ctrl+V as typed: left Ctrl held while V goes down.
  void pressWith(unsigned char modifier, unsigned char key) {
    hold(modifier);
    press(key);
    hold(modifier, false);
  }

  // The cursor over a world point.
  void pointAt(const D3DXVECTOR3& world) {
    D3DXVECTOR3 screen;
    D3DXVec3TransformCoord(&screen, &world, &cameras->getActiveCamera()->getViewProjectionMatrix());
    mouse.absX = (screen.x + 1.0f) * 0.5f * static_cast<float>(kWidth);
    mouse.absY = (1.0f - screen.y) * 0.5f * static_cast<float>(kHeight);
  }
  void buttonDown(Zelvo::ZelvoMouseButton button) {
    mouse.buttons[static_cast<std::size_t>(button)] = 0x80;
    mouse.buttonPressed.emit(mouse, button);
  }
  void buttonUp(Zelvo::ZelvoMouseButton button) {
    mouse.buttons[static_cast<std::size_t>(button)] = 0;
    mouse.buttonReleased.emit(mouse, button);
  }
  // One poll's movement: the axis signal fires for it.
  void move(float dx, float dy, float dz = 0.0f) {
    mouse.sumDeltaX = dx;
    mouse.sumDeltaY = dy;
    mouse.sumDeltaZ = dz;
    mouse.axisMoved.emit(mouse, Zelvo::ACHSE_X);
  }
  void click(Zelvo::ZelvoMouseButton button, const D3DXVECTOR3& at) {
    pointAt(at);
    buttonDown(button);
    buttonUp(button);
  }

  const Zelvo::EditorState& editor() const { return manager->getEditorState(); }
  Zelvo::SceneObjekt* edited() const { return editor().editObject.get(); }

  std::unique_ptr<Zelvo::CameraManager> cameras;
  Zelvo::KeyState keys;
  Zelvo::MouseState mouse;
  RecordingConsole console;
};

}  // namespace objekt_test
