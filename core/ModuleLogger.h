#pragma once
// The log file of one module, "logs\<file name>", emptied when opened. With
// `forward` set, every message and every nesting change also goes to the
// program-wide log. The modules' loggers are reached through moduleLog()
// (LogModule.h).

#include <string>
#include <string_view>

#include <core/Utf8FileBuf.h>

namespace Zelvo {

class ModuleLogger {
 public:
  ModuleLogger(const std::wstring& fileName, bool forward);
  ModuleLogger(const ModuleLogger&) = delete;
  ModuleLogger& operator=(const ModuleLogger&) = delete;

  // `text` is the whole message, ending in a line feed.
  void write(int level, int type, std::wstring_view text, bool indent = true);
  void indent();
  void unindent();

  const std::wstring& fileName() const { return fileName_; }
  bool isOpen() const { return file_.isOpen(); }
  int nesting() const { return nesting_; }
  // Empties and reopens the file in the current working folder.
  bool reopen();

 private:
  Utf8FileBuf file_;
  std::wstring fileName_;
  int threshold_ = 0;
  int nesting_ = 0;
  bool forward_;
};

}  // namespace Zelvo
