#pragma once
// The headless backend: no window system, everything deterministic. Windows
// are records, frames are kept in memory, events are injected by tests and
// handed out by pumpEvents, display modes are a configurable list, message
// boxes are recorded and written to stderr.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <platform/backend/Backend.h>

namespace platform::backend {

class NullBackend final : public Backend {
 public:
  struct Window {
    WindowConfig config;
    int raiseCount = 0;
  };
  struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows packed
    int presentCount = 0;               // frames presented to the window so far
  };
  struct MessageBox {
    std::string caption;
    std::string text;
  };

  NullBackend();

  // Backend.
  const char* name() const override { return "null"; }
  WindowId createWindow(const WindowConfig& config) override;
  void destroyWindow(WindowId window) override;
  void configureWindow(WindowId window, const WindowConfig& config) override;
  void raiseWindow(WindowId window) override;
  void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void pumpEvents(EventSink& sink) override;
  bool waitEvents(int timeoutMs) override;
  std::vector<DisplayMode> displayModes() override { return modes_; }
  DisplayMode desktopMode() override { return desktop_; }
  DisplayRect usableArea() override { return usable_; }
  std::string keyboardLanguage() override { return keyboardLanguage_; }
  void present(WindowId window, const std::uint32_t* pixels, int width, int height,
               int pitch) override;
  void messageBox(const std::string& caption, const std::string& text) override;
  std::vector<ControllerInfo> controllers() override;
  bool controllerState(int id, ControllerState& state) override;
  bool openAudio(const AudioSpec& spec, AudioCallback callback) override;
  void pauseAudio(bool paused) override { audioPaused_ = paused; }
  void closeAudio() override;

  // Test interface.
  void injectEvent(const BackendEvent& event) { pending_.push_back(event); }
  // Whether injected events wait for the next pumpEvents.
  bool hasPendingEvents() const { return !pending_.empty(); }
  const Window* window(WindowId id) const;  // null once destroyed
  std::vector<WindowId> windows() const;    // the live ones, oldest first
  const Frame* lastFrame(WindowId id) const;
  bool cursorVisible() const { return cursorVisible_; }
  const std::vector<MessageBox>& messageBoxes() const { return boxes_; }
  void setDisplayModes(std::vector<DisplayMode> modes) { modes_ = std::move(modes); }
  // Only the value changes; inject a DisplayChanged event to announce it.
  void setDesktopMode(const DisplayMode& mode) { desktop_ = mode; }
  void setUsableArea(const DisplayRect& area) { usable_ = area; }
  void setKeyboardLanguage(const std::string& language) { keyboardLanguage_ = language; }
  // Attaches `info` (replacing one with the same id) with everything at
  // rest: axes 0, buttons up, hats centred.
  void attachController(const ControllerInfo& info);
  void detachController(int id);
  // Sets what controller `id` reports; sizes are trimmed or padded to its
  // counts. Unknown ids are ignored.
  void setControllerState(int id, const ControllerState& state);
  // Audio is pulled on demand: `frames` frames of the open stream's format
  // into `buffer`, through the callback when the stream plays, else silence.
  // False (and nothing written) when no stream is open.
  bool pullAudio(void* buffer, int frames);
  // Makes openAudio fail (a machine without a sound device).
  void setAudioAvailable(bool available) { audioAvailable_ = available; }
  bool audioOpen() const { return static_cast<bool>(audioCallback_); }
  bool audioPaused() const { return audioPaused_; }
  const AudioSpec& audioSpec() const { return audioSpec_; }

 private:
  std::map<WindowId, Window> windows_;
  std::map<WindowId, Frame> frames_;
  std::deque<BackendEvent> pending_;
  std::vector<MessageBox> boxes_;
  std::vector<std::pair<ControllerInfo, ControllerState>> controllers_;
  std::vector<DisplayMode> modes_;
  DisplayMode desktop_;
  DisplayRect usable_;
  std::string keyboardLanguage_;  // "en", or ZELVO_KEYBOARD
  WindowId nextId_ = 1;
  bool cursorVisible_ = true;
  AudioSpec audioSpec_;
  AudioCallback audioCallback_;  // empty while no stream is open
  bool audioPaused_ = true;
  bool audioAvailable_ = true;
};

std::unique_ptr<Backend> createNullBackend();

// Makes a fresh null backend the backend of this process and returns it.
NullBackend& installNullBackend();

}  // namespace platform::backend
