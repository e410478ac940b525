#pragma once
// The sound interface: owns the sound engine and the 3D audio state, and
// keeps what the sound file declares (wave banks, sound banks, global and
// cue variables, the variables silenced while the window has no focus, and
// the default sound bank). The engine starts it from the sound start
// settings and gives it one call of per-frame work in every update step;
// the game plays cues through the banks it hands out.
//
// The program uses the instance of getInstance(), which the engine builds
// while it is itself being built. The constructor is open so that tests
// can build an interface of their own.
//
// Threads: the engine reports ended cues from its per-frame work, on the
// thread that runs update. The registries are filled only by load, before
// any cue plays, and emptied only after the engine is shut down.

#include <memory>
#include <string>
#include <vector>

#include <core/sigslot.h>
#include <platform/xact3/XACT3.h>
#include <sound/SoundEngineLink.h>

namespace Zelvo {

class XMLNode;
class SoundInitParams;
class Soundbank;
class Wavebank;
class GlobalSoundVariable;
class CueSoundVariable;

// A global variable that is silenced while the window has no focus.
struct VolumeOffVariable {
  std::wstring name;  // registry name of the global variable
  float offValue = 0.0f;
  float savedValue = 0.0f;
  bool saved = false;
};

class SoundInterface : public sigslot::has_slots<> {
 public:
  // The one interface, built on the first call.
  static SoundInterface* getInstance();

  SoundInterface();
  ~SoundInterface() override;
  SoundInterface(const SoundInterface&) = delete;
  SoundInterface& operator=(const SoundInterface&) = delete;

  // Creates and starts the sound engine with the settings, which are kept
  // and get the notification callback. A failing Initialize is logged and
  // passed over: the engine is used as it is. True at once when an engine
  // exists already.
  bool init(SoundInitParams* params);
  // The banks' 3D refresh (last bank first), then the engine's work.
  void update();
  // Reads the sound file's root node. Reads nothing without an engine.
  void load(const XMLNode* root);

  // The first entry of that exact name, or null.
  Soundbank* getSoundbank(const std::wstring& name) const;
  Wavebank* getWavebank(const std::wstring& name) const;
  GlobalSoundVariable* getGlobalVariable(const std::wstring& name) const;
  CueSoundVariable* getCueVariable(const std::wstring& name) const;
  Soundbank* getDefaultSoundbank() const { return defaultSoundbank_; }
  const std::vector<VolumeOffVariable>& getVolumeOffVariables() const { return volumeOff_; }

  IXACT3Engine* getXACT3Engine() const { return m_soundengine->engine.get(); }
  const std::shared_ptr<SoundEngineLink>& getEngineLink() const { return m_soundengine; }
  // True once the 3D state is set up; 3D cues play as 2D cues otherwise.
  bool is3DSetUp() const { return setUp3D_; }
  const X3DAUDIO_HANDLE& getXACT3DHandle() const { return m_3daudiohandle; }
  X3DAUDIO_LISTENER& getListener() { return listener_; }
  const X3DAUDIO_EMITTER& getDefaultEmitter() const { return emitter_; }
  // Its matrix and delay buffers belong to this interface and are shared by
  // every cue's copy.
  const X3DAUDIO_DSP_SETTINGS& getDSPSettings() const { return dspSettings_; }

  // Slot of the main window's activation: silences the volume-off
  // variables on the loss of the focus and restores them when it returns.
  void onActivate(const bool& active);
  // Hands an engine notification to every bank, the last one first.
  void onNotification(const XACT_NOTIFICATION* notification);

 private:
  friend void soundNotificationCallback(const XACT_NOTIFICATION* notification);

  bool setUp3D();
  void setUpListenerAndEmitter();
  void setUpDSPSettings();
  void silence();
  void restore();
  void releaseRegistries();

  std::shared_ptr<SoundEngineLink> m_soundengine = std::make_shared<SoundEngineLink>();
  X3DAUDIO_HANDLE m_3daudiohandle{};
  X3DAUDIO_EMITTER emitter_{};
  X3DAUDIO_LISTENER listener_{};
  X3DAUDIO_DSP_SETTINGS dspSettings_{};
  Soundbank* defaultSoundbank_ = nullptr;  // also an entry of soundbanks_
  std::vector<Soundbank*> soundbanks_;     // one reference each
  std::vector<Wavebank*> wavebanks_;
  std::vector<GlobalSoundVariable*> globalVariables_;
  std::vector<CueSoundVariable*> cueVariables_;
  std::vector<VolumeOffVariable> volumeOff_;
  SoundInitParams* m_initparams = nullptr;
  float matrixCoefficients_[16] = {};  // 2 source x up to 8 output channels
  float delayTimes_[2] = {};
  bool setUp3D_ = false;
};

// The engine's notification callback: forwards to the interface whose
// engine registered it.
void soundNotificationCallback(const XACT_NOTIFICATION* notification);

}  // namespace Zelvo
