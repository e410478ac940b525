#pragma once
// A global variable of the sound engine under a name of the sound file's
// choosing ("MusicVolume", "SoundVolume"): the game sets volumes through it,
// and the interface silences it while the window has no focus.

#include <cstdint>
#include <memory>

#include <core/NamedObject.h>
#include <platform/win32/WinTypes.h>
#include <sound/SoundEngineLink.h>

namespace Zelvo {

class SoundInterface;

class GlobalSoundVariable : public NamedObject {
 public:
  // "NAME"; "VAR_NAME" picks the engine's variable, whose current value is
  // read; "VAR_VALUE", when present, is set at once.
  GlobalSoundVariable(const XMLNode* node, SoundInterface& sound);

  // Keeps the value and hands it to the engine; the engine's answer, or
  // E_FAIL when there is no engine.
  HRESULT setValue(float value);
  // The value last set or read.
  float getValue() const { return m_value; }
  std::uint16_t getVariableIndex() const { return m_variableIndex; }

 private:
  std::shared_ptr<const SoundEngineLink> m_soundengine;
  std::uint16_t m_variableIndex = 0;
  float m_value = 0.0f;
};

}  // namespace Zelvo
