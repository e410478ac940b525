#include "game/app/ShutdownSignals.h"

#include <csignal>

#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/Messages.h>

namespace TimeManagement {

namespace {

volatile std::sig_atomic_t received = 0;
// Set by the first signal and never cleared: the next one ends the program.
volatile std::sig_atomic_t shuttingDown = 0;
struct sigaction previousTerm {};
struct sigaction previousInt {};

void restoreDefault(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
}

// Async-signal-safe. The first signal is only noted; the next one of either
// kind ends the program at once, after taking back a file write under way
// (the old file stays whole and nothing is left beside it).
void onSignal(int signal) {
  if (!shuttingDown) {
    shuttingDown = 1;
    received = signal;
    return;
  }
  platform::win32::abandonWriteInProgress();
  restoreDefault(signal);
  raise(signal);
}

void install(int signal, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, previous);
}

}  // namespace

ShutdownSignals::ShutdownSignals(Zelvo::ZelvoEngine& engine) : engine_(engine) {
  shuttingDown = 0;
  install(SIGTERM, &previousTerm);
  install(SIGINT, &previousInt);
  engine_.update.connect(this, &ShutdownSignals::onUpdate);
}

ShutdownSignals::~ShutdownSignals() {
  sigaction(SIGTERM, &previousTerm, nullptr);
  sigaction(SIGINT, &previousInt, nullptr);
}

bool ShutdownSignals::pending() {
  return received != 0;
}

void ShutdownSignals::closeWindowIfSignalled(HWND window) {
  const int signal = received;
  if (signal == 0) {
    return;
  }
  received = 0;
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Information,
                           L"Signal " + std::to_wstring(signal) + L": closing the main window\n");
  PostMessageW(window, WM_CLOSE, 0, 0);
}

void ShutdownSignals::onUpdate() {
  closeWindowIfSignalled(engine_.getWindow().getHWND());
}

}  // namespace TimeManagement
