#pragma once
// What the GUI file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as a GUI file into the program's GUI system (on the
// device the caller started, FuzzDevice.h); then the windows live through
// what a game gives them: update steps, drawing, and the mouse moved over a
// grid of points across the screen, pressed, dragged and released with
// either button; at last the system is cleared, as the next load does.
// Texture files the file names are left out: the bytes under test are the
// input's own.

#include <cstddef>
#include <cstdint>

#include <fuzz/NodeFileFuzz.h>
#include <graphics/FloatRect.h>
#include <gui/GUISystem.h>
#include <input/MouseState.h>
#include <input/ZelvoAchse.h>
#include <input/ZelvoMouseButton.h>

namespace fuzz {

inline void skipGuiTextureFiles(Zelvo::XMLNode& guiRoot) {
  skipIncludes(guiRoot, L"TEXTURE_2DFILES");
  skipIncludes(guiRoot, L"TEXTURES");
}

// One press at (x, y): moved there, pressed, dragged a little, released.
inline void pressAt(Zelvo::GUISystem& gui, float x, float y, Zelvo::ZelvoMouseButton button) {
  Zelvo::MouseState mouse;
  mouse.absX = x;
  mouse.absY = y;
  gui.onMouseMove(mouse, Zelvo::ACHSE_X);
  mouse.buttons[button] = 0x80;
  gui.onMouseDown(mouse, button);
  mouse.absX += 7.0f;
  mouse.relX = 7.0f;
  gui.onMouseMove(mouse, Zelvo::ACHSE_X);
  mouse.buttons[button] = 0;
  gui.onMouseUp(mouse, button);
}

// Update steps, a frame, and presses over a 4 x 4 grid of the screen (and
// one outside it), each followed by a step.
inline void exerciseGui(Zelvo::GUISystem& gui) {
  gui.update(0.05);
  gui.draw();
  const Zelvo::FloatRect screen = gui.getScreenRect();
  const float width = screen.right - screen.left;
  const float height = screen.bottom - screen.top;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const float x = screen.left + width * (0.1f + 0.25f * static_cast<float>(column));
      const float y = screen.top + height * (0.1f + 0.25f * static_cast<float>(row));
      pressAt(gui, x, y, (row + column) % 3 ? Zelvo::MB_0 : Zelvo::MB_1);
      gui.update(0.1);
    }
  }
  pressAt(gui, -20.0f, screen.bottom + 20.0f, Zelvo::MB_0);
  gui.update(1.0);
  gui.draw();
}

inline void guiFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipGuiTextureFiles(root);
  Zelvo::GUISystem& gui = *Zelvo::GUISystem::getInstance();
  gui.load(root);
  exerciseGui(gui);
  gui.clear();
}

}  // namespace fuzz
