#pragma once
// Logging of the texture operations: each logged operation writes its
// qualified name as its first line (level 0, information), logs everything
// else one level deeper, and starts each further line with its name.
//
//   TextureLog log(LogModule::Texture2D, L"Zelvo::Texture2D::createFromNode");
//   log.line(100, LogType::Error, {L" Textur2D ", getName(), L" File not loaded"});

#include <core/LogLine.h>

#include <initializer_list>
#include <string_view>

namespace Zelvo {

class TextureLog {
 public:
  TextureLog(LogModule module, std::wstring_view methodName)
      : log_(moduleLog(module)), method_(methodName) {
    logLine(log_, 0, LogType::Information, {method_});
    log_.indent();
  }
  TextureLog(const TextureLog&) = delete;
  TextureLog& operator=(const TextureLog&) = delete;
  ~TextureLog() { log_.unindent(); }

  void line(int level, int type, std::initializer_list<std::wstring_view> pieces) {
    if (logEnableCount() <= 0)
      return;
    std::wstring text(method_);
    for (const std::wstring_view piece : pieces)
      text += piece;
    text += L'\n';
    log_.write(level, type, text);
  }

  // The last line of a creation: the texture `name` was made, or could not be.
  void created(std::wstring_view name) { line(25, LogType::Information, {L" ", name, L" is OK"}); }
  void notCreated(std::wstring_view name) {
    line(100, LogType::Error, {L" couldn't create Texture: ", name, L"!"});
  }

 private:
  ModuleLogger& log_;
  std::wstring_view method_;
};

}  // namespace Zelvo
