#pragma once
// The game's settings object, handed to the engine at start: it keeps the
// game's own settings in the "API_PARAMS" node of the configuration file,
// takes part in the engine's start-up, and draws the game's panels.
//
// Settings: node "VOLUME" with "SOUNDVOLUME" (percent, 75) and "MUSICVOLUME"
// (percent, 50); attribute "MOUSE_CURSOR" (index of the game's cursor, 0).
//
// Start-up: init (before the services start) hands the bytes of
// "data\Sounds\factory.xgs" to the sound engine as its global settings and
// switches 3D audio off; postInit (after they started) loads the panel
// texture "RECTS" of "Data\Menu\rects.tex".
//
// Panels are nine-patch: the texture holds 90 x 90 cells on a 100-pixel
// grid, each three 30-pixel rows and columns (corners, edges, centre). A
// panel is drawn in three layers; a cell row holds nine cell columns, 0 to 2
// for the first layer, 3 to 5 for the second and 6 to 8 for the third.

#include <array>
#include <cstdint>

#include <core/UserGlobals.h>
#include <platform/d3d9/D3D9Types.h>

namespace Zelvo {
class BaseSprite;
class Texture2D;
}  // namespace Zelvo

namespace TimeManagement {

// Panel parts: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right,
// 6 bottom-left, 7 bottom, 8 bottom-right.
using PanelRects = std::array<RECT, 9>;

// Where the nine parts of a panel go inside `destination` (either corner
// order): corners of `cornerSize`, at most half the width and half the
// height; a corner size of 0 (or less) leaves only the centre.
PanelRects panelDestinations(RECT destination, int cornerSize);

class MyGlobals : public Zelvo::UserGlobals {
 public:
  // Missing values keep what they were; volumes are taken as read.
  bool load(Zelvo::XMLNode* node) override;
  bool save(Zelvo::XMLNode* node) override;
  bool init(Zelvo::EngineParams& params) override;
  bool postInit(Zelvo::EngineParams& params) override;

  float getMusicVolume() const { return musicVolume_; }
  float getSoundVolume() const { return soundVolume_; }
  std::uint32_t getMouseCursor() const { return mouseCursor_; }
  // Clamped to 0 ... 100 percent, then handed to the sound engine.
  void setMusicVolume(const float& volume);
  void setSoundVolume(const float& volume);
  // Sets the sound engine's "MusicVolume" and "SoundVolume"; a variable the
  // sound file did not declare (or no sound yet) is skipped.
  void applyVolumes();

  // The texture "RECTS", null before postInit or when it is missing (panels
  // then draw nothing).
  Zelvo::Texture2D* getPanelTexture() const { return panelTexture_; }
  // Moves the part rectangles to the cell in that row and column.
  void selectCell(int row, int column);
  const PanelRects& getCellRects() const { return cellRects_; }

  // The panel in three layers through the device's sprite renderer, each
  // part stretched into its place: cell (row, column1) tinted colour1, then
  // (row, column2 + 3) tinted colour2, then (row, column3 + 6) tinted
  // colour3. The parameter order is the callers'.
  void drawPanel(RECT destination, int cornerSize, D3DCOLOR colour1, D3DCOLOR colour3,
                 D3DCOLOR colour2, int row, int column1, int column3, int column2);
  // The same through the given sprite renderer.
  void drawPanel(Zelvo::BaseSprite& sprite, RECT destination, int cornerSize, D3DCOLOR colour1,
                 D3DCOLOR colour3, D3DCOLOR colour2, int row, int column1, int column3,
                 int column2);

 private:
  void drawLayer(Zelvo::BaseSprite& sprite, const PanelRects& places, int row, int column,
                 D3DCOLOR colour);

  Zelvo::Texture2D* panelTexture_ = nullptr;  // owned by the device's texture manager
  PanelRects partRects_{};
  PanelRects cellRects_{};
  float musicVolume_ = 50.0f;
  float soundVolume_ = 75.0f;
  std::uint32_t mouseCursor_ = 0;
};

}  // namespace TimeManagement
