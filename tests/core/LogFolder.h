#pragma once
// A WorkFolder for tests that read the program-wide log: it starts in its
// initial state (every level printed), and its settings are put back before
// the folder goes.

#include <string>

#include <core/GlobalLogger.h>
#include <tests/support/WorkFolder.h>

namespace testing_support {

class LogFolder {
 public:
  LogFolder() { Zelvo::globalLog().restore(Zelvo::GlobalLogger::Settings{}); }
  ~LogFolder() { Zelvo::globalLog().restore(saved_); }
  LogFolder(const LogFolder&) = delete;
  LogFolder& operator=(const LogFolder&) = delete;

  // A log file of the program, as written so far.
  std::string log(const std::string& name) const { return folder_.log(name); }

 private:
  // Taken before the folder reopens the log files.
  Zelvo::GlobalLogger::Settings saved_ = Zelvo::globalLog().settings();
  WorkFolder folder_;
};

}  // namespace testing_support
