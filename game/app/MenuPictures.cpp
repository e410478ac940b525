/*
 * Walks a menu's linked windows and the windows below them and has the textures of their resting
 * state decoded. decodeMenuPictures gathers the windows into one flat list, and
 * decodeWindowPictures picks the texture slots for each.
 */
#include "game/app/MenuPictures.h"

#include <vector>

#include <graphics/Texture2D.h>
#include <gui/GUIDrawOptions.h>
#include <gui/GUIMenuN.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

namespace {

void decodeWindowPictures(const Zelvo::GUIWindow& window) {
  using Options = Zelvo::GUIDrawOptions;
  const Options& options = window.getDrawOptions();
  std::vector<Options::TextureSlot> slots = {Options::kTexNormal, Options::kTexMark,
                                             Options::kTexShape, Options::kTexBackground};
  if (!window.getOptions().enabled) {
    slots.push_back(Options::kTexDisable);
  }
  for (const Options::TextureSlot slot : slots) {
    // A slot without a texture is skipped; a texture used by several windows is asked once for
    // each use.
    if (Zelvo::Texture2D* texture = options.getTexture(slot)) {
      texture->decodeNow();
    }
  }
}

}  // namespace

void decodeMenuPictures(const Zelvo::GUIMenuN& menu) {
  // These are borrowed pointers, used up within this call.
  std::vector<Zelvo::GUIWindow*> windows;
  for (const Zelvo::Retained<Zelvo::GUIWindow>& linked : menu.getLinkedWindows()) {
    windows.push_back(linked.get());
    linked->collectDescendants(windows);
  }
  for (const Zelvo::GUIWindow* window : windows) {
    decodeWindowPictures(*window);
  }
}

}  // namespace TimeManagement
