#pragma once
// The game's settings object, handed to the engine at start: it keeps the
// game's own settings in the "API_PARAMS" node of the configuration file
// and takes part in the engine's start-up.
//
// Settings: node "VOLUME" with "SOUNDVOLUME" (percent, 75) and "MUSICVOLUME"
// (percent, 50); attribute "MOUSE_CURSOR" (index of the game's cursor, 0).

#include <core/UserGlobals.h>

#include <cstdint>

namespace TimeManagement {

class MyGlobals : public Zelvo::UserGlobals {
 public:
  // Missing values keep what they were; volumes are taken as read.
  bool load(Zelvo::XMLNode* node) override;
  bool save(Zelvo::XMLNode* node) override;
  bool init(Zelvo::EngineParams& params) override;
  bool postInit(Zelvo::EngineParams& params) override;

 private:
  float musicVolume_ = 50.0f;
  float soundVolume_ = 75.0f;
  std::uint32_t mouseCursor_ = 0;
};

}  // namespace TimeManagement
