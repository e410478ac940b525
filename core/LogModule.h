#pragma once
// The program's loggers: one log file per engine module and the program-wide
// log. All of them are created before main, in a fixed order, and live until
// exit. Usage:
//
//   std::wostringstream msg;
//   msg << L"Zelvo::File::loadFile " << path << L" nicht gefunden!\n";
//   Zelvo::moduleLog(Zelvo::LogModule::File).write(Zelvo::LogLevel::Normal, Zelvo::LogType::Error,
//   msg.str());

#include <core/GlobalLogger.h>
#include <core/ModuleLogger.h>

namespace Zelvo {

enum class LogModule {
  Texture2D,        // "ZelvoTexture2D.log"
  Texture3D,        // "ZelvoTexture3D.log"
  TextureCube,      // "ZelvoTextureCube.log"
  TextureManager,   // "ZelvoTextureManager.log"
  RenderInterface,  // "ZelvoRenderInterface.log"
  XML,              // "MyXML.log"
  Engine,           // "ZelvoEngine.log"
  InputInterface,   // "ZelvoInputInterface.log"
  Effect,           // "ZelvoEffect.log"
  EffectManager,    // "ZelvoEffectManager.log"
  File,             // "ZelvoFile.log"
  GOBFile,          // "ZelvoGOBFile.log"
  GOBManager,       // "ZelvoGOBManager.log"
  FileManager,      // "ZelvoFileManager.log"
  Mesh,             // "ZelvoMesh.log"
  MeshManager,      // "ZelvoMeshManager.log"
  AniMesh,          // "ZelvoAniMesh.log"
  SoundInterface,   // "SoundInterface.log"
  SocketPlayer,     // "mysocketplayer.log"
  Socket,           // "mysocket.log"
};

inline constexpr int kLogModuleCount = static_cast<int>(LogModule::Socket) + 1;

ModuleLogger& moduleLog(LogModule module);
GlobalLogger& globalLog();

// Tests: empties and reopens every log file of the program in the current
// working folder, so that a test in a scratch folder with a "logs" folder
// can read what was written.
void reopenLogFiles();

}  // namespace Zelvo
