#include "platform/backend/Backend.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include <platform/backend/PlatformLog.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/backend/sdl2/Sdl2Backend.h>

namespace platform::backend {

namespace {

std::mutex& backendMutex() {
  static std::mutex mutex;
  return mutex;
}

// Never destroyed: windows owned by static objects are destroyed at exit, in
// an order this file cannot know, and must still reach the backend.
std::unique_ptr<Backend>& currentBackend() {
  static auto* backend = new std::unique_ptr<Backend>;
  return *backend;
}

// ZELVO_BACKEND names the backend; without it sdl2 is taken when it can open a
// display. A requested sdl2 that cannot start falls back to null with a log
// line, so a misconfigured machine still runs.
std::unique_ptr<Backend> chooseBackend() {
  const char* requested = std::getenv("ZELVO_BACKEND");
  const std::string choice = requested ? requested : "";
  if (choice == "null") {
    return createNullBackend();
  }
  if (choice == "sdl2") {
    if (auto sdl = createSdl2Backend(false)) {
      return sdl;
    }
    logLine("ZELVO_BACKEND=sdl2: SDL video could not start, using the null backend");
    return createNullBackend();
  }
  if (!choice.empty()) {
    logLine("ZELVO_BACKEND=" + choice + " is unknown (null, sdl2)");
  }
  if (auto sdl = createSdl2Backend(true)) {
    return sdl;
  }
  return createNullBackend();
}

}  // namespace

int audioFrameBytes(const AudioSpec& spec) {
  if (spec.sampleRate <= 0 || spec.channels <= 0) {
    return 0;
  }
  return spec.channels * (spec.format == AudioFormat::Float32 ? 4 : 2);
}

Backend& current() {
  std::lock_guard<std::mutex> lock(backendMutex());
  auto& current = currentBackend();
  if (!current) {
    current = chooseBackend();
  }
  return *current;
}

std::unique_ptr<Backend> replaceBackend(std::unique_ptr<Backend> next) {
  std::lock_guard<std::mutex> lock(backendMutex());
  std::unique_ptr<Backend> previous = std::move(currentBackend());
  currentBackend() = std::move(next);
  return previous;
}

}  // namespace platform::backend
