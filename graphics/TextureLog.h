#pragma once
// Logging of the texture operations: each logged operation opens a LogScope
// with its qualified name (LogLevel::Trace) and starts each further line
// with that name.
//
//   TextureLog log(LogModule::Texture2D, L"Zelvo::Texture2D::createFromNode");
//   log.line(LogLevel::Essential, LogType::Error, {L" Textur2D ", getName(), L" File not loaded"});

#include <initializer_list>
#include <string_view>

#include <core/LogLine.h>
#include <core/LogScope.h>

namespace Zelvo {

class TextureLog {
 public:
  TextureLog(LogModule module, std::wstring_view methodName)
      : log_(moduleLog(module)), method_(methodName), scope_(log_, methodName, LogLevel::Trace) {}
  TextureLog(const TextureLog&) = delete;
  TextureLog& operator=(const TextureLog&) = delete;

  void line(int level, int type, std::initializer_list<std::wstring_view> pieces) {
    if (logEnableCount() <= 0) {
      return;
    }
    std::wstring text(method_);
    for (const std::wstring_view piece : pieces) {
      text += piece;
    }
    text += L'\n';
    log_.write(level, type, text);
  }

  // The last line of a creation: the texture `name` was made, or could not be.
  void created(std::wstring_view name) {
    line(LogLevel::Normal, LogType::Information, {L" ", name, L" is OK"});
  }
  void notCreated(std::wstring_view name) {
    line(LogLevel::Essential, LogType::Error, {L" couldn't create Texture: ", name, L"!"});
  }

 private:
  ModuleLogger& log_;
  std::wstring_view method_;
  LogScope<ModuleLogger> scope_;
};

}  // namespace Zelvo
