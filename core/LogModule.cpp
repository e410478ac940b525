#include "core/LogModule.h"

namespace Zelvo {
namespace {

// All loggers of the program in one object, so that they are built in this
// order (the modules up to input, the program-wide log, then the rest) and
// destroyed in reverse, whichever translation unit logs first.
struct LogTable {
  static constexpr int kEarly = static_cast<int>(LogModule::InputInterface) + 1;

  ModuleLogger early[kEarly] = {
      {L"ZelvoTexture2D.log", true},       {L"ZelvoTexture3D.log", true},
      {L"ZelvoTextureCube.log", true},     {L"ZelvoTextureManager.log", true},
      {L"ZelvoRenderInterface.log", true}, {L"MyXML.log", true},
      {L"ZelvoEngine.log", true},          {L"ZelvoInputInterface.log", true},
  };
  GlobalLogger global;
  ModuleLogger late[kLogModuleCount - kEarly] = {
      {L"ZelvoEffect.log", true},     {L"ZelvoEffectManager.log", true},
      {L"ZelvoFile.log", true},       {L"ZelvoGOBFile.log", true},
      {L"ZelvoGOBManager.log", true}, {L"ZelvoFileManager.log", true},
      {L"ZelvoMesh.log", true},       {L"ZelvoMeshManager.log", true},
      {L"ZelvoAniMesh.log", true},    {L"SoundInterface.log", true},
      {L"mysocketplayer.log", true},  {L"mysocket.log", true},
  };
};

LogTable& table() {
  static LogTable loggers;
  return loggers;
}

// Every log file is created and emptied at start-up, before main, even for
// modules that never write to theirs.
[[maybe_unused]] const bool createdAtStartUp = (table(), true);

}  // namespace

ModuleLogger& moduleLog(LogModule module) {
  const int index = static_cast<int>(module);
  LogTable& loggers = table();
  return index < LogTable::kEarly ? loggers.early[index] : loggers.late[index - LogTable::kEarly];
}

GlobalLogger& globalLog() {
  return table().global;
}

void reopenLogFiles() {
  LogTable& loggers = table();
  for (ModuleLogger& log : loggers.early) {
    log.reopen();
  }
  loggers.global.reopen();
  for (ModuleLogger& log : loggers.late) {
    log.reopen();
  }
}

}  // namespace Zelvo
