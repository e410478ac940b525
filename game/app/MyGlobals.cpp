/*
 * Carries the volumes and the cursor index between the configuration and the engine, and draws
 * panels from one texture. The volume setters, and load when it finds a VOLUME node, end in
 * applyVolumes, which passes the values on to the sound engine. init fills the sound start
 * parameters, while postInit loads the texture and lays out partRects_. selectCell derives
 * cellRects_ from those for each layer drawn, so postInit has to run before a panel is drawn.
 */
#include "game/app/MyGlobals.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <core/EngineParams.h>
#include <core/File.h>
#include <core/GOBManager.h>
#include <core/LogModule.h>
#include <core/LogScope.h>
#include <core/XMLNodeReading.h>
#include <graphics/BaseSprite.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/TextureManager.h>
#include <platform/win32/Com.h>
#include <sound/GlobalSoundVariable.h>
#include <sound/SoundInitParams.h>
#include <sound/SoundInterface.h>

namespace TimeManagement {

namespace {

constexpr int kCellSide = 30;      // one part of a cell
constexpr int kCellSpacing = 100;  // cells lie on this grid

// Values outside the range land on its nearer end: 130 becomes 100 and -5 becomes 0.
float clampedVolume(float volume) {
  return std::max(std::min(volume, 100.0f), 0.0f);
}

void setSoundVariable(const wchar_t* name, float value) {
  if (Zelvo::GlobalSoundVariable* variable =
          Zelvo::SoundInterface::getInstance()->getGlobalVariable(name)) {
    variable->setValue(value);
  }
}

// The sound engine's global settings; they name the volume variables the
// game sets.
const wchar_t* const kFactorySettings = L"data\\Sounds\\factory.xgs";

// The settings file's bytes in a buffer of the task allocator, which the
// sound engine frees once it has read them; null when the file cannot be
// read, is empty, or no buffer can be had.
std::pair<void*, std::uint32_t> readFactorySettings() {
  Zelvo::File file(L"factory.xgs");
  if (!file.loadFile(kFactorySettings, Zelvo::GOBManager::getInstance().getOrder(L"DEFAULT"))) {
    return {nullptr, 0};
  }
  std::uint8_t* data = nullptr;
  int size = 0;
  if (!file.getFILE_DATA(data, size)) {
    return {nullptr, 0};
  }
  // Taken over before the size check, so that the array is freed on each return below, also for an
  // empty file.
  const std::unique_ptr<std::uint8_t[]> bytes(data);
  // Nothing to hand over: the engine would start without variables anyway.
  if (size <= 0) {
    return {nullptr, 0};
  }
  // A copy is needed because the file's bytes come from new[], which the task allocator cannot
  // free.
  void* buffer = CoTaskMemAlloc(static_cast<std::size_t>(size));
  if (!buffer) {
    Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Error,
                             L"CoTaskMemAlloc(" + std::to_wstring(size) + L") failed!\n");
    return {nullptr, 0};
  }
  std::memcpy(buffer, bytes.get(), static_cast<std::size_t>(size));
  return {buffer, static_cast<std::uint32_t>(size)};
}

}  // namespace

PanelRects panelDestinations(RECT destination, int cornerSize) {
  const LONG left = std::min(destination.left, destination.right);
  const LONG right = std::max(destination.left, destination.right);
  const LONG top = std::min(destination.top, destination.bottom);
  const LONG bottom = std::max(destination.top, destination.bottom);
  // A negative corner would turn the edge parts inside out.
  const LONG c = std::max<LONG>(
      0, std::min({static_cast<LONG>(cornerSize), (right - left) / 2, (bottom - top) / 2}));
  // Four cuts per axis bound three columns and three rows. For a destination from 0, 0 to 200, 100
  // and a cornerSize of 60, c is min(60, 100, 50) = 50, so xs is 0, 50, 150, 200 and ys is 0, 50,
  // 50, 100: the middle row has no height left.
  const LONG xs[4] = {left, left + c, right - c, right};
  const LONG ys[4] = {top, top + c, bottom - c, bottom};
  PanelRects places{};
  for (int i = 0; i < 9; ++i) {
    const int column = i % 3;
    const int row = i / 3;
    places[i] = {xs[column], ys[row], xs[column + 1], ys[row + 1]};
  }
  return places;
}

bool MyGlobals::load(Zelvo::XMLNode* node) {
  // Without a node the current values stay and loading still counts as a success.
  if (!node) {
    return true;
  }
  if (const Zelvo::XMLNode* volume = node->getChild(L"VOLUME")) {
    readAttribute(*volume, L"SOUNDVOLUME", soundVolume_);
    readAttribute(*volume, L"MUSICVOLUME", musicVolume_);
    applyVolumes();
  }
  readAttribute(*node, L"MOUSE_CURSOR", mouseCursor_);
  return true;
}

// The names written here have to match those load reads, or a saved value would not be found
// again.
bool MyGlobals::save(Zelvo::XMLNode* node) {
  if (!node) {
    return true;
  }
  auto* volume = new Zelvo::XMLNode(L"VOLUME");
  volume->addAttribute(new Zelvo::XMLAttribute(L"SOUNDVOLUME", soundVolume_));
  volume->addAttribute(new Zelvo::XMLAttribute(L"MUSICVOLUME", musicVolume_));
  node->addChild(volume);
  node->addAttribute(new Zelvo::XMLAttribute(L"MOUSE_CURSOR", mouseCursor_));
  return true;
}

// The game never sets up 3D audio, whatever the configuration says: it plays
// no positioned sound, and without 3D the sound engine reports nothing from
// threads of its own.
bool MyGlobals::init(Zelvo::EngineParams& params) {
  // If the sound parameters are missing or of another type, nothing is set and the start goes on.
  auto* sound = dynamic_cast<Zelvo::SoundInitParams*>(params.getSoundParams());
  if (!sound) {
    return true;
  }
  sound->m_init3D = false;
  const auto [buffer, size] = readFactorySettings();
  if (!buffer) {
    return true;
  }
  XACT_RUNTIME_PARAMETERS& runtime = sound->m_runtime_params;
  runtime.pGlobalSettingsBuffer = buffer;
  runtime.globalSettingsBufferSize = size;
  // This flag hands the buffer over to XACT; without it nobody would free the copy made in
  // readFactorySettings.
  runtime.globalSettingsFlags = XACT_FLAG_GLOBAL_SETTINGS_MANAGEDATA;
  return true;
}

bool MyGlobals::postInit(Zelvo::EngineParams& /*params*/) {
  Zelvo::LogScope scope(Zelvo::globalLog(), L"TimeManagement::MyGlobals::postInit",
                        Zelvo::LogLevel::Normal);
  Zelvo::TextureManager* textures = Zelvo::D3DInterface::getInstance()->getTextureManager();
  Zelvo::XMLNode definitions;
  definitions.load(L"Data\\Menu\\rects.tex", 0);
  textures->load(definitions, Zelvo::TextureSizeLimits(0, 0xFFFFFFFF, true, true));
  // Set to null first, so that a lookup that writes nothing leaves no old pointer behind.
  panelTexture_ = nullptr;
  textures->findTexture2D(L"RECTS", panelTexture_);
  // The parts are laid out for the cell at row 0, column 0. Part 5 is column 2 of row 1 and so
  // spans 60, 30 to 90, 60.
  for (int i = 0; i < 9; ++i) {
    const LONG x = (i % 3) * kCellSide;
    const LONG y = (i / 3) * kCellSide;
    partRects_[i] = {x, y, x + kCellSide, y + kCellSide};
  }
  return true;
}

void MyGlobals::setMusicVolume(const float& volume) {
  musicVolume_ = clampedVolume(volume);
  applyVolumes();
}

void MyGlobals::setSoundVolume(const float& volume) {
  soundVolume_ = clampedVolume(volume);
  applyVolumes();
}

void MyGlobals::applyVolumes() {
  setSoundVariable(L"MusicVolume", musicVolume_);
  setSoundVariable(L"SoundVolume", soundVolume_);
}

// The offset is added to partRects_, not to the last cellRects_, so repeated calls do not add up.
// Row 1 and column 4 move part 0 from 0, 0 to 400, 100.
void MyGlobals::selectCell(int row, int column) {
  const LONG dx = kCellSpacing * column;
  const LONG dy = kCellSpacing * row;
  for (int i = 0; i < 9; ++i) {
    const RECT& part = partRects_[i];
    cellRects_[i] = {part.left + dx, part.top + dy, part.right + dx, part.bottom + dy};
  }
}

// colour3 and column3 stand before colour2 and column2. Neighbouring parameters share a type, so a
// call with the two swapped still compiles and draws the wrong tint or cell.
void MyGlobals::drawPanel(RECT destination, int cornerSize, D3DCOLOR colour1, D3DCOLOR colour3,
                          D3DCOLOR colour2, int row, int column1, int column3, int column2) {
  drawPanel(*Zelvo::D3DInterface::getInstance()->getSprite(), destination, cornerSize, colour1,
            colour3, colour2, row, column1, column3, column2);
}

void MyGlobals::drawPanel(Zelvo::BaseSprite& sprite, RECT destination, int cornerSize,
                          D3DCOLOR colour1, D3DCOLOR colour3, D3DCOLOR colour2, int row,
                          int column1, int column3, int column2) {
  // The places are worked out once and shared by the three layers, which are submitted from the
  // first to the third. With all three column arguments at 1, the cells drawn are columns 1, 4 and
  // 7 of the row.
  const PanelRects places = panelDestinations(destination, cornerSize);
  drawLayer(sprite, places, row, column1, colour1);
  drawLayer(sprite, places, row, column2 + 3, colour2);
  drawLayer(sprite, places, row, column3 + 6, colour3);
}

// Overwrites cellRects_, so after drawPanel getCellRects returns the rectangles of the third
// layer's cell.
void MyGlobals::drawLayer(Zelvo::BaseSprite& sprite, const PanelRects& places, int row, int column,
                          D3DCOLOR colour) {
  selectCell(row, column);
  for (int i = 0; i < 9; ++i) {
    sprite.drawInRect(panelTexture_, &cellRects_[i], Zelvo::FloatRect(places[i]), Zelvo::SDP_SCALE,
                      Zelvo::SDP_SCALE, colour);
  }
}

}  // namespace TimeManagement
