// e2e_close_window [options] <program> [arguments...]
//
// Starts the program on the X display of $DISPLAY, waits until its window is
// shown, then asks the window to close exactly as a window manager does when
// the user clicks its close button (a WM_DELETE_WINDOW client message), and
// ends with the program's exit status. Before closing it can look at the
// window as a user would:
//
//   --mode WxH            offer this display mode too (a virtual display
//                         offers only its own size), before the program starts
//   --pointer X,Y         put the pointer at this place of the screen before
//                         the program starts, where it rests
//   --expect-colour RRGGBB  wait until every pixel inside the window has this
//                         colour
//   --expect-size WxH     the inside of the window has this size
//   --screenshot FILE     write what the display showed last as a PNG file,
//                         once the picture has settled (looks alike for a
//                         second)
//   --settle-outside WxH+X+Y  a part of the display that keeps moving while
//                         the program is at rest (the pointer's trail): only
//                         what lies outside it has to settle
//   --ready-when FILE:TEXT  wait until FILE (from the working folder) holds
//                         TEXT, the sign that the program has come as far as
//                         the test is about, before looking and closing
//
// Every wait is for a state, bounded by 30 s. Exit status 90 when the program
// showed no window, 91 when it did not end after the request, 92 when the
// display cannot be opened, the program not started or an option not read,
// 93 when the window did not get the expected size, 94 when it did not show
// the colour, 95 when the program did not get ready.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <stb_image_write.h>

#include <tests/e2e/XDisplay.h>
#include <tests/support/WaitUntil.h>

namespace {

using namespace std::chrono_literals;
using testing_support::waitUntil;

constexpr int kNoWindow = 90;
constexpr int kDidNotEnd = 91;
constexpr int kCannotStart = 92;
constexpr int kWrongSize = 93;
constexpr int kWrongColour = 94;
constexpr int kNotReady = 95;

struct Options {
  std::optional<e2e_test::Area> mode;
  std::optional<e2e_test::Area> pointer;  // its x and y with --pointer
  std::optional<e2e_test::Area> size;
  std::optional<std::uint32_t> colour;
  std::string screenshot;
  std::optional<e2e_test::Area> moving;  // with --settle-outside
  std::string readyFile;                 // with --ready-when
  std::string readyText;
  int program = 0;  // index of the program in argv
};

std::optional<e2e_test::Area> readSize(const char* text) {
  e2e_test::Area area;
  if (std::sscanf(text, "%dx%d", &area.width, &area.height) != 2 || area.width <= 0 ||
      area.height <= 0) {
    return std::nullopt;
  }
  return area;
}

std::optional<e2e_test::Area> readArea(const char* text) {
  e2e_test::Area area;
  if (std::sscanf(text, "%dx%d+%d+%d", &area.width, &area.height, &area.x, &area.y) != 4 ||
      area.width <= 0 || area.height <= 0) {
    return std::nullopt;
  }
  return area;
}

std::optional<Options> readOptions(int argc, char* argv[]) {
  Options options;
  int i = 1;
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--mode") {
      if (!(options.mode = readSize(value))) {
        return std::nullopt;
      }
    } else if (name == "--pointer") {
      e2e_test::Area place;
      if (std::sscanf(value, "%d,%d", &place.x, &place.y) != 2) {
        return std::nullopt;
      }
      options.pointer = place;
    } else if (name == "--expect-size") {
      if (!(options.size = readSize(value))) {
        return std::nullopt;
      }
    } else if (name == "--expect-colour") {
      unsigned colour = 0;
      if (std::sscanf(value, "%6x", &colour) != 1) {
        return std::nullopt;
      }
      options.colour = colour;
    } else if (name == "--screenshot") {
      options.screenshot = value;
    } else if (name == "--settle-outside") {
      if (!(options.moving = readArea(value))) {
        return std::nullopt;
      }
    } else if (name == "--ready-when") {
      const char* colon = std::strchr(value, ':');
      if (!colon || colon == value || colon[1] == 0) {
        return std::nullopt;
      }
      options.readyFile.assign(value, colon);
      options.readyText = colon + 1;
    } else {
      return std::nullopt;
    }
  }
  if (i >= argc) {
    return std::nullopt;
  }
  options.program = i;
  return options;
}

// The program's exit status once it ended, -1 while it runs.
int endedWith(pid_t program) {
  int status = 0;
  if (waitpid(program, &status, WNOHANG) != program) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int stop(pid_t program, int code) {
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  return code;
}

bool writePng(const std::string& file, const e2e_test::Screenshot& shot) {
  std::vector<unsigned char> rgb;
  rgb.reserve(shot.pixels.size() * 3);
  for (const std::uint32_t pixel : shot.pixels) {
    rgb.push_back(static_cast<unsigned char>(pixel >> 16));
    rgb.push_back(static_cast<unsigned char>(pixel >> 8));
    rgb.push_back(static_cast<unsigned char>(pixel));
  }
  return stbi_write_png(file.c_str(), shot.width, shot.height, 3, rgb.data(), shot.width * 3) != 0;
}

// Pixels inside `area` that are not `colour` (all of them when the area
// lies outside the screenshot).
long countOtherPixels(const e2e_test::Screenshot& shot, const e2e_test::Area& area,
                      std::uint32_t colour) {
  if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
      area.x + area.width > shot.width || area.y + area.height > shot.height) {
    return static_cast<long>(area.width) * area.height;
  }
  long others = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      others += shot.at(x, y) != colour;
    }
  }
  return others;
}

// Waits until the window shows only `colour`: the first frames may come a
// little after the window.
bool showsColour(e2e_test::XDisplay& display, e2e_test::XWindowId window, std::uint32_t colour,
                 e2e_test::Screenshot& shot) {
  long others = -1;
  const bool shown = waitUntil(
      [&] {
        shot = display.takeScreenshot();
        others = countOtherPixels(shot, display.screenArea(window), colour);
        return others == 0;
      },
      testing_support::kPatience, 100ms);
  if (!shown) {
    std::fprintf(stderr, "e2e_close_window: %ld pixels of the window are not %06x\n", others,
                 colour);
  }
  return shown;
}

// Waits until the inside of the window has the size `wanted`: a window
// manager may place and size the window a little after it is shown.
bool hasSize(e2e_test::XDisplay& display, e2e_test::XWindowId window,
             const e2e_test::Area& wanted) {
  e2e_test::Area area;
  const bool sized = waitUntil([&] {
    area = display.screenArea(window);
    return area.width == wanted.width && area.height == wanted.height;
  });
  if (!sized) {
    std::fprintf(stderr, "e2e_close_window: the window is %s\n", e2e_test::text(area).c_str());
  }
  return sized;
}

bool holds(const std::string& file, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return content.find(text) != std::string::npos;
}

// Whether two looks at the display show the same outside the moving area.
bool alike(const e2e_test::Screenshot& one, const e2e_test::Screenshot& other,
           const std::optional<e2e_test::Area>& moving) {
  if (one.width != other.width || one.height != other.height) {
    return false;
  }
  for (int y = 0; y < one.height; ++y) {
    for (int x = 0; x < one.width; ++x) {
      const bool inMoving = moving && x >= moving->x && x < moving->x + moving->width &&
                            y >= moving->y && y < moving->y + moving->height;
      if (!inMoving && one.at(x, y) != other.at(x, y)) {
        return false;
      }
    }
  }
  return true;
}

// What the screen shows once it stopped changing (a menu blending in): a
// second of looks 200 ms apart alike, long enough that a program starved
// by a busy machine is not taken for one at rest; the last look when it
// never settles.
e2e_test::Screenshot settledScreenshot(e2e_test::XDisplay& display,
                                       const std::optional<e2e_test::Area>& moving) {
  constexpr int kAlikeLooks = 5;
  e2e_test::Screenshot last = display.takeScreenshot();
  int alikeLooks = 0;
  waitUntil(
      [&] {
        e2e_test::Screenshot now = display.takeScreenshot();
        alikeLooks = alike(now, last, moving) ? alikeLooks + 1 : 0;
        last = std::move(now);
        return alikeLooks >= kAlikeLooks;
      },
      testing_support::kPatience, 200ms);
  return last;
}

// The checks the options ask for, on the shown window; 0 when all passed.
int lookAt(e2e_test::XDisplay& display, e2e_test::XWindowId window, const Options& options) {
  e2e_test::Screenshot shot;
  int result = 0;
  if (options.colour && !showsColour(display, window, *options.colour, shot)) {
    result = kWrongColour;
  }
  if (!result && options.size && !hasSize(display, window, *options.size)) {
    result = kWrongSize;
  }
  if (!options.screenshot.empty()) {
    if (shot.pixels.empty()) {
      shot = settledScreenshot(display, options.moving);
    }
    if (!writePng(options.screenshot, shot)) {
      std::fprintf(stderr, "e2e_close_window: cannot write %s\n", options.screenshot.c_str());
    }
  }
  return result;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::optional<Options> options = readOptions(argc, argv);
  if (!options) {
    std::fprintf(
        stderr,
        "usage: %s [--mode WxH] [--pointer X,Y] [--expect-colour RRGGBB] [--expect-size WxH] "
        "[--screenshot FILE] [--settle-outside WxH+X+Y] [--ready-when FILE:TEXT] program "
        "[arguments...]\n",
        argv[0]);
    return kCannotStart;
  }
  e2e_test::XDisplay display;
  if (!display.isOpen()) {
    return kCannotStart;
  }
  if (options->mode && !display.addDisplayMode(options->mode->width, options->mode->height)) {
    return kCannotStart;
  }
  if (options->pointer) {
    display.movePointer(options->pointer->x, options->pointer->y);
  }
  const pid_t program = fork();
  if (program < 0) {
    return kCannotStart;
  }
  if (program == 0) {
    execv(argv[options->program], argv + options->program);
    _exit(kCannotStart);
  }

  e2e_test::XWindowId window = 0;
  int status = -1;
  if (!waitUntil(
          [&] {
            return (status = endedWith(program)) >= 0 || (window = display.findShownWindow());
          },
          testing_support::kPatience, 50ms)) {
    return stop(program, kNoWindow);
  }
  if (status >= 0) {
    return status;
  }
  if (!options->readyFile.empty() && !waitUntil([&] {
        return (status = endedWith(program)) >= 0 || holds(options->readyFile, options->readyText);
      })) {
    return stop(program, kNotReady);
  }
  if (status >= 0) {
    return status;
  }
  // The window shown at the start may have been replaced since (an intro's
  // window by the game's): the one to look at and close is the one shown now.
  if (!waitUntil([&] {
        return (status = endedWith(program)) >= 0 || (window = display.findShownWindow());
      })) {
    return stop(program, kNoWindow);
  }
  if (status >= 0) {
    return status;
  }
  if (const int failed = lookAt(display, window, *options)) {
    return stop(program, failed);
  }
  display.requestClose(window);

  if (!waitUntil([&] { return (status = endedWith(program)) >= 0; }, testing_support::kPatience,
                 50ms)) {
    return stop(program, kDidNotEnd);
  }
  return status;
}
