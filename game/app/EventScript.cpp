#include "game/app/EventScript.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Utf8.h>
#include <platform/win32/Windows.h>

namespace TimeManagement {

namespace {

using Kind = platform::BackendEvent::Kind;

// The script and its path are UTF-8, as every text from outside the program.
void logLine(const std::string& text) {
  const std::wstring wide = platform::fromUtf8(text);
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Warning,
                           L"EventScript: " + wide + L"\n");
}

// One line; false when it names no event.
bool readEvent(const std::string& line, EventScript::Event& out) {
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  std::string what;
  if (!(in >> out.step >> what) || out.step < 1) {
    return false;
  }
  if (what == "capture" || what == "menu") {
    out.action =
        what == "capture" ? EventScript::Event::Action::Capture : EventScript::Event::Action::Menu;
    return static_cast<bool>(in >> out.file);
  }
  if (what == "close") {
    out.event.kind = Kind::CloseRequested;
    return true;
  }
  if (what != "keydown" && what != "keyup") {
    return false;
  }
  out.event.kind = what == "keydown" ? Kind::KeyDown : Kind::KeyUp;
  return static_cast<bool>(in >> out.event.key) && out.event.key >= 0 && out.event.key <= 255;
}

}  // namespace

std::vector<EventScript::Event> EventScript::parse(const std::string& text) {
  std::vector<Event> events;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos || line.front() == '#') {
      continue;
    }
    Event event;
    if (readEvent(line, event)) {
      events.push_back(event);
    } else {
      logLine("skipped \"" + line + "\"");
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.step < b.step; });
  return events;
}

std::unique_ptr<EventScript> EventScript::fromEnvironment(Zelvo::ZelvoEngine& engine) {
  const char* path = std::getenv("ZELVO_EVENT_SCRIPT");
  if (!path || !*path) {
    return nullptr;
  }
  auto* backend = dynamic_cast<platform::NullBackend*>(&platform::backend());
  if (!backend) {
    logLine("ignored: the program runs with a window system");
    return nullptr;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    logLine(std::string("cannot read ") + path);
    return nullptr;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return std::make_unique<EventScript>(engine, *backend, parse(text));
}

EventScript::EventScript(Zelvo::ZelvoEngine& engine, platform::NullBackend& backend,
                         std::vector<Event> events)
    : engine_(engine), backend_(backend), events_(std::move(events)) {
  engine_.update.connect(this, &EventScript::onUpdate);
}

void EventScript::onUpdate() {
  ++step_;
  for (; next_ < events_.size() && events_[next_].step <= step_; ++next_) {
    run(events_[next_]);
  }
}

void EventScript::run(const Event& event) {
  switch (event.action) {
    case Event::Action::Inject: {
      platform::BackendEvent injected = event.event;
      injected.window = platform::windowIdOf(engine_.getWindow().getHWND());
      backend_.injectEvent(injected);
      break;
    }
    case Event::Action::Capture:
      capture(event.file);
      break;
    case Event::Action::Menu: {
      const Zelvo::GUIMenuN* menu = Zelvo::GUIMenuManagerN::getInstance()->getCurrentMenu();
      std::ofstream(event.file, std::ios::binary)
          << (menu ? platform::toUtf8(menu->getName()) : std::string()) << '\n';
      break;
    }
  }
}

void EventScript::capture(const std::string& file) const {
  const platform::NullBackend::Frame* frame =
      backend_.lastFrame(platform::windowIdOf(engine_.getWindow().getHWND()));
  if (!frame) {
    logLine("capture: no frame shown yet");
    return;
  }
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << frame->width << ' ' << frame->height << "\n255\n";
  for (const std::uint32_t pixel : frame->pixels) {
    const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xFF),
                         static_cast<char>((pixel >> 8) & 0xFF), static_cast<char>(pixel & 0xFF)};
    out.write(rgb, 3);
  }
}

}  // namespace TimeManagement
