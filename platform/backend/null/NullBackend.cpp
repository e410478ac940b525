/*
 * Keeps in memory what a real backend would show or play, so that a run needs no display or sound
 * device. Tests put events and controller states in, and the Backend methods hand them out;
 * windows, frames and message boxes are recorded for tests to read back. Windows and frames share
 * their ids but live in separate maps, and a frame exists only after the first accepted present.
 * Audio has no thread here: the callback runs inside pullAudio, on the caller's thread.
 */
#include "platform/backend/null/NullBackend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include <platform/backend/PlatformLog.h>

namespace platform::backend {

namespace {

// A headless run has no keyboard to ask: ZELVO_KEYBOARD names the layout's
// language, so that a scripted player may type on a German one.
std::string nullKeyboardLanguage() {
  const char* language = std::getenv("ZELVO_KEYBOARD");
  return language && *language ? language : "en";
}

}  // namespace

NullBackend::NullBackend()
    : modes_{{640, 480, 60, 32}, {800, 600, 60, 32}, {1024, 768, 60, 32}},
      desktop_{1024, 768, 60, 32},
      usable_{0, 0, 1024, 768},
      keyboardLanguage_(nullKeyboardLanguage()) {}

WindowId NullBackend::createWindow(const WindowConfig& config) {
  // Ids count up from 1 and destroyWindow gives none back, so a stale id does not find a newer
  // window. windows() also gets its oldest-first order from the rising map keys.
  const WindowId id = nextId_++;
  windows_[id].config = config;
  return id;
}

void NullBackend::destroyWindow(WindowId window) {
  windows_.erase(window);
  // The frame goes with its window; pointers got from window() or lastFrame() for this id end
  // here.
  frames_.erase(window);
}

void NullBackend::configureWindow(WindowId window, const WindowConfig& config) {
  auto it = windows_.find(window);
  if (it != windows_.end()) {
    it->second.config = config;
  }
}

void NullBackend::raiseWindow(WindowId window) {
  auto it = windows_.find(window);
  if (it != windows_.end()) {
    ++it->second.raiseCount;
  }
}

void NullBackend::pumpEvents(EventSink& sink) {
  // The sink may inject again (a test reacting to an event); those wait for
  // the next pump, as events arriving during a pump would.
  std::deque<BackendEvent> events;
  events.swap(pending_);
  for (const BackendEvent& event : events) {
    sink.onBackendEvent(event);
  }
}

bool NullBackend::waitEvents(int /*timeoutMs*/) {
  // Answers at once whatever the timeout, since events come only from injectEvent.
  return !pending_.empty();
}

void NullBackend::present(WindowId window, const std::uint32_t* pixels, int width, int height,
                          int pitch) {
  if (!windows_.count(window)) {
    return;
  }
  if (!pixels || width <= 0 || height <= 0 || pitch < width * 4) {
    logLine("present: frame rejected (" + std::to_string(width) + "x" + std::to_string(height) +
            ", pitch " + std::to_string(pitch) + ")");
    return;
  }
  Frame& frame = frames_[window];
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(static_cast<std::size_t>(width) * height);
  const auto* row = reinterpret_cast<const unsigned char*>(pixels);
  // Padding is dropped: at width 2 and pitch 12, each row copies 8 bytes and skips 4.
  for (int y = 0; y < height; ++y, row += pitch) {
    std::memcpy(&frame.pixels[static_cast<std::size_t>(y) * width], row,
                static_cast<std::size_t>(width) * 4);
  }
  ++frame.presentCount;
}

void NullBackend::messageBox(const std::string& caption, const std::string& text) {
  logLine("message box \"" + caption + "\": " + text);
  // Only the last boxes matter to a test; a long headless run must not grow.
  constexpr std::size_t kKept = 64;
  if (boxes_.size() == kKept) {
    boxes_.erase(boxes_.begin());
  }
  boxes_.push_back({caption, text});
}

std::vector<ControllerInfo> NullBackend::controllers() {
  std::vector<ControllerInfo> infos;
  for (const auto& entry : controllers_) {
    infos.push_back(entry.first);
  }
  return infos;
}

bool NullBackend::controllerState(int id, ControllerState& state) {
  for (const auto& entry : controllers_) {
    if (entry.first.id == id) {
      state = entry.second;
      return true;
    }
  }
  return false;
}

namespace {

// Keeps a reported state the size its controller announces, so that readers
// can index it by the counts.
ControllerState fitToController(const ControllerInfo& info, ControllerState state) {
  // Negative counts are taken as 0. Surplus entries are cut from the end and added ones start at
  // 0, the resting value.
  state.axes.resize(static_cast<std::size_t>(std::max(info.axes, 0)), 0);
  state.buttons.resize(static_cast<std::size_t>(std::max(info.buttons, 0)), 0);
  state.hats.resize(static_cast<std::size_t>(std::max(info.hats, 0)), 0);
  return state;
}

}  // namespace

void NullBackend::attachController(const ControllerInfo& info) {
  // Removing the old entry first keeps ids unique, as controllerState stops at the first match. A
  // controller attached again moves to the end of the list.
  detachController(info.id);
  controllers_.emplace_back(info, fitToController(info, {}));
}

void NullBackend::detachController(int id) {
  std::erase_if(controllers_, [id](const auto& entry) { return entry.first.id == id; });
}

void NullBackend::setControllerState(int id, const ControllerState& state) {
  for (auto& entry : controllers_) {
    if (entry.first.id == id) {
      entry.second = fitToController(entry.first, state);
    }
  }
}

const NullBackend::Window* NullBackend::window(WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

std::vector<WindowId> NullBackend::windows() const {
  std::vector<WindowId> ids;
  for (const auto& entry : windows_) {
    ids.push_back(entry.first);
  }
  return ids;
}

const NullBackend::Frame* NullBackend::lastFrame(WindowId id) const {
  auto it = frames_.find(id);
  return it == frames_.end() ? nullptr : &it->second;
}

std::unique_ptr<Backend> createNullBackend() {
  return std::make_unique<NullBackend>();
}

NullBackend& installNullBackend() {
  auto fresh = std::make_unique<NullBackend>();
  NullBackend& result = *fresh;
  // Only the pointer moves, so the reference stays good while this backend is installed. The
  // previous backend is returned here and not kept, which destroys it.
  replaceBackend(std::move(fresh));
  return result;
}

bool NullBackend::openAudio(const AudioSpec& spec, AudioCallback callback) {
  // A set callback is what marks the stream as open, so an empty one is refused: it would look
  // like a closed stream.
  if (!audioAvailable_ || audioCallback_ || !callback || audioFrameBytes(spec) == 0) {
    return false;
  }
  audioSpec_ = spec;
  audioCallback_ = std::move(callback);
  audioPaused_ = true;
  return true;
}

void NullBackend::closeAudio() {
  audioCallback_ = nullptr;
  audioPaused_ = true;
}

bool NullBackend::pullAudio(void* buffer, int frames) {
  if (!audioCallback_ || frames <= 0) {
    // Asking for no frames leaves the buffer alone and just tells whether a stream is open.
    return audioCallback_ != nullptr;
  }
  if (audioPaused_) {
    // Zero bytes are silence in both formats; 100 frames of stereo Float32 clear 800 bytes.
    std::memset(buffer, 0, static_cast<std::size_t>(frames) * audioFrameBytes(audioSpec_));
  } else {
    audioCallback_(buffer, frames);
  }
  return true;
}

}  // namespace platform::backend
