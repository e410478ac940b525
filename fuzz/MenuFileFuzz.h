#pragma once
// What the menu file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as a menu file. Its "GUI" elements that name no file
// are GUI files inline: they are loaded into the program's GUI system first
// (on the device the caller started, FuzzDevice.h), so that the menus find
// their windows in the input itself; those naming a file are left out.
// Then the menus, links and events are read into the program's menu
// manager, and each menu is activated in turn and lives through what the
// game gives it: update steps, every window clicked with either button,
// keys typed, presses across the screen, and steps back and forth through
// the history. At last menus and windows are cleared, as at exit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
#include <fuzz/GuiFileFuzz.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIWindow.h>
#include <input/DirectInputInterface.h>

namespace fuzz {

// Loads the inline GUI files into the GUI system; renames those that name
// a file.
inline void loadInlineGuiFiles(Zelvo::XMLNode& root, Zelvo::GUISystem& gui) {
  for (Zelvo::XMLNode& entry : Zelvo::childrenNamed(root, L"GUI")) {
    if (entry.getAttribute(L"FILE")) {
      entry.name = L"SKIPPED";
    } else {
      skipGuiTextureFiles(entry);
      gui.load(entry);
    }
  }
}

// Every window clicked with either button (at most 64), then keys typed:
// escape, return, space, "A", backspace.
inline void clickAndType(Zelvo::GUIMenuManagerN& menus, Zelvo::GUISystem& gui) {
  std::vector<Zelvo::GUIWindow*> windows;
  gui.collectAllWindows(windows);
  windows.resize(std::min<std::size_t>(windows.size(), 64));
  std::vector<Zelvo::Retained<Zelvo::GUIWindow>> held(windows.begin(), windows.end());
  for (const Zelvo::Retained<Zelvo::GUIWindow>& window : held) {
    menus.onWindowLeftClick(*window);
    menus.onWindowRightClick(*window);
    menus.update(0.05);
  }
  Zelvo::KeyState& keys = Zelvo::DirectInputInterface::getKeyState();
  for (unsigned char scanCode : {0x01, 0x1C, 0x39, 0x1E, 0x0E}) {
    menus.onKeyTyped(keys, scanCode);
  }
}

inline void menuFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::GUISystem& gui = *Zelvo::GUISystem::getInstance();
  Zelvo::GUIMenuManagerN& menus = *Zelvo::GUIMenuManagerN::getInstance();
  loadInlineGuiFiles(root, gui);
  menus.load(root);
  std::vector<std::wstring> names;
  if (const Zelvo::XMLNode* list = root.getChild(L"GUIMENUS")) {
    names = namesOf(*list, L"GUIMENU", 8);
  }
  for (const std::wstring& name : names) {
    menus.activateMenu(name, -1.0);
    menus.update(0.5);
    clickAndType(menus, gui);
    exerciseGui(gui);
  }
  menus.undo(-2, 0.0);
  menus.undo(1, -1.0);
  menus.update(1.0);
  menus.clear();
  gui.clear();
}

}  // namespace fuzz
