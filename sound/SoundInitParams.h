#pragma once
// The sound start settings, the "SOUNDINITPARAMS" section of the
// configuration file: the sound engine's creation flags, the runtime
// parameters its initialisation gets, and whether 3D audio is set up.
//
// Only the look-ahead time of the runtime parameters is kept in the file;
// the global-settings buffer is filled by the game before the start, the
// notification callback by the sound interface.

#include <cstdint>

#include <core/EngineServices.h>
#include <platform/xact3/XACT3Types.h>

namespace Zelvo {

class SoundInitParams : public ConfigSection {
 public:
  // Creation flag bits.
  static constexpr std::uint32_t kAuditionMode = 1;
  static constexpr std::uint32_t kDebugMode = 2;

  SoundInitParams() = default;

  // Clears the creation flags and sets those the node asks for; the
  // look-ahead time and the 3D switch keep their values when the node lacks
  // them. Always true.
  bool load(XMLNode* node) override;
  // Adds "CREATION_FLAGS" and "RUNTIME_PARAMS" (each also when empty) and
  // "INIT_3D" to the node. Always true.
  bool save(XMLNode* node) override;

  std::uint32_t m_CreationFlags = 0;
  XACT_RUNTIME_PARAMETERS m_runtime_params{};
  bool m_init3D = true;  // "INIT_3D"
};

}  // namespace Zelvo
