#include "sound/SoundInterface.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/ZelvoEngine.h>
#include <sound/CueSoundVariable.h>
#include <sound/GlobalSoundVariable.h>
#include <sound/SoundInitParams.h>
#include <sound/SoundLog.h>
#include <sound/Soundbank.h>
#include <sound/Wavebank.h>

namespace Zelvo {

namespace {

constexpr wchar_t kInit[] = L"Zelvo::SoundInterface::init";

// The interface whose engine was given the notification callback: the
// program's one interface, or a test's own.
std::atomic<SoundInterface*> notified{nullptr};

}  // namespace

void soundNotificationCallback(const XACT_NOTIFICATION* notification) {
  if (SoundInterface* sound = notified.load()) {
    sound->onNotification(notification);
  }
}

SoundInterface* SoundInterface::getInstance() {
  static SoundInterface instance;
  return &instance;
}

// Built while the engine is: getInstance hands out the engine under
// construction, whose signals exist already.
SoundInterface::SoundInterface() {
  ZelvoEngine::getInstance()->activation.connect(this, &SoundInterface::onActivate);
}

// The engine goes first: the banks' and variables' engine objects die with
// it, and no notification can come in while the registries are emptied.
SoundInterface::~SoundInterface() {
  if (IXACT3Engine* engine = m_soundengine->engine.get()) {
    engine->ShutDown();
    m_soundengine->engine.reset();
    m_soundengine->putAside.clear();  // gone with the engine
  }
  SoundInterface* self = this;
  notified.compare_exchange_strong(self, nullptr);
  releaseRegistries();
}

void SoundInterface::releaseRegistries() {
  releaseAll(soundbanks_);
  releaseAll(wavebanks_);
  releaseAll(globalVariables_);
  releaseAll(cueVariables_);
  defaultSoundbank_ = nullptr;
  volumeOff_.clear();
}

bool SoundInterface::init(SoundInitParams* params) {
  if (m_soundengine->engine) {
    return true;
  }
  m_initparams = params;
  if (!m_initparams) {
    return false;
  }
  IXACT3Engine* engine = nullptr;
  if (FAILED(XACT3CreateEngine(m_initparams->m_CreationFlags, &engine)) || !engine) {
    logSoundModuleFailure(kInit,
                          L"XACT3CreateEngine( m_initparams->m_CreationFlags, &m_soundengine )");
    return false;
  }
  m_soundengine->engine = Retained<IXACT3Engine>::adopt(engine);
  m_initparams->m_runtime_params.fnNotificationCallback = soundNotificationCallback;
  notified = this;
  const HRESULT initialized = engine->Initialize(&m_initparams->m_runtime_params);
  if (FAILED(initialized)) {
    // A silent engine, or one without its global settings, still takes
    // banks and plays cues; the program runs on without sound rather than
    // refusing to start.
    logSoundModuleFailure(kInit, L"m_soundengine->Initialize(&m_initparams->m_runtime_params)");
    moduleLog(LogModule::SoundInterface)
        .write(LogLevel::Essential, LogType::Warning,
               L"m_soundengine->Initialize ERROR: " + std::to_wstring(initialized) +
                   L" wird ignoriert!\n");
  }
  if (!m_initparams->m_init3D) {
    return true;
  }
  return setUp3D();
}

bool SoundInterface::setUp3D() {
  IXACT3Engine* engine = m_soundengine->engine.get();
  if (FAILED(XACT3DInitialize(engine, m_3daudiohandle))) {
    logSoundModuleFailure(kInit, L"XACT3DInitialize( m_soundengine, m_3daudiohandle )");
    m_soundengine->engine.reset();
    return false;
  }
  setUp3D_ = true;
  XACT_NOTIFICATION_DESCRIPTION desc{};
  desc.type = XACTNOTIFICATIONTYPE_CUESTOP;
  desc.flags = XACT_FLAG_NOTIFICATION_PERSIST;
  desc.cueIndex = XACTINDEX_INVALID;  // any cue
  if (FAILED(engine->RegisterNotification(&desc))) {
    logSoundModuleFailure(kInit, L"m_soundengine->RegisterNotification( &desc )");
  }
  setUpListenerAndEmitter();
  setUpDSPSettings();
  return true;
}

void SoundInterface::setUpListenerAndEmitter() {
  constexpr X3DAUDIO_VECTOR kFront{0.0f, 0.0f, 1.0f};
  constexpr X3DAUDIO_VECTOR kTop{0.0f, 1.0f, 0.0f};
  listener_ = {};
  listener_.OrientFront = kFront;
  listener_.OrientTop = kTop;
  // Stereo layout and distance curve are left to the 3D calculation's own
  // defaults.
  emitter_ = {};
  emitter_.OrientFront = kFront;
  emitter_.OrientTop = kTop;
  emitter_.ChannelCount = 2;
  emitter_.ChannelRadius = 1.0f;
  emitter_.CurveDistanceScaler = 1.0f;
  emitter_.DopplerScaler = 1.0f;
}

void SoundInterface::setUpDSPSettings() {
  std::fill(std::begin(matrixCoefficients_), std::end(matrixCoefficients_), 0.0f);
  WAVEFORMATEXTENSIBLE format{};
  if (FAILED(m_soundengine->engine->GetFinalMixFormat(&format))) {
    return;
  }
  std::fill(std::begin(delayTimes_), std::end(delayTimes_), 0.0f);
  dspSettings_ = {};
  dspSettings_.pMatrixCoefficients = matrixCoefficients_;
  dspSettings_.pDelayTimes = delayTimes_;
  dspSettings_.SrcChannelCount = 2;
  dspSettings_.DstChannelCount = format.Format.nChannels;
}

void SoundInterface::update() {
  IXACT3Engine* engine = m_soundengine->engine.get();
  if (!engine) {
    return;
  }
  for (auto bank = soundbanks_.rbegin(); bank != soundbanks_.rend(); ++bank) {
    (*bank)->update();
  }
  m_soundengine->working = true;
  engine->DoWork();
  m_soundengine->workDone();
}

void SoundInterface::onNotification(const XACT_NOTIFICATION* notification) {
  if (!notification) {
    return;
  }
  for (auto bank = soundbanks_.rbegin(); bank != soundbanks_.rend(); ++bank) {
    (*bank)->onNotification(notification);
  }
}

void SoundInterface::onActivate(const bool& active) {
  if (active) {
    restore();
  } else {
    silence();
  }
}

// A record whose variable is missing keeps its state; one already silenced
// keeps the value it saved first.
void SoundInterface::silence() {
  for (VolumeOffVariable& record : volumeOff_) {
    GlobalSoundVariable* variable = getGlobalVariable(record.name);
    if (!variable || record.saved) {
      continue;
    }
    record.savedValue = variable->getValue();
    record.saved = true;
    variable->setValue(record.offValue);
  }
}

void SoundInterface::restore() {
  for (VolumeOffVariable& record : volumeOff_) {
    GlobalSoundVariable* variable = getGlobalVariable(record.name);
    if (!variable || !record.saved) {
      continue;
    }
    variable->setValue(record.savedValue);
    record.saved = false;
  }
}

}  // namespace Zelvo
