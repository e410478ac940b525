#pragma once
// The one registry of the GUI: the top-level windows in layer order, the
// templates ("VORLAGEN") apart from them, the widget factory, and the
// windows under the mouse and with the focus, which the windows report
// back to it themselves.
//
// So far it holds what the windows need: GUI files give it templates and
// top windows (texture files and tooltip widgets are not read yet), and it
// draws the top windows; the per-frame update and the mouse dispatch are
// still to come.

#include <core/sigslot.h>
#include <graphics/FloatRect.h>

#include <string>
#include <vector>

namespace Zelvo {

class GUIWindow;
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

  // A GUI file's root node: its "VORLAGEN" windows become templates (post
  // templates applied, not laid out), its "WINDOW" children top windows
  // (post templates applied, laid out). Files add up: a window can use the
  // templates of its own file and of every earlier one.
  void load(const XMLNode& root);
  // The window class the node's "TYPE" names; one reference, the caller's.
  static GUIWindow* createWindow(const XMLNode& node);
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
  // Every top window in its own sprite batch, clipped to the screen.
  void draw();

  GUIWindow* getMouseOverWindow() const { return mouseOver_; }
  GUIWindow* getFocusWindow() const { return focus_; }
  // Both hold a reference on the window and announce a change.
  void setMouseOverWindow(GUIWindow* window);
  void setFocusWindow(GUIWindow* window);

  void onLostDevice() {}
  void onResetDevice();
  // Drops every top window, template and special window.
  void clear();

  sigslot::signal1<GUIWindow*> mouseOverChanged;
  sigslot::signal1<GUIWindow*> focusChanged;

 private:
  void sortByLayer();

  std::vector<GUIWindow*> topWindows_;  // one reference each, drawn in order
  std::vector<GUIWindow*> vorlagen_;    // one reference each, never drawn
  GUIWindow* mouseOver_ = nullptr;
  GUIWindow* focus_ = nullptr;
};

}  // namespace Zelvo
