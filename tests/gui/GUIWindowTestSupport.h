#pragma once
// What the tests of whole windows share: the program's device started on a
// 96 x 64 display inside an open scene (the top windows' parent rectangle,
// read back as pixels by the drawing tests), an empty GUI system, windows
// placed in pixels, and a log of the signals windows emit.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <tests/graphics/SpriteTestSupport.h>

namespace gui_test {

// A window's screen rectangle as left, top, width, height.
using Box = std::vector<float>;

inline Box box(const Zelvo::GUIWindow* w) {
  const Zelvo::FloatRect& r = w->getScreenRect();
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

class WindowTest : public sprite_test::SpriteDeviceTest {
 protected:
  void SetUp() override {
    engine();
    sprite_test::SpriteDeviceTest::SetUp();
    system().clear();
  }

  void TearDown() override {
    for (Zelvo::GUIWindow* window : roots_) {
      window->release();
    }
    system().clear();
    sprite_test::SpriteDeviceTest::TearDown();
  }

  static Zelvo::GUISystem& system() { return *Zelvo::GUISystem::getInstance(); }

  // A window at (x, y) with the size w x h in pixels, inside its parent
  // (which adopts it) or, without one, a root the fixture releases.
  Zelvo::GUIWindow* window(const std::wstring& name, float x, float y, float w, float h,
                           Zelvo::GUIWindow* parent = nullptr) {
    auto* made = new Zelvo::GUIWindow(system(), name);
    made->getRect().pos = {0, 0, x, y};
    made->getRect().size = {0, 0, w, h};
    made->getMaxSize() = {-1, -1, 0, 0};
    if (parent) {
      parent->addChild(made, true, true);
    } else {
      roots_.push_back(made);
      made->updateLayout();
    }
    return made;
  }

  // Top windows of the GUI system from a GUI file's text.
  void load(const std::wstring& guiFile) { system().load(parse(guiFile)); }

 private:
  std::vector<Zelvo::GUIWindow*> roots_;
};

// The signals of the windows it follows, as "<window> <signal>", with
// " 1" or " 0" for the flag of those that carry one and the child's name
// for the child signals.
class SignalLog : public sigslot::has_slots<> {
 public:
  void follow(Zelvo::GUIWindow& w) {
    w.focusGained.connect(this, &SignalLog::onFocusGained);
    w.focusLost.connect(this, &SignalLog::onFocusLost);
    w.mouseEnter.connect(this, &SignalLog::onMouseEnter);
    w.mouseLeave.connect(this, &SignalLog::onMouseLeave);
    w.moved.connect(this, &SignalLog::onMoved);
    w.drawn.connect(this, &SignalLog::onDrawn);
    w.leftClick.connect(this, &SignalLog::onLeftClick);
    w.rightClick.connect(this, &SignalLog::onRightClick);
    w.layoutChanged.connect(this, &SignalLog::onLayoutChanged);
    w.leftDown.connect(this, &SignalLog::onLeftDown);
    w.rightDown.connect(this, &SignalLog::onRightDown);
    w.leftUp.connect(this, &SignalLog::onLeftUp);
    w.rightUp.connect(this, &SignalLog::onRightUp);
    w.childRemoving.connect(this, &SignalLog::onChildRemoving);
    w.childAdding.connect(this, &SignalLog::onChildAdding);
    w.childRemoved.connect(this, &SignalLog::onChildRemoved);
    w.childAdded.connect(this, &SignalLog::onChildAdded);
  }

  // The events so far, emptied.
  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(events_);
    return taken;
  }

 private:
  static std::string name(const Zelvo::GUIWindow& w) {
    return std::string(w.getName().begin(), w.getName().end());
  }
  void note(const Zelvo::GUIWindow& w, const std::string& what) {
    events_.push_back(name(w) + " " + what);
  }
  void noteFlag(const Zelvo::GUIWindow& w, const std::string& what, bool flag) {
    note(w, what + (flag ? " 1" : " 0"));
  }
  void onFocusGained(Zelvo::GUIWindow& w) { note(w, "focusGained"); }
  void onFocusLost(Zelvo::GUIWindow& w) { note(w, "focusLost"); }
  void onMouseEnter(Zelvo::GUIWindow& w) { note(w, "mouseEnter"); }
  void onMouseLeave(Zelvo::GUIWindow& w) { note(w, "mouseLeave"); }
  void onMoved(Zelvo::GUIWindow& w) { note(w, "moved"); }
  void onDrawn(Zelvo::GUIWindow& w, const bool& flag) { noteFlag(w, "drawn", flag); }
  void onLeftClick(Zelvo::GUIWindow& w) { note(w, "leftClick"); }
  void onRightClick(Zelvo::GUIWindow& w) { note(w, "rightClick"); }
  void onLayoutChanged(Zelvo::GUIWindow& w) { note(w, "layoutChanged"); }
  void onLeftDown(Zelvo::GUIWindow& w, const bool& flag) { noteFlag(w, "leftDown", flag); }
  void onRightDown(Zelvo::GUIWindow& w, const bool& flag) { noteFlag(w, "rightDown", flag); }
  void onLeftUp(Zelvo::GUIWindow& w, const bool& flag) { noteFlag(w, "leftUp", flag); }
  void onRightUp(Zelvo::GUIWindow& w, const bool& flag) { noteFlag(w, "rightUp", flag); }
  void onChildRemoving(Zelvo::GUIWindow& c) { note(c, "removing"); }
  void onChildAdding(Zelvo::GUIWindow& c) { note(c, "adding"); }
  void onChildRemoved(Zelvo::GUIWindow& c, const bool& ok) { noteFlag(c, "removed", ok); }
  void onChildAdded(Zelvo::GUIWindow& c, const bool& ok) { noteFlag(c, "added", ok); }

  std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

}  // namespace gui_test
