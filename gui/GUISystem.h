#pragma once
// The one registry of the GUI: the top-level windows in layer order, the
// templates ("VORLAGEN") apart from them, the tooltip windows, the widget
// factory, and the three special windows: the one under the mouse, the one
// with the focus (both reported back by the windows themselves) and the one
// that took the last button press.
//
//   GUISystem& gui = *GUISystem::getInstance();
//   gui.load(guiFileRoot);                      // files add up
//   ...the game's mouse slots:  gui.onMouseDown(mouse, button);
//                               gui.onMouseMove(mouse, axis);
//                               gui.onMouseUp(mouse, button);
//   ...each update step:        gui.update(dt);
//   ...each frame:              gui.draw();
//
// The system reads no input device: the game forwards the mouse to it, and
// keys never reach windows.
//
// Files: GUISystem.cpp (files, registry, update, drawing), GUISystemInput.cpp
// (hit test and mouse dispatch), GUISystemWidgets.cpp (the "TYPE" table).
// The tooltip windows are those whose isTooltip() says so).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/FloatRect.h>
#include <input/ZelvoAchse.h>
#include <input/ZelvoMouseButton.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class D3DInterface;
class D3DXFontInterface;
class GUIWindow;
class MouseState;
class TextManager;
class TextureManager;
class XMLNode;

class GUISystem : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // The one GUI system, built on the first call.
  static GUISystem* getInstance();

  // Follows the device's resets, after which every top window lays itself
  // out against the new screen.
  GUISystem();
  GUISystem(const GUISystem&) = delete;
  GUISystem& operator=(const GUISystem&) = delete;
  ~GUISystem() override;

  // A GUI file's root node: its texture files go to the device's texture
  // manager, its "VORLAGEN" windows become templates (post templates
  // applied, not laid out), its "WINDOW" children top windows (post
  // templates applied, laid out); then the tooltip list is gathered anew.
  // Files add up: a window can use the templates of its own file and of
  // every earlier one.
  void load(const XMLNode& root);
  // The window class the node's "TYPE" names, made for this system; one
  // reference, the caller's.
  GUIWindow* createWindow(const XMLNode& node);
  // The first window of that exact name among the top windows (templates)
  // and their descendants; null when there is none.
  GUIWindow* findWindow(const std::wstring& name) const;
  GUIWindow* findVorlage(const std::wstring& name) const;
  // Appends without adding references.
  void collectTopWindows(std::vector<GUIWindow*>& list) const;
  // Each top window followed by its descendants.
  void collectAllWindows(std::vector<GUIWindow*>& list) const;
  // Moves a top window to the end (front) of its layer; the list is sorted
  // by layer again either way.
  void bringToFront(GUIWindow* window);
  void sendToBack(GUIWindow* window);
  // Advances every top window, then finds the window under the resting
  // mouse again, so that a window moving or appearing there takes the
  // mouse-over without a mouse move.
  void update(const double& dt);
  // Every top window in its own sprite batch, clipped to the screen.
  void draw() { drawFrom(0); }
  // The same for the top windows whose layer ("EBENE") lies below `layer`,
  // or at it and above: the program draws its own things between the two.
  void drawBelow(std::uint32_t layer) { drawTopWindows(0, layer); }
  void drawFrom(std::uint32_t layer) { drawTopWindows(layer, std::nullopt); }

  // The device the windows draw with, and the screen they lay themselves
  // out in: windows reach both through the system that holds them.
  D3DInterface& getDevice() const { return device_; }
  FloatRect getScreenRect() const;
  // The textures of GUI files and window nodes (the device's texture
  // manager), the fonts labels draw with and the texts of their text ids.
  TextureManager& getTextures() const;
  D3DXFontInterface& getFonts() const;
  TextManager& getTexts() const;

  GUIWindow* getMouseOverWindow() const { return mouseOver_.get(); }
  // Where the mouse was at its last move or press.
  const D3DXVECTOR2& getLastMouse() const { return lastMouse_; }
  GUIWindow* getFocusWindow() const { return focus_.get(); }
  GUIWindow* getCapturedWindow() const { return captured_.get(); }
  // Both hold a reference on the window and announce a change; every
  // tooltip learns the mouse-over window even when it did not change.
  void setMouseOverWindow(GUIWindow* window);
  void setFocusWindow(GUIWindow* window);

  // Mouse dispatch (GUISystemInput.cpp), with the signatures of the mouse
  // signals. A press goes to the top-most window under the mouse that the
  // special windows let have it, which is then captured: it receives the
  // release wherever the mouse is, and moves with the left button held
  // drag it (with "MOUSE_MOVE").
  void onMouseDown(MouseState& mouse, const ZelvoMouseButton& button);
  void onMouseMove(MouseState& mouse, const ZelvoAchse& axis);
  void onMouseUp(MouseState& mouse, const ZelvoMouseButton& button);
  // Scrolls the scroll panel under the mouse one step up (away from the
  // user) or down.
  void turnWheel(bool awayFromUser);
  // The top-most window at `point`, searching the top windows from the
  // last; `flags` is the window hit-test query.
  GUIWindow* hitTest(const D3DXVECTOR2& point, std::uint32_t flags) const;

  void onLostDevice() {}
  void onResetDevice();
  // Drops every top window, template, special window and tooltip.
  void clear();

  sigslot::signal1<GUIWindow*> mouseOverChanged;
  sigslot::signal1<GUIWindow*> focusChanged;

 private:
  void loadTextureFiles(const XMLNode& root);
  void collectTooltips();
  void sortByLayer();
  // The top windows of layers from `from` on, those below `below` only.
  void drawTopWindows(std::uint32_t from, std::optional<std::uint32_t> below);
  // The window takes the mouse-over, or the mouse-over ends, unless the
  // present mouse-over window holds on to it.
  void refreshMouseOver(const D3DXVECTOR2& point);
  void dragCaptured(const MouseState& mouse);
  void setCapturedWindow(GUIWindow* window, const MouseState& mouse);

  D3DInterface& device_;
  std::vector<Retained<GUIWindow>> topWindows_;  // drawn in order
  std::vector<Retained<GUIWindow>> vorlagen_;    // never drawn
  std::vector<Retained<GUIWindow>> tooltips_;
  Retained<GUIWindow> mouseOver_;
  Retained<GUIWindow> focus_;
  Retained<GUIWindow> captured_;
  // Captured window's top-left corner minus the mouse at the press.
  D3DXVECTOR2 grabOffset_{0.0f, 0.0f};
  D3DXVECTOR2 lastDrag_{0.0f, 0.0f};
  D3DXVECTOR2 lastMouse_{0.0f, 0.0f};
  // Counts clears, so that a press whose receivers cleared the system
  // captures nothing.
  unsigned int clears_ = 0;
};

}  // namespace Zelvo
