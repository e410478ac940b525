#include "core/GlobalLogger.h"

#include <iostream>
#include <string>

#include <core/LogConsole.h>

namespace Zelvo {
namespace {

int enableCount = 1;

// The console colour of a message type, or -1 for types that keep the
// current colour.
int colourOf(int type) {
  switch (type) {
    case LogType::Error:
      return LogConsole::kRed;
    case LogType::Warning:
      return LogConsole::kDarkYellow;
    case LogType::Information:
      return LogConsole::kGreen;
    case LogType::Other:
      return LogConsole::kGrey;
    default:
      return -1;
  }
}

}  // namespace

int logEnableCount() {
  return enableCount;
}
void setLogEnableCount(int count) {
  enableCount = count;
}

GlobalLogger::GlobalLogger() {
  // The logger is built before main; make sure the standard streams exist.
  static const std::ios_base::Init streams;
  reopen();
  previousOut_ = std::wcout.rdbuf(&console_);
  previousLog_ = std::wclog.rdbuf(&file_);
}

GlobalLogger::~GlobalLogger() {
  std::wcout.rdbuf(previousOut_);
  std::wclog.rdbuf(previousLog_);
  file_.close();
}

void GlobalLogger::write(int level, int type, std::wstring_view text, bool indent) {
  if (enableCount <= 0) {
    return;
  }
  if (!passesThreshold(level, type)) {
    return;
  }
  const int colour = colourOf(type);
  if (colour >= 0 && console_.console()) {
    console_.console()->setTextAttribute(colour);
  }

  // Each prefix, then the text where it lies: a long text is not copied.
  std::wstring consolePrefix;
  std::wstring filePrefix;
  for (int i = 0; indent && i < nesting_; ++i) {
    consolePrefix += L"  ";
    filePrefix += L'\t';
  }
  if (type == LogType::Error) {
    consolePrefix += L"ERROR ";
    filePrefix += L"ERROR ";
  }
  // The console text goes out before the file text, as a console stream
  // that the file stream is tied to would flush it. Without a console its
  // text would go nowhere.
  if (console_.console()) {
    put(console_, consolePrefix, text);
  }
  put(file_, filePrefix, text);
}

// Types outside the four known ones pass without a test.
bool GlobalLogger::passesThreshold(int level, int type) const {
  switch (type) {
    case LogType::Error:
      return level >= errorThreshold_;
    case LogType::Warning:
      return level >= warningThreshold_;
    case LogType::Information:
    case LogType::Other:
      return level >= infoThreshold_;
    default:
      return true;
  }
}

void GlobalLogger::setThreshold(int value, const int& mask) {
  if (mask & LogMask::Error) {
    errorThreshold_ = value;
  }
  if (mask & LogMask::Warning) {
    warningThreshold_ = value;
  }
  if (mask & LogMask::Information) {
    infoThreshold_ = value;
  }
}

void GlobalLogger::showConsole(const bool& show) {
  if (!console_.console() && show) {
    createConsole();
  }
  if (console_.console()) {
    console_.console()->show(show);
  }
}

void GlobalLogger::createConsole() {
  LogConsole& console = LogConsole::instance();
  if (!console.allocate()) {
    console.deallocate();
    console.allocate();
  }
  console_.setConsole(&console);
  console.setTextAttribute(LogConsole::kRed);
}

GlobalLogger::Settings GlobalLogger::settings() const {
  return Settings{errorThreshold_, warningThreshold_, infoThreshold_, nesting_, enableCount};
}

void GlobalLogger::restore(const Settings& settings) {
  errorThreshold_ = settings.errorThreshold;
  warningThreshold_ = settings.warningThreshold;
  infoThreshold_ = settings.infoThreshold;
  nesting_ = settings.nesting;
  enableCount = settings.enableCount;
}

bool GlobalLogger::reopen() {
  return file_.open("logs/logfile.log");
}

void GlobalLogger::put(std::wstreambuf& out, std::wstring_view prefix, std::wstring_view text) {
  out.sputn(prefix.data(), static_cast<std::streamsize>(prefix.size()));
  out.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  out.pubsync();
}

}  // namespace Zelvo
