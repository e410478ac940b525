#pragma once
// The one seam between the platform layer and the operating system.
//
// A backend opens windows, shows frames, lists display modes, shows message
// boxes, plays one audio stream and reports what happened (keys, buttons, motion, focus, close,
// display changes) by pushing events into an EventSink that the layer above
// installs. Portable layer code never polls the OS itself.
//
// Two implementations exist: "sdl2" (a real window through SDL2) and "null"
// (headless and deterministic, for tests). The backend is chosen on first
// use from the environment variable ZELVO_BACKEND ("null" or "sdl2"); without
// it, sdl2 is used when it can open a display, else null.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::backend {

// Identifies a backend window; 0 is no window.
using WindowId = std::uint32_t;

struct WindowConfig {
  std::string title;  // UTF-8
  int x = 0;          // position of the client area on the desktop
  int y = 0;
  int width = 640;  // client size in pixels
  int height = 480;
  bool visible = true;
  bool decorated = true;    // false: a borderless window
  bool fullscreen = false;  // borderless, covering the desktop
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // hertz, 0 when unknown
  int bitsPerPixel = 32;
};

struct DisplayRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DisplayRect&) const = default;
};

// What happened. Keys are DirectInput scan codes (DIK_*), mapped from the
// physical key position; mouse coordinates are client coordinates.
struct BackendEvent {
  enum class Kind {
    CloseRequested,  // the user asked to close the window
    FocusGained,
    FocusLost,
    KeyDown,  // key: scan code; repeats of the OS are not reported
    KeyUp,
    Text,             // text: UTF-8, typed with the key reported just before
    MouseMove,        // x, y
    MouseButtonDown,  // button: 0 left, 1 right, 2 middle, 3.. extra; x, y
    MouseButtonUp,
    MouseWheel,      // wheel: steps, positive away from the user
    WindowMoved,     // x, y: new position of the client area
    WindowResized,   // x, y: new client size
    DisplayChanged,  // the desktop mode changed
    MouseLeft,       // the pointer left the client area
    KeymapChanged,   // the keyboard's layout was switched (keyboardLanguage may differ)
  };
  Kind kind = Kind::MouseMove;
  WindowId window = 0;
  int x = 0;
  int y = 0;
  int button = 0;
  int key = 0;
  int wheel = 0;
  std::string text{};  // initialised so that designated initialisers may leave it out
};

// A game controller attached to the machine.
struct ControllerInfo {
  int id = 0;                           // names it in controllerState while attached
  std::string name{};                   // product name, UTF-8
  std::array<std::uint8_t, 16> guid{};  // identifies the model (equal for two of a kind)
  int axes = 0;
  int buttons = 0;
  int hats = 0;
};

// Directions of a hat switch; a diagonal sets two bits, 0 is centred.
enum ControllerHat : std::uint8_t { HatUp = 1, HatRight = 2, HatDown = 4, HatLeft = 8 };

// What a controller reports now, sized by its ControllerInfo.
struct ControllerState {
  std::vector<int> axes{};              // -32768 ... 32767
  std::vector<std::uint8_t> buttons{};  // 1 while down
  std::vector<std::uint8_t> hats{};     // ControllerHat bits
};

// An audio output stream: interleaved samples, `channels` per frame.
enum class AudioFormat {
  Float32,  // -1 ... 1
  Int16,
};
struct AudioSpec {
  int sampleRate = 44100;  // frames per second
  int channels = 2;        // interleaved left, right, ...
  AudioFormat format = AudioFormat::Float32;
};

// Bytes of one frame of `spec`; 0 when the spec is not positive.
int audioFrameBytes(const AudioSpec& spec);

// Fills `frames` frames of the stream's format at `buffer`, all of them.
// Runs on the backend's audio thread (or, on the null backend, on the thread
// that pulls), so it must guard what it shares and never call the backend.
using AudioCallback = std::function<void(void* buffer, int frames)>;

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void onBackendEvent(const BackendEvent& event) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* name() const = 0;

  // Windows.
  virtual WindowId createWindow(const WindowConfig& config) = 0;  // 0 on failure
  virtual void destroyWindow(WindowId window) = 0;                // unknown ids are ignored
  virtual void configureWindow(WindowId window, const WindowConfig& config) = 0;
  virtual void raiseWindow(WindowId window) = 0;
  virtual void setCursorVisible(bool visible) = 0;

  // Hands every pending event to the sink, in the order they happened.
  virtual void pumpEvents(EventSink& sink) = 0;

  // Waits up to `timeoutMs` for an event to arrive. Returns false when none
  // can arrive at all (a headless backend with nothing queued), so callers
  // that would otherwise wait forever can give up.
  virtual bool waitEvents(int timeoutMs) = 0;

  // Display.
  virtual std::vector<DisplayMode> displayModes() = 0;
  virtual DisplayMode desktopMode() = 0;
  virtual DisplayRect usableArea() = 0;  // the desktop without task bars

  // The language of the keyboard layout the user types with, as two
  // lower-case letters ("en", "de", "fr").
  virtual std::string keyboardLanguage() = 0;

  // Shows a finished frame: 32-bit pixels 0xAARRGGBB, rows `pitch` bytes apart.
  virtual void present(WindowId window, const std::uint32_t* pixels, int width, int height,
                       int pitch) = 0;

  // Shows a message box and returns once it is closed. Never blocks headless.
  virtual void messageBox(const std::string& caption, const std::string& text) = 0;

  // Game controllers attached now, in a stable order. Their state is current
  // as of the last pumpEvents.
  virtual std::vector<ControllerInfo> controllers() = 0;
  // False (and `state` untouched) when `id` is not attached.
  virtual bool controllerState(int id, ControllerState& state) = 0;

  // Audio output: one stream at a time, opened paused. False (and nothing
  // opened) when no output can be opened, `spec` is not positive or a
  // stream is open already. The backend converts to what the device plays.
  virtual bool openAudio(const AudioSpec& spec, AudioCallback callback) = 0;
  // A paused stream plays silence without calling the callback.
  virtual void pauseAudio(bool paused) = 0;
  // Once it returns the callback runs no more. Nothing open: nothing happens.
  virtual void closeAudio() = 0;
};

// The backend of this process, chosen on first use (see the top of this file).
Backend& current();

// Replaces the backend of this process; tests use it to install a fresh null
// backend. Returns the previous one.
std::unique_ptr<Backend> replaceBackend(std::unique_ptr<Backend> next);

}  // namespace platform::backend
