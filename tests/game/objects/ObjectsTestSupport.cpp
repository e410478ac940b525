/*
 * Sets up, once per process, the device, textures and animations that the level-object tests draw
 * with. prepareLibrary runs makeLibrary on its first call; that starts the device, fills three
 * textures through addTexture and then loads the animations. The order matters: textures need the
 * device, and the animation text refers to the textures by name.
 */
#include "ObjectsTestSupport.h"

#include <core/Window.h>
#include <tests/graphics/HeadlessSystem.h>
#include <tests/graphics/ProgramDevice.h>

namespace objects_test {

namespace {

// A managed texture of `width` x `height` whose texels `colourAt` gives,
// entered in the animation library's textures under `name`.
template <class ColourAt>
bool addTexture(const std::wstring& name, UINT width, UINT height, ColourAt colourAt) {
  Zelvo::TextureManager& library = Zelvo::Texture2DAnimationManager::getInstance()->textures;
  auto* texture = new Zelvo::Texture2D(library.getContext());
  texture->rename(name);
  if (!texture->create(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)) {
    // The texture has not been handed to the library yet, so it has to be released here.
    texture->release();
    return false;
  }
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) {
      texture->writePixel(colourAt(x, y), x, y);
    }
  }
  return library.add(texture, true);
}

bool makeLibrary() {
  graphics_test::freshWindowSystem();
  // Allocated once and never deleted, so the window the device was started on lasts until the
  // process ends.
  static auto* const window = new Zelvo::Window();
  if (!graphics_test::ProgramDevice::start(*window)) {
    return false;
  }
  const bool textures =
      addTexture(L"ObjTexAlpha", 4, 4,
                 [](UINT x, UINT y) {
                   // Every texel gets its own alpha, rising from 32 at (0, 0) to 32 + 3 + 12 = 47
                   // at (3, 3).
                   return D3DXCOLOR(1.0f, 1.0f, 1.0f, static_cast<float>(32 + x + 4 * y) / 255.0f);
                 }) &&
      addTexture(L"ObjTexBar", 100, 10, [](UINT, UINT) { return D3DXCOLOR(1, 1, 1, 1); }) &&
      addTexture(L"ObjTexTile", 16, 16, [](UINT x, UINT y) {
        // A dark frame, gradients across and down, quarters told apart by
        // their blue: turns and tints show.
        if (x == 0 || y == 0 || x == 15 || y == 15) {
          return D3DXCOLOR(0.06f, 0.12f, 0.25f, 1.0f);
        }
        // Diagonally opposite quarters match: (3, 3) and (12, 12) get 0.25, while (12, 3) and (3,
        // 12) get 0.8.
        const float blue = ((x < 8) != (y < 8)) ? 0.8f : 0.25f;
        return D3DXCOLOR(0.15f + 0.05f * static_cast<float>(x),
                         0.15f + 0.05f * static_cast<float>(y), blue, 1.0f);
      });
  if (!textures) {
    return false;
  }
  Zelvo::Texture2DAnimationManager::getInstance()->load(
      parse(L"<ANIMATIONS>"
            L"<ANIMATION_2D NAME=\"Solid\"><FRAMES TEXTUR=\"ObjTexAlpha\"/></ANIMATION_2D>"
            L"<ANIMATION_2D NAME=\"Bar\"><FRAMES TEXTUR=\"ObjTexBar\"/></ANIMATION_2D>"
            L"<ANIMATION_2D NAME=\"Small\"><FRAMES TEXTUR=\"ObjTexBar\">"
            L"<FRAME_PARAMS ANZ_FRAMES=\"1\" SPALTEN=\"1\" RECT_START=\"0 0 10 10\"/></FRAMES>"
            L"</ANIMATION_2D>"
            L"<ANIMATION_2D NAME=\"Tile\"><FRAMES TEXTUR=\"ObjTexTile\"/></ANIMATION_2D>"
            L"<ANIMATION_2D NAME=\"Pair\" ANIMSPEED=\"1\" PLAY=\"1\"><FRAMES TEXTUR=\"ObjTexBar\">"
            L"<FRAME_PARAMS ANZ_FRAMES=\"2\" SPALTEN=\"2\" RECT_START=\"0 0 10 10\"/></FRAMES>"
            L"</ANIMATION_2D>"
            L"</ANIMATIONS>"));
  // "Pair" is the last animation in the text; finding it is the only check made on the load.
  return Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(L"Pair") != nullptr;
}

}  // namespace

bool ObjectsFixture::prepareLibrary() {
  // The static keeps the first result, so a failed setup is not tried again and every later SetUp
  // fails as well.
  static const bool ready = makeLibrary();
  return ready;
}

}  // namespace objects_test
