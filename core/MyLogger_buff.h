#pragma once
// Wide stream buffer in front of the log console: collects text in a small
// put area and hands it to the console on flush. While it has no console
// (before the console is created) flushed text is lost.

#include <cstddef>
#include <streambuf>
#include <vector>

#include <core/LogConsole.h>

namespace Zelvo {

class MyLogger_buff : public std::basic_streambuf<wchar_t> {
 public:
  explicit MyLogger_buff(std::size_t size);
  MyLogger_buff(const MyLogger_buff&) = delete;
  MyLogger_buff& operator=(const MyLogger_buff&) = delete;
  // Flushes, then frees the console if it was given one.
  ~MyLogger_buff() override;

  void setConsole(LogConsole* console) { console_ = console; }
  LogConsole* console() const { return console_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  void flush();

  LogConsole* console_ = nullptr;
  std::vector<wchar_t> putArea_;
};

}  // namespace Zelvo
