#include "game/app/ShutdownSignals.h"

#include <csignal>

#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <platform/win32/Messages.h>

namespace TimeManagement {

namespace {

volatile std::sig_atomic_t received = 0;
struct sigaction previousTerm {};
struct sigaction previousInt {};

void restoreDefault(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
}

// Async-signal-safe: notes the signal and lets the next one of either kind
// take its default action, which ends the program at once.
void onSignal(int signal) {
  received = signal;
  restoreDefault(SIGTERM);
  restoreDefault(SIGINT);
}

void install(int signal, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, previous);
}

}  // namespace

ShutdownSignals::ShutdownSignals(Zelvo::ZelvoEngine& engine) : engine_(engine) {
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
