#include <game/app/EventScript.h>

#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Utf8.h>
#include <platform/win32/Windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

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
  if (!(in >> out.step >> what) || out.step < 1)
    return false;
  if (what == "close") {
    out.event.kind = Kind::CloseRequested;
    return true;
  }
  if (what != "keydown" && what != "keyup")
    return false;
  out.event.kind = what == "keydown" ? Kind::KeyDown : Kind::KeyUp;
  return static_cast<bool>(in >> out.event.key) && out.event.key >= 0 && out.event.key <= 255;
}

}  // namespace

std::vector<EventScript::Event> EventScript::parse(const std::string& text) {
  std::vector<Event> events;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos || line.front() == '#')
      continue;
    Event event;
    if (readEvent(line, event))
      events.push_back(event);
    else
      logLine("skipped \"" + line + "\"");
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.step < b.step; });
  return events;
}

std::unique_ptr<EventScript> EventScript::fromEnvironment(Zelvo::ZelvoEngine& engine) {
  const char* path = std::getenv("ZELVO_EVENT_SCRIPT");
  if (!path || !*path)
    return nullptr;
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
  const platform::WindowId window = platform::windowIdOf(engine_.getWindow().getHWND());
  for (; next_ < events_.size() && events_[next_].step <= step_; ++next_) {
    platform::BackendEvent event = events_[next_].event;
    event.window = window;
    backend_.injectEvent(event);
  }
}

}  // namespace TimeManagement
