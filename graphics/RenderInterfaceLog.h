#pragma once
// The device interface's log, "ZelvoRenderInterface.log". Its logged
// operations open a LogScope at LogLevel::Trace:
//
//   LogScope scope(renderlog::log(), L"Zelvo::D3DInterface::init", LogLevel::Trace);

#include <string>

#include <core/LogModule.h>

namespace Zelvo::renderlog {

inline ModuleLogger& log() {
  return moduleLog(LogModule::RenderInterface);
}

// One line; the line feed is added here.
inline void line(int level, int type, const std::wstring& text) {
  log().write(level, type, text + L"\n");
}

}  // namespace Zelvo::renderlog
