#pragma once
// Types and constants of the sound engine's calls, with their documented
// values: indices, variable values, cue states, flags, the runtime
// parameters of Initialize and the notification records.

#include <cstdint>

#include <platform/win32/WinTypes.h>

class IXACT3Engine;
class IXACT3SoundBank;
class IXACT3WaveBank;
class IXACT3Cue;
class IXACT3Wave;  // only named by notification records; never made
struct IXAudio2;   // the engine mixes itself; these stay null
struct IXAudio2MasteringVoice;

using PVOID = void*;
using PCSTR = const char*;
using UINT32 = std::uint32_t;

// Indices of cues and waves in their bank.
using XACTINDEX = WORD;
constexpr XACTINDEX XACTINDEX_INVALID = 0xFFFF;
// Global and cue variables.
using XACTVARIABLEINDEX = WORD;
constexpr XACTVARIABLEINDEX XACTVARIABLEINDEX_INVALID = 0xFFFF;
using XACTVARIABLEVALUE = float;
// Milliseconds.
using XACTTIME = DWORD;

// XACT3CreateEngine.
constexpr DWORD XACT_FLAG_API_AUDITION_MODE = 0x1;
constexpr DWORD XACT_FLAG_API_DEBUG_MODE = 0x2;

// Initialize: the engine takes over the global-settings buffer and frees it
// (with CoTaskMemFree: the buffer comes from CoTaskMemAlloc).
constexpr DWORD XACT_FLAG_GLOBAL_SETTINGS_MANAGEDATA = 0x1;

// IXACT3Cue::Stop, IXACT3SoundBank::Stop: 0 stops through the cue's release
// fade, IMMEDIATE silences it at once.
constexpr DWORD XACT_FLAG_STOP_RELEASE = 0x0;
constexpr DWORD XACT_FLAG_STOP_IMMEDIATE = 0x1;

// IXACT3Cue::GetState.
constexpr DWORD XACT_CUESTATE_CREATED = 0x01;
constexpr DWORD XACT_CUESTATE_PREPARING = 0x02;
constexpr DWORD XACT_CUESTATE_PREPARED = 0x04;
constexpr DWORD XACT_CUESTATE_PLAYING = 0x08;
constexpr DWORD XACT_CUESTATE_STOPPING = 0x10;  // in its release fade
constexpr DWORD XACT_CUESTATE_STOPPED = 0x20;
constexpr DWORD XACT_CUESTATE_PAUSED = 0x40;

// Notifications.
using XACTNOTIFICATIONTYPE = BYTE;
constexpr XACTNOTIFICATIONTYPE XACTNOTIFICATIONTYPE_CUEPREPARED = 1;
constexpr XACTNOTIFICATIONTYPE XACTNOTIFICATIONTYPE_CUESTOP = 3;
// A registration that stays after its first notification.
constexpr BYTE XACT_FLAG_NOTIFICATION_PERSIST = 0x1;

// Which notifications the engine should report (RegisterNotification).
// A cue index of XACTINDEX_INVALID with no sound bank or cue means any cue.
struct XACT_NOTIFICATION_DESCRIPTION {
  XACTNOTIFICATIONTYPE type;
  BYTE flags;  // XACT_FLAG_NOTIFICATION_PERSIST
  IXACT3SoundBank* pSoundBank;
  IXACT3WaveBank* pWaveBank;
  IXACT3Cue* pCue;
  IXACT3Wave* pWave;
  XACTINDEX cueIndex;
  XACTINDEX waveIndex;
  PVOID pvContext;
};

struct XACT_NOTIFICATION_CUE {
  XACTINDEX cueIndex;
  IXACT3SoundBank* pSoundBank;
  IXACT3Cue* pCue;
};

// What the notification callback receives. Only cue notifications exist.
struct XACT_NOTIFICATION {
  XACTNOTIFICATIONTYPE type;
  LONG timeStamp;   // GetTickCount when the event happened
  PVOID pvContext;  // the registration's context
  XACT_NOTIFICATION_CUE cue;
};

// Called from IXACT3Engine::DoWork, on the thread that calls it.
using XACT_NOTIFICATION_CALLBACK = void (*)(const XACT_NOTIFICATION* pNotification);

// File reads of streaming wave banks, which this engine does not have: the
// members are kept so that the record has its usual shape, and ignored.
struct XACT_FILEIO_CALLBACKS {
  void* readFileCallback;
  void* getOverlappedResultCallback;
};

// Initialize's parameters. Zero-initialise it and set what is needed.
struct XACT_RUNTIME_PARAMETERS {
  DWORD lookAheadTime;          // milliseconds; kept, not used
  void* pGlobalSettingsBuffer;  // our settings format, may be null
  DWORD globalSettingsBufferSize;
  DWORD globalSettingsFlags;  // XACT_FLAG_GLOBAL_SETTINGS_MANAGEDATA
  DWORD globalSettingsAllocAttributes;
  XACT_FILEIO_CALLBACKS fileIOCallbacks;
  XACT_NOTIFICATION_CALLBACK fnNotificationCallback;
  LPWSTR pRendererID;                       // ignored: there is one output
  IXAudio2* pXAudio2;                       // ignored
  IXAudio2MasteringVoice* pMasteringVoice;  // ignored
};
