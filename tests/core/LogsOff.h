#pragma once
// Logging off for the scope, the count of enabled logs put back after it:
// the node-file reader widens the names it logs, so tests of texts read as
// bytes read with logging off.

#include <core/GlobalLogger.h>

namespace testing_support {

class LogsOff {
 public:
  LogsOff() : count_(Zelvo::logEnableCount()) { Zelvo::setLogEnableCount(0); }
  LogsOff(const LogsOff&) = delete;
  LogsOff& operator=(const LogsOff&) = delete;
  ~LogsOff() { Zelvo::setLogEnableCount(count_); }

 private:
  int count_;
};

}  // namespace testing_support
