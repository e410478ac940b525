#pragma once
// The program-wide log: every line goes to the log console and to
// "logs\logfile.log", indented by the nesting level, when its level reaches
// the threshold of its type. The one instance is globalLog() (LogModule.h).

#include <streambuf>
#include <string_view>

#include <core/MyLogger_buff.h>
#include <core/Utf8FileBuf.h>

namespace Zelvo {

// Message types.
namespace LogType {
inline constexpr int Error = 0;
inline constexpr int Warning = 1;
inline constexpr int Information = 2;
inline constexpr int Other = 3;  // filtered by the information threshold
}  // namespace LogType

// Message levels, from the least to the most important. A line is written
// when its level reaches the threshold of its type; the game sets every
// threshold to Normal.
namespace LogLevel {
inline constexpr int Trace = 0;        // entry lines of device, window and texture operations
inline constexpr int Fine = 1;         // small changes of single objects (renaming)
inline constexpr int Detail = 10;      // the steps of loading and saving, method brackets
inline constexpr int Progress = 20;    // the start of a longer step
inline constexpr int Normal = 25;      // what a player's log shows: results and ordinary faults
inline constexpr int Notable = 30;     // doubtful input that is still used
inline constexpr int Important = 50;   // missing content and failed locks
inline constexpr int Major = 75;       // duplicates skipped, changed key layouts, a window made
inline constexpr int Essential = 100;  // program start and end, failed calls, menu changes
// A threshold above every level: nothing is written.
inline constexpr int Silent = 200;
}  // namespace LogLevel

// Threshold masks for GlobalLogger::setThreshold.
namespace LogMask {
inline constexpr int Error = 1;
inline constexpr int Warning = 2;
inline constexpr int Information = 4;
inline constexpr int All = -1;
}  // namespace LogMask

// Program-wide switch for both kinds of logger: they write only while the
// count is above 0. It starts at 1; each "DISABLE_LOG" lowers it by one.
int logEnableCount();
void setLogEnableCount(int count);

class GlobalLogger {
 public:
  // Everything a test may change, to be put back afterwards.
  struct Settings {
    int errorThreshold = 0;
    int warningThreshold = 0;
    int infoThreshold = 0;
    int nesting = 0;
    int enableCount = 1;
  };

  // Opens "logs\logfile.log" (emptied) and sends the standard wide output
  // and log streams here until destruction.
  GlobalLogger();
  GlobalLogger(const GlobalLogger&) = delete;
  GlobalLogger& operator=(const GlobalLogger&) = delete;
  ~GlobalLogger();

  // `text` is the whole message, ending in a line feed.
  void write(int level, int type, std::wstring_view text, bool indent = true);
  // Mask bits: 1 error, 2 warning, 4 information threshold; -1 all three.
  void setThreshold(int value, const int& mask);
  void indent() { ++nesting_; }
  void unindent() { --nesting_; }
  // Creates the console on the first request to show it.
  void showConsole(const bool& show);
  bool hasConsole() const { return console_.console() != nullptr; }

  int errorThreshold() const { return errorThreshold_; }
  int warningThreshold() const { return warningThreshold_; }
  int infoThreshold() const { return infoThreshold_; }
  int nesting() const { return nesting_; }

  Settings settings() const;
  void restore(const Settings& settings);
  // Empties and reopens "logs\logfile.log" in the current working folder.
  bool reopen();

 private:
  bool passesThreshold(int level, int type) const;
  void createConsole();
  // Writes the prefix and the text to `out` and flushes it.
  static void put(std::wstreambuf& out, std::wstring_view prefix, std::wstring_view text);

  MyLogger_buff console_{100};
  Utf8FileBuf file_;
  std::basic_streambuf<wchar_t>* previousOut_ = nullptr;
  std::basic_streambuf<wchar_t>* previousLog_ = nullptr;
  int infoThreshold_ = 0;
  int warningThreshold_ = 0;
  int errorThreshold_ = 0;
  int nesting_ = 0;
};

}  // namespace Zelvo
