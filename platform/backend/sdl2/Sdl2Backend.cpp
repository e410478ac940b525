#include "platform/backend/sdl2/Sdl2Backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <SDL.h>

#include <platform/backend/Letterbox.h>
#include <platform/backend/PlatformLog.h>
#include <platform/backend/WindowPlacement.h>
#include <platform/backend/sdl2/SdlScanCodes.h>

namespace platform::backend {

namespace {

// SDL counts the primary mouse buttons left, middle, right; the contract counts
// left, right, middle, then the extra buttons.
int buttonFromSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return button - 1;
  }
}

// An unattended run (a test on a virtual display) sets ZELVO_NO_DIALOGS: it
// has nobody to answer a dialog, which would wait forever.
bool dialogsWanted() {
  const char* noDialogs = std::getenv("ZELVO_NO_DIALOGS");
  return !noDialogs || !*noDialogs || std::strcmp(noDialogs, "0") == 0;
}

class Sdl2Backend final : public Backend {
 public:
  ~Sdl2Backend() override;

  const char* name() const override { return "sdl2"; }
  WindowId createWindow(const WindowConfig& config) override;
  void destroyWindow(WindowId window) override;
  void configureWindow(WindowId window, const WindowConfig& config) override;
  void raiseWindow(WindowId window) override;
  void setCursorVisible(bool visible) override;
  void pumpEvents(EventSink& sink) override;
  bool waitEvents(int timeoutMs) override;
  std::vector<DisplayMode> displayModes() override;
  DisplayMode desktopMode() override;
  DisplayRect usableArea() override;
  std::string keyboardLanguage() override;
  void present(WindowId window, const std::uint32_t* pixels, int width, int height,
               int pitch) override;
  void messageBox(const std::string& caption, const std::string& text) override;
  std::vector<ControllerInfo> controllers() override;
  bool controllerState(int id, ControllerState& state) override;
  bool openAudio(const AudioSpec& spec, AudioCallback callback) override;
  void pauseAudio(bool paused) override;
  void closeAudio() override;

 private:
  struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // sized like the last frame
    int textureWidth = 0;
    int textureHeight = 0;
    int mouseX = 0;  // last pointer position in frame pixels, for wheel events
    int mouseY = 0;
    Letterbox shown;       // where the last frame went, in window coordinates
    Letterbox pointerBox;  // the box the pointer's last reported place was read through
    // Where the pointer first rested in the window, in window coordinates,
    // until it is seen elsewhere.
    std::optional<SDL_Point> restingAt;
    bool pointerMoved = false;
    std::uint64_t framesShown = 0;
    std::uint64_t pointerFrame = 0;  // the frame after which the pointer was last reported
  };

  Window* find(WindowId id);
  WindowId idOf(Uint32 sdlWindowId) const;
  void translate(const SDL_Event& event, EventSink& sink);
  void reportRestingPointer(EventSink& sink);
  void translateWindowEvent(const SDL_WindowEvent& event, EventSink& sink);
  static void pointerInWindow(SDL_Window* window, int& x, int& y);
  static void release(Window& window);
  static void drawBars(Window& window, const Letterbox& box, std::uint32_t colour);
  void toFramePosition(WindowId id, int& x, int& y);
  void fitIntoUsableArea(SDL_Window* window, const WindowConfig& config, bool wasFullscreen);
  bool startJoysticks();
  bool startAudio();
  static void SDLCALL fillAudio(void* self, Uint8* stream, int length);

  std::map<WindowId, Window> windows_;
  std::map<int, SDL_Joystick*> joysticks_;  // by SDL instance id, opened when listed
  bool joysticksStarted_ = false;
  WindowId nextId_ = 1;
  SDL_AudioDeviceID audioDevice_ = 0;  // 0: no stream open
  int audioFrameBytes_ = 0;
  AudioCallback audioCallback_;  // read by SDL's audio thread while the device is open
  bool audioStarted_ = false;
};

Sdl2Backend::~Sdl2Backend() {
  closeAudio();
  if (audioStarted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (auto& entry : windows_) {
    release(entry.second);
  }
  for (auto& entry : joysticks_) {
    SDL_JoystickClose(entry.second);
  }
  if (joysticksStarted_) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL's own helpers (its desktop-bus connection) go only with the last user.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
    SDL_Quit();
  }
}

void Sdl2Backend::release(Window& window) {
  if (window.texture) {
    SDL_DestroyTexture(window.texture);
  }
  if (window.renderer) {
    SDL_DestroyRenderer(window.renderer);
  }
  if (window.window) {
    SDL_DestroyWindow(window.window);
  }
  window = Window{};
}

Sdl2Backend::Window* Sdl2Backend::find(WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

WindowId Sdl2Backend::idOf(Uint32 sdlWindowId) const {
  SDL_Window* sdlWindow = SDL_GetWindowFromID(sdlWindowId);
  for (const auto& entry : windows_) {
    if (entry.second.window == sdlWindow) {
      return entry.first;
    }
  }
  return 0;
}

WindowId Sdl2Backend::createWindow(const WindowConfig& config) {
  Uint32 flags = config.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (!config.decorated) {
    flags |= SDL_WINDOW_BORDERLESS;
  }
  if (config.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  // A full-screen window is made with the display's bounds: without a window
  // manager nobody honours the full-screen state and the window keeps the
  // size it was made with.
  SDL_Rect area{config.x, config.y, std::max(1, config.width), std::max(1, config.height)};
  if (config.fullscreen) {
    SDL_GetDisplayBounds(0, &area);
  }
  Window window;
  window.window = SDL_CreateWindow(config.title.c_str(), area.x, area.y, area.w, area.h, flags);
  if (window.window) {
    window.renderer = SDL_CreateRenderer(window.window, -1, SDL_RENDERER_ACCELERATED);
    if (!window.renderer) {
      window.renderer = SDL_CreateRenderer(window.window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (!window.renderer) {
    logLine(std::string("SDL window could not be created: ") + SDL_GetError());
    release(window);
    return 0;
  }
  const WindowId id = nextId_++;
  windows_[id] = window;
  return id;
}

void Sdl2Backend::destroyWindow(WindowId id) {
  if (Window* window = find(id)) {
    release(*window);
    windows_.erase(id);
  }
}

// Changes only what differs from the window's current state, so repeated
// calls with the same settings do not make the window flicker.
void Sdl2Backend::configureWindow(WindowId id, const WindowConfig& config) {
  Window* window = find(id);
  if (!window) {
    return;
  }
  SDL_Window* w = window->window;
  if (config.title != SDL_GetWindowTitle(w)) {
    SDL_SetWindowTitle(w, config.title.c_str());
  }
  const Uint32 flags = SDL_GetWindowFlags(w);
  const bool fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (config.fullscreen) {
    if (!fullscreen) {
      SDL_Rect display;
      if (SDL_GetDisplayBounds(0, &display) == 0) {
        SDL_SetWindowPosition(w, display.x, display.y);
        SDL_SetWindowSize(w, display.w, display.h);
      }
      SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else {
    if (fullscreen) {
      SDL_SetWindowFullscreen(w, 0);
    }
    const bool decorated = (flags & SDL_WINDOW_BORDERLESS) == 0;
    if (decorated != config.decorated) {
      SDL_SetWindowBordered(w, config.decorated ? SDL_TRUE : SDL_FALSE);
    }
    fitIntoUsableArea(w, config, fullscreen);
  }
  const bool shown = (flags & SDL_WINDOW_SHOWN) != 0;
  if (config.visible && !shown) {
    SDL_ShowWindow(w);
  }
  if (!config.visible && shown) {
    SDL_HideWindow(w);
  }
}

// A window as large as the desktop would hang its frame off the screen: it
// is made smaller and moved in, and the frame is shown letterboxed in it.
void Sdl2Backend::fitIntoUsableArea(SDL_Window* w, const WindowConfig& config, bool wasFullscreen) {
  FrameBorders frame;
  if (config.decorated &&
      SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
    frame = FrameBorders{};  // no window manager to ask: no frame
  }
  const DisplayRect wanted =
      placeInside({config.x, config.y, std::max(1, config.width), std::max(1, config.height)},
                  frame, usableArea());
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(w, &width, &height);
  if (wasFullscreen || width != wanted.width || height != wanted.height) {
    SDL_SetWindowSize(w, wanted.width, wanted.height);
  }
  SDL_GetWindowPosition(w, &x, &y);
  if (wasFullscreen || x != wanted.x || y != wanted.y) {
    SDL_SetWindowPosition(w, wanted.x, wanted.y);
  }
}

void Sdl2Backend::raiseWindow(WindowId id) {
  if (Window* window = find(id)) {
    SDL_RaiseWindow(window->window);
  }
}

void Sdl2Backend::setCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Sdl2Backend::pumpEvents(EventSink& sink) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    translate(event, sink);
  }
  reportRestingPointer(sink);
}

// A pointer resting over a new window sends no motion until it moves; it is
// reported as a move to where it rests, so the window's own cursor shows
// there from its first frame. Until the pointer first moves from there that
// report comes after every frame shown (the motion SDL sends as the pointer
// enters the window is no move): the program may put its cursor elsewhere
// meanwhile (the game centres it once it has started), and the player sees
// the pointer where it rests. A frame shown through another box later (a
// frame of another size, a new display mode) puts the resting pointer on
// another frame pixel, so it is reported again.
void Sdl2Backend::reportRestingPointer(EventSink& sink) {
  SDL_Window* focus = SDL_GetMouseFocus();
  for (auto& [id, window] : windows_) {
    if (window.window != focus || window.shown.frameWidth == 0 ||
        window.framesShown == window.pointerFrame ||
        (window.pointerMoved && window.shown == window.pointerBox)) {
      continue;
    }
    BackendEvent out;
    out.kind = BackendEvent::Kind::MouseMove;
    out.window = id;
    pointerInWindow(window.window, out.x, out.y);
    if (!window.restingAt) {
      window.restingAt = SDL_Point{out.x, out.y};
    }
    window.shown.toFrame(out.x, out.y);
    window.mouseX = out.x;
    window.mouseY = out.y;
    window.pointerBox = window.shown;
    window.pointerFrame = window.framesShown;
    sink.onBackendEvent(out);
  }
}

// Where the pointer is, in the window's coordinates. SDL's own mouse state
// keeps the place the pointer entered the window at, measured from where the
// window stood then: a window that went full screen since has moved under it.
void Sdl2Backend::pointerInWindow(SDL_Window* window, int& x, int& y) {
  int left = 0, top = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(window, &left, &top);
  x -= left;
  y -= top;
}

bool Sdl2Backend::waitEvents(int timeoutMs) {
  SDL_WaitEventTimeout(nullptr, timeoutMs);
  return true;
}

void Sdl2Backend::translate(const SDL_Event& event, EventSink& sink) {
  BackendEvent out;
  using Kind = BackendEvent::Kind;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      translateWindowEvent(event.window, sink);
      return;
    case SDL_DISPLAYEVENT:
      out.kind = Kind::DisplayChanged;
      break;
    case SDL_KEYMAPCHANGED:
      out.kind = Kind::KeymapChanged;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The game repeats keys itself; the OS's repeats would double them.
      if (event.key.repeat) {
        return;
      }
      out.key =
          scanCodeOfSdlKey(event.key.keysym.scancode, event.key.keysym.sym, keyboardLanguage());
      if (out.key == 0) {
        return;
      }
      out.kind = event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
      out.window = idOf(event.key.windowID);
      break;
    case SDL_TEXTINPUT:
      out.kind = Kind::Text;
      out.window = idOf(event.text.windowID);
      out.text = event.text.text;
      break;
    case SDL_MOUSEMOTION:
      out.kind = Kind::MouseMove;
      out.window = idOf(event.motion.windowID);
      out.x = event.motion.x;
      out.y = event.motion.y;
      if (Window* window = find(out.window)) {
        // The motion SDL sends as the pointer enters the window comes before
        // it rested in a frame, from where the window stood then: no move.
        const std::optional<SDL_Point>& rest = window->restingAt;
        window->pointerMoved =
            window->pointerMoved || (rest && (out.x != rest->x || out.y != rest->y));
        toFramePosition(out.window, out.x, out.y);
        window->mouseX = out.x;
        window->mouseY = out.y;
        window->pointerBox = window->shown;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseButtonDown : Kind::MouseButtonUp;
      out.window = idOf(event.button.windowID);
      out.button = buttonFromSdl(event.button.button);
      out.x = event.button.x;
      out.y = event.button.y;
      toFramePosition(out.window, out.x, out.y);
      break;
    case SDL_MOUSEWHEEL: {
      const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      out.wheel = event.wheel.y * sign;
      if (out.wheel == 0) {
        return;
      }
      out.kind = Kind::MouseWheel;
      out.window = idOf(event.wheel.windowID);
      if (Window* window = find(out.window)) {
        out.x = window->mouseX;
        out.y = window->mouseY;
      }
      break;
    }
    default:
      // SDL_QUIT is not used: closing a window arrives as its own close event,
      // and SDL_QUIT would report the same close a second time.
      return;
  }
  sink.onBackendEvent(out);
}

void Sdl2Backend::translateWindowEvent(const SDL_WindowEvent& event, EventSink& sink) {
  BackendEvent out;
  using Kind = BackendEvent::Kind;
  out.window = idOf(event.windowID);
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.kind = Kind::FocusGained;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.kind = Kind::FocusLost;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      out.kind = Kind::CloseRequested;
      break;
    case SDL_WINDOWEVENT_LEAVE:
      out.kind = Kind::MouseLeft;
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      out.kind = Kind::DisplayChanged;
      break;
    case SDL_WINDOWEVENT_MOVED:
      out.kind = Kind::WindowMoved;
      out.x = event.data1;
      out.y = event.data2;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.kind = Kind::WindowResized;
      out.x = event.data1;
      out.y = event.data2;
      break;
    default:
      return;
  }
  sink.onBackendEvent(out);
}

// Full screen never changes the display's mode: a frame of any size is shown
// scaled over the desktop. So besides the display's own modes the list
// holds the largest classic 4:3 picture the desktop shows unscaled, which
// fills a wide screen's height without being drawn out of shape.
std::vector<DisplayMode> Sdl2Backend::displayModes() {
  std::vector<DisplayMode> modes;
  const auto add = [&modes](const DisplayMode& entry) {
    const bool known = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
      return m.width == entry.width && m.height == entry.height &&
             m.refreshRate == entry.refreshRate && m.bitsPerPixel == entry.bitsPerPixel;
    });
    if (!known && entry.width > 0 && entry.height > 0) {
      modes.push_back(entry);
    }
  };
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) {
      continue;
    }
    // Bytes, not bits: 24-bit colour held in 32-bit pixels counts as 32 bits.
    add({mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8});
  }
  DisplayMode classic = desktopMode();
  classic.width = std::min(classic.width, classic.height / 3 * 4);
  classic.height = classic.width / 4 * 3;
  add(classic);
  return modes;
}

DisplayMode Sdl2Backend::desktopMode() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    return {};
  }
  return {mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8};
}

DisplayRect Sdl2Backend::usableArea() {
  SDL_Rect rect;
  if (SDL_GetDisplayUsableBounds(0, &rect) != 0) {
    const DisplayMode desktop = desktopMode();
    return {0, 0, desktop.width, desktop.height};
  }
  return {rect.x, rect.y, rect.w, rect.h};
}

// The frame is scaled by one factor both ways into the client area and
// centred; mouse positions go back through the same box, so the game reads
// them in frame pixels as its client coordinates.
void Sdl2Backend::present(WindowId id, const std::uint32_t* pixels, int width, int height,
                          int pitch) {
  Window* window = find(id);
  if (!window) {
    return;
  }
  if (!pixels || width <= 0 || height <= 0 || pitch < width * 4) {
    logLine("present: frame rejected (" + std::to_string(width) + "x" + std::to_string(height) +
            ", pitch " + std::to_string(pitch) + ")");
    return;
  }
  if (!window->texture || window->textureWidth != width || window->textureHeight != height) {
    if (window->texture) {
      SDL_DestroyTexture(window->texture);
    }
    window->texture = SDL_CreateTexture(window->renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!window->texture) {
      logLine(std::string("present: no texture: ") + SDL_GetError());
      window->textureWidth = window->textureHeight = 0;
      return;
    }
    SDL_SetTextureBlendMode(window->texture, SDL_BLENDMODE_NONE);
    window->textureWidth = width;
    window->textureHeight = height;
  }
  SDL_UpdateTexture(window->texture, nullptr, pixels, pitch);
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(window->renderer, &outputWidth, &outputHeight);
  const Letterbox box = fitFrame(width, height, outputWidth, outputHeight);
  int clientWidth = 0, clientHeight = 0;
  SDL_GetWindowSize(window->window, &clientWidth, &clientHeight);
  window->shown = fitFrame(width, height, clientWidth, clientHeight);
  ++window->framesShown;
  const SDL_Rect picture{box.picture.x, box.picture.y, box.picture.width, box.picture.height};
  SDL_RenderCopy(window->renderer, window->texture, nullptr, &picture);
  drawBars(*window, box, barColour(box, pixels, pitch));
  SDL_RenderPresent(window->renderer);
}

// The bars take the colour of the frame's edges beside them, so that they
// read as the picture's surroundings rather than as a hole.
void Sdl2Backend::drawBars(Window& window, const Letterbox& box, std::uint32_t colour) {
  const DisplayRect& p = box.picture;
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(window.renderer, &outputWidth, &outputHeight);
  SDL_SetRenderDrawColor(window.renderer, static_cast<Uint8>(colour >> 16),
                         static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), 255);
  if (p.x > 0) {
    const SDL_Rect bars[] = {{0, 0, p.x, outputHeight},
                             {p.x + p.width, 0, outputWidth - p.x - p.width, outputHeight}};
    SDL_RenderFillRects(window.renderer, bars, 2);
  }
  if (p.y > 0) {
    const SDL_Rect bars[] = {{0, 0, outputWidth, p.y},
                             {0, p.y + p.height, outputWidth, outputHeight - p.y - p.height}};
    SDL_RenderFillRects(window.renderer, bars, 2);
  }
}

void Sdl2Backend::toFramePosition(WindowId id, int& x, int& y) {
  const Window* window = find(id);
  if (window && window->shown.frameWidth > 0) {
    window->shown.toFrame(x, y);
  }
}

// The keys' places tell the layouts apart: Z and Y swap on German
// keyboards, A and Q on French ones.
std::string Sdl2Backend::keyboardLanguage() {
  if (SDL_GetKeyFromScancode(SDL_SCANCODE_Y) == SDLK_z) {
    return "de";
  }
  if (SDL_GetKeyFromScancode(SDL_SCANCODE_Q) == SDLK_a) {
    return "fr";
  }
  return "en";
}

void Sdl2Backend::messageBox(const std::string& caption, const std::string& text) {
  logLine("message box \"" + caption + "\": " + text);
  if (!dialogsWanted()) {
    return;
  }
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0) {
    logLine(std::string("message box not shown: ") + SDL_GetError());
  }
}

// The joystick subsystem starts with the first question about controllers,
// so programs that never ask do not open the devices.
bool Sdl2Backend::startJoysticks() {
  if (joysticksStarted_) {
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    logLine(std::string("SDL joysticks could not start: ") + SDL_GetError());
    return false;
  }
  joysticksStarted_ = true;
  return true;
}

std::vector<ControllerInfo> Sdl2Backend::controllers() {
  std::vector<ControllerInfo> infos;
  if (!startJoysticks()) {
    return infos;
  }
  const int count = SDL_NumJoysticks();
  for (int index = 0; index < count; ++index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    SDL_Joystick*& joystick = joysticks_[id];
    if (!joystick) {
      joystick = SDL_JoystickOpen(index);
    }
    if (!joystick) {
      joysticks_.erase(id);
      continue;
    }
    ControllerInfo info;
    info.id = id;
    const char* name = SDL_JoystickName(joystick);
    info.name = name ? name : "";
    const SDL_JoystickGUID guid = SDL_JoystickGetGUID(joystick);
    std::copy(std::begin(guid.data), std::end(guid.data), info.guid.begin());
    info.axes = std::max(0, SDL_JoystickNumAxes(joystick));
    info.buttons = std::max(0, SDL_JoystickNumButtons(joystick));
    info.hats = std::max(0, SDL_JoystickNumHats(joystick));
    infos.push_back(info);
  }
  return infos;
}

bool Sdl2Backend::controllerState(int id, ControllerState& state) {
  auto it = joysticks_.find(id);
  if (it == joysticks_.end() || !SDL_JoystickGetAttached(it->second)) {
    return false;
  }
  SDL_Joystick* joystick = it->second;
  state.axes.assign(static_cast<std::size_t>(std::max(0, SDL_JoystickNumAxes(joystick))), 0);
  for (std::size_t i = 0; i < state.axes.size(); ++i) {
    state.axes[i] = SDL_JoystickGetAxis(joystick, static_cast<int>(i));
  }
  state.buttons.assign(static_cast<std::size_t>(std::max(0, SDL_JoystickNumButtons(joystick))), 0);
  for (std::size_t i = 0; i < state.buttons.size(); ++i) {
    state.buttons[i] = SDL_JoystickGetButton(joystick, static_cast<int>(i)) ? 1 : 0;
  }
  state.hats.assign(static_cast<std::size_t>(std::max(0, SDL_JoystickNumHats(joystick))), 0);
  for (std::size_t i = 0; i < state.hats.size(); ++i) {
    // SDL's hat bits are up 1, right 2, down 4, left 8, as the contract's.
    state.hats[i] = SDL_JoystickGetHat(joystick, static_cast<int>(i)) & 0x0F;
  }
  return true;
}

bool hasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) {
    return false;
  }
  const std::string name = driver;
  return name != "dummy" && name != "offscreen" && SDL_GetNumVideoDisplays() > 0;
}

}  // namespace

bool Sdl2Backend::startAudio() {
  if (audioStarted_) {
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logLine(std::string("SDL audio could not start: ") + SDL_GetError());
    return false;
  }
  audioStarted_ = true;
  return true;
}

void SDLCALL Sdl2Backend::fillAudio(void* self, Uint8* stream, int length) {
  auto* backend = static_cast<Sdl2Backend*>(self);
  backend->audioCallback_(stream, length / backend->audioFrameBytes_);
}

bool Sdl2Backend::openAudio(const AudioSpec& spec, AudioCallback callback) {
  const int frameBytes = audioFrameBytes(spec);
  if (audioDevice_ != 0 || !callback || frameBytes == 0 || !startAudio()) {
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = spec.sampleRate;
  wanted.format = spec.format == AudioFormat::Float32 ? AUDIO_F32SYS : AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(spec.channels);
  wanted.samples = 1024;  // about 23 ms at 44.1 kHz: short enough for clicks
  wanted.callback = &Sdl2Backend::fillAudio;
  wanted.userdata = this;
  audioCallback_ = std::move(callback);
  audioFrameBytes_ = frameBytes;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device plays.
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audioDevice_ == 0) {
    logLine(std::string("SDL audio output could not be opened: ") + SDL_GetError());
    audioCallback_ = nullptr;
    return false;
  }
  return true;
}

void Sdl2Backend::pauseAudio(bool paused) {
  if (audioDevice_ != 0) {
    SDL_PauseAudioDevice(audioDevice_, paused ? 1 : 0);
  }
}

void Sdl2Backend::closeAudio() {
  if (audioDevice_ == 0) {
    return;
  }
  SDL_CloseAudioDevice(audioDevice_);  // waits for a running callback
  audioDevice_ = 0;
  audioCallback_ = nullptr;
}

std::unique_ptr<Backend> createSdl2Backend(bool requireDisplay) {
  // Ctrl+C should end the process as usual, not turn into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A full-screen window that loses focus stays where it is, as on Windows.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return nullptr;
  }
  if (requireDisplay && !hasDisplay()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<Sdl2Backend>();
}

}  // namespace platform::backend
