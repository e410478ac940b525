#pragma once
// What the menu tests share: the menu manager emptied around each test, a
// keyboard layout of a few keys made active, typed keys on the input
// interface's keyboard, and a log of the manager's menu changes and of the
// events the links call.

#include <initializer_list>
#include <string>
#include <vector>

#include "GUISystemTestSupport.h"
#include <core/XMLNode.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuEventN.h>
#include <gui/GUIMenuLinkN.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <input/DikNames.h>
#include <input/DirectInputInterface.h>
#include <input/KeyState.h>
#include <input/TastaturLayout.h>
#include <input/TastaturLayoutManager.h>

namespace gui_test {

inline unsigned char dik(const wchar_t* name) {
  unsigned char code = 0;
  EXPECT_TRUE(Zelvo::scanCodeFromName(name, code)) << "unknown key";
  return code;
}

// Letters a/A and b/B, the digit 5 (Shift gives the percent sign), 1 with
// AltGr '@', control keys named "Ctrl" and "Shift", backspace, delete and
// a function key.
inline Zelvo::TastaturLayout& testLayout() {
  static const Zelvo::XMLNode node = parse(
      L"<TASTATUR_LAYOUT NAME=\"test\">"
      L"<KEY KEY_NAME=\"DIK_A\" STRING=\"A\" CHAR_NORMAL=\"a\" CHAR_SHIFT=\"A\" "
      L"KEY_TYPE=\"KT_LETTER\"/>"
      L"<KEY KEY_NAME=\"DIK_B\" STRING=\"B\" CHAR_NORMAL=\"b\" CHAR_SHIFT=\"B\" "
      L"KEY_TYPE=\"KT_LETTER\"/>"
      L"<KEY KEY_NAME=\"DIK_S\" STRING=\"S\" CHAR_NORMAL=\"s\" CHAR_SHIFT=\"S\" "
      L"KEY_TYPE=\"KT_LETTER\"/>"
      L"<KEY KEY_NAME=\"DIK_5\" STRING=\"5\" CHAR_NORMAL=\"5\" CHAR_SHIFT=\"%\" "
      L"KEY_TYPE=\"KT_NUMBER\"/>"
      L"<KEY KEY_NAME=\"DIK_1\" STRING=\"1\" CHAR_NORMAL=\"1\" CHAR_ALTGR=\"@\" "
      L"KEY_TYPE=\"KT_NUMBER\"/>"
      L"<KEY KEY_NAME=\"DIK_LCONTROL\" STRING=\"Ctrl\" KEY_TYPE=\"KT_STEUER\"/>"
      L"<KEY KEY_NAME=\"DIK_LSHIFT\" STRING=\"Shift\" KEY_TYPE=\"KT_STEUER\"/>"
      L"<KEY KEY_NAME=\"DIK_RMENU\" STRING=\"AltGr\" KEY_TYPE=\"KT_STEUER\"/>"
      L"<KEY KEY_NAME=\"DIK_BACK\" STRING=\"Back\" KEY_TYPE=\"KT_BACKSPACE\"/>"
      L"<KEY KEY_NAME=\"DIK_DELETE\" STRING=\"Del\" KEY_TYPE=\"KT_DEL\"/>"
      L"<KEY KEY_NAME=\"DIK_F1\" STRING=\"F1\" KEY_TYPE=\"KT_REST\"/>"
      L"</TASTATUR_LAYOUT>");
  static Zelvo::TastaturLayout layout(&node);
  return layout;
}

// Free texts of a node file, one per name.
inline std::wstring texts(std::initializer_list<const wchar_t*> names) {
  std::wstring out;
  for (const wchar_t* name : names) {
    out += L"\"|" + std::wstring(name) + L"|\" ";
  }
  return out;
}

// A child `tag` holding the names as free texts, with `attributes`.
inline std::wstring list(const wchar_t* tag, std::initializer_list<const wchar_t*> names,
                         const std::wstring& attributes = L"") {
  return L"<" + std::wstring(tag) + L" " + attributes + L">" + texts(names) + L"</" + tag + L">";
}

// A window with goals of these names.
inline std::wstring goalWindow(const std::wstring& name,
                               std::initializer_list<const wchar_t*> goals = {L"AN", L"AUS"}) {
  std::wstring params;
  for (const wchar_t* goal : goals) {
    params += L"<ANIMATION_GOAL NAME=\"" + std::wstring(goal) + L"\"/>";
  }
  return L"<WINDOW NAME=\"" + name + L"\"><WINDOW_PARAMS>" + params + L"</WINDOW_PARAMS></WINDOW>";
}

class MenuTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    manager().clear();
    layouts().setActiveLayout(&testLayout());
    manager().menuChanged.connect(&log_, &Log::onMenuChanged);
    releaseAllKeys();
  }
  void TearDown() override {
    manager().menuChanged.disconnect(&log_);
    manager().clear();
    layouts().setActiveLayout(nullptr);
    releaseAllKeys();
    SystemTest::TearDown();
  }

  static Zelvo::GUIMenuManagerN& manager() { return *Zelvo::GUIMenuManagerN::getInstance(); }
  static Zelvo::TastaturLayoutManager& layouts() {
    return *Zelvo::TastaturLayoutManager::getInstance();
  }
  static Zelvo::KeyState& keys() { return Zelvo::DirectInputInterface::getKeyState(); }

  // A menu file of `content` inside "GUIMENUS" (with `attributes`).
  void loadMenus(const std::wstring& content, const std::wstring& attributes = L"") {
    manager().load(
        parse(L"<MENUS><GUIMENUS " + attributes + L">" + content + L"</GUIMENUS></MENUS>"));
  }
  // Every event of the manager writes its name into the log when called.
  void listenToEvents(const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) {
      if (Zelvo::GUIMenuEventN* event = manager().findEvent(name)) {
        event->called.connect(&log_, &Log::onEvent);
      }
    }
  }
  // The goal the window blends (or was set) to.
  std::wstring target(const std::wstring& window) {
    return find(window)->getState().targetGoal.name;
  }
  Zelvo::GUIMenuN* menu(const std::wstring& name) { return manager().findMenu(name); }
  bool active(const std::wstring& name) { return menu(name) && menu(name)->isActive(); }

  // `key` typed while exactly `held` (and the key) are down; `fresh`: its
  // down edge fell into this poll, else an auto-repeat.
  void type(const wchar_t* key, std::initializer_list<const wchar_t*> held = {},
            bool fresh = true) {
    releaseAllKeys();
    for (const wchar_t* name : held) {
      keys().keys[dik(name)] = 0x80;
    }
    const unsigned char code = dik(key);
    keys().keys[code] = 0x80;
    keys().pressed[code] = fresh ? 1 : 0;
    keys().keyTyped.emit(keys(), code);
  }
  static void releaseAllKeys() {
    keys().keys.fill(0);
    keys().pressed.fill(0);
  }

  struct Log : sigslot::has_slots<sigslot::single_threaded> {
    void onMenuChanged(Zelvo::GUIMenuN& now, Zelvo::GUIMenuN* previous) {
      lines.push_back(now.getName() + L"<" + (previous ? previous->getName() : L"-"));
    }
    void onEvent(Zelvo::GUIMenuLinkN& link) { lines.push_back(L"event by " + link.getName()); }
    std::vector<std::wstring> lines;
  };
  Log log_;
};

}  // namespace gui_test
