#pragma once
// What the tutorial file's fuzz target does with one input; the unit tests
// run the kept inputs through the same function.
//
// The input is read as a tutorial file. As in the menu target, its "GUI"
// elements are GUI files inline (MenuFileFuzz.h), loaded into the program's
// GUI system first so that pages find their windows and pointers. Then the
// strips and templates are read into the program's tutorial manager, and
// each strip is shown and walked through its pages (at most 16), with
// update steps, frames and mouse presses on every page, and hidden; at
// last tutorials and windows are cleared, as at exit. Animation libraries
// the file names are left out.

#include <cstddef>
#include <cstdint>

#include <fuzz/GuiFileFuzz.h>
#include <fuzz/MenuFileFuzz.h>
#include <gui/TutorialManager.h>
#include <gui/TutorialStrip.h>

namespace fuzz {

inline void walkThroughStrip(Zelvo::TutorialManager& tutorials, Zelvo::TutorialStrip& strip,
                             Zelvo::GUISystem& gui) {
  for (int page = 0; page < 16 && !strip.isFinished(); ++page) {
    for (double step : {0.0, 0.05, 0.4, 2.0}) {
      tutorials.update(step);
      gui.update(step);
      gui.draw();
    }
    pressAt(gui, 40.0f, 40.0f, Zelvo::MB_0);
    strip.nextPage();
  }
}

inline void tutorialFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"ANIMATIONEN");
  Zelvo::GUISystem& gui = *Zelvo::GUISystem::getInstance();
  loadInlineGuiFiles(root, gui);
  Zelvo::TutorialManager& tutorials = *Zelvo::TutorialManager::getInstance();
  tutorials.load(root);
  for (const std::wstring& name : namesOf(root, L"STRIP", 8)) {
    if (Zelvo::TutorialStrip* strip = tutorials.showStrip(name)) {
      walkThroughStrip(tutorials, *strip, gui);
      tutorials.hideStrip();
      tutorials.update(1.0);
    }
  }
  tutorials.clear();
  gui.clear();
}

}  // namespace fuzz
