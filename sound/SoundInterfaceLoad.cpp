// Reading the sound file into the interface's registries, and looking its
// entries up by name.

#include <core/FindByName.h>
#include <core/LogModule.h>
#include <core/XMLNodeReading.h>
#include <sound/CueSoundVariable.h>
#include <sound/GlobalSoundVariable.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>
#include <sound/Wavebank.h>

namespace Zelvo {

namespace {

// Appends an entry for every `element` child of the root, in file order. A
// name that is taken already keeps its first entry: the later one is not
// built (its file is not even read) and a warning says so. Entries without
// a name are never duplicates.
template <class Entry, class Make>
void loadEntries(const XMLNode& root, const wchar_t* element, const wchar_t* label,
                 std::vector<Entry*>& entries, Make make) {
  for (const XMLNode& node : childrenNamed(root, element)) {
    if (const XMLAttribute* name = node.getAttribute(L"NAME")) {
      if (findByName(entries, name->getValue())) {
        globalLog().write(
            LogLevel::Major, LogType::Warning,
            std::wstring(label) + L" " + name->getValue() + L" already exists! SKIP loading\n");
        continue;
      }
    }
    entries.push_back(make(&node));
  }
}

}  // namespace

// Wave banks come first: the sound banks' cues find their waves by the wave
// banks' names inside the engine.
void SoundInterface::load(const XMLNode* root) {
  if (!m_soundengine->engine || !root) {
    return;
  }
  loadEntries(*root, L"WAVE_BANK", L"WAVEBANK", wavebanks_,
              [this](const XMLNode* node) { return new Wavebank(node, *this); });
  loadEntries(*root, L"SOUND_BANK", L"SOUNDBANK", soundbanks_,
              [this](const XMLNode* node) { return new Soundbank(node, *this); });
  loadEntries(*root, L"GLOBAL_VARIABLE", L"GLOBAL_VARIABLE", globalVariables_,
              [this](const XMLNode* node) { return new GlobalSoundVariable(node, *this); });
  loadEntries(*root, L"CUE_VARIABLE", L"CUE_VARIABLE", cueVariables_,
              [](const XMLNode* node) { return new CueSoundVariable(node); });
  for (const XMLNode& node : childrenNamed(*root, L"VOLUME_OFF_VARIABLE")) {
    VolumeOffVariable record;
    readAttribute(node, L"NAME", record.name);
    readAttribute(node, L"VOLUME_OFF", record.offValue);
    volumeOff_.push_back(record);
  }
  if (const XMLAttribute* name = root->getAttribute(L"DEFAULT_SOUNDBANK")) {
    defaultSoundbank_ = getSoundbank(name->getValue());
  }
}

Soundbank* SoundInterface::getSoundbank(const std::wstring& name) const {
  return findByName(soundbanks_, name);
}

Wavebank* SoundInterface::getWavebank(const std::wstring& name) const {
  return findByName(wavebanks_, name);
}

GlobalSoundVariable* SoundInterface::getGlobalVariable(const std::wstring& name) const {
  return findByName(globalVariables_, name);
}

CueSoundVariable* SoundInterface::getCueVariable(const std::wstring& name) const {
  return findByName(cueVariables_, name);
}

}  // namespace Zelvo
