#include "game/app/EventScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <malloc.h>

#include <core/LogModule.h>
#include <core/ZelvoEngine.h>
#include <game/script/LevelCounters.h>
#include <graphics/D3DInterface.h>
#include <graphics/FloatRect.h>
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <input/DirectInputInterface.h>
#include <input/InputState.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/crt/Rand.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Utf8.h>
#include <platform/win32/Windows.h>

namespace TimeManagement {

namespace {

using Kind = platform::backend::BackendEvent::Kind;
using Action = EventScript::Event::Action;

// Steps from a move to the button going down: the GUI sees the mouse over
// the window before the button; and on to each next part of a drag.
constexpr int kClickStepGap = 2;
// The script's time per update without a fixed step: one update of the
// game's rate.
constexpr double kUnfixedStepSeconds = 1.0 / 60.0;
// The game clock's pause slot that the script's "hold" sets; the game's own
// slots are far below it.
constexpr unsigned char kHoldPauseSlot = 31;

// The script and its path are UTF-8, as every text from outside the program.
void logLine(const std::string& text) {
  const std::wstring wide = platform::win32::fromUtf8(text);
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Warning,
                           L"EventScript: " + wide + L"\n");
}

// The "VmRSS" line of /proc/self/status; 0 when there is none. Free pages the
// allocator keeps are given back first, so that what is measured is what the
// program holds, not how its free lists happen to lie.
long eventScriptResidentKilobytes() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

// Whether the whole word is one number.
bool readWholeNumber(const std::string& word, int& out) {
  std::istringstream number(word);
  number.imbue(std::locale::classic());
  return number >> out && number.eof();
}

// What the allocator has handed out and not taken back, in its arenas and
// in blocks of their own.
long eventScriptHeapKilobytes() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

// How the rest of a verb's line reads: false when it does not.
bool readNothing(std::istream& /*in*/, EventScript::Event& /*out*/) {
  return true;
}

bool readFile(std::istream& in, EventScript::Event& out) {
  return static_cast<bool>(in >> out.file);
}

bool readTarget(std::istream& in, EventScript::Event& out) {
  return static_cast<bool>(in >> out.target);
}

bool readTargetAndFile(std::istream& in, EventScript::Event& out) {
  return static_cast<bool>(in >> out.target >> out.file);
}

// A file and, if given, the menu to write from.
bool readListen(std::istream& in, EventScript::Event& out) {
  if (!(in >> out.file)) {
    return false;
  }
  in >> out.target;
  return true;
}

bool readMilliseconds(std::istream& in, EventScript::Event& out) {
  return in >> out.milliseconds && out.milliseconds > 0.0;
}

bool readSeed(std::istream& in, EventScript::Event& out) {
  return static_cast<bool>(in >> out.seed);
}

// A point is two numbers; anything else names a window.
bool readPlace(std::istream& in, EventScript::Event& out) {
  std::string first;
  if (!(in >> first)) {
    return false;
  }
  if (readWholeNumber(first, out.event.x) && in >> out.event.y) {
    return true;
  }
  out.target = first;
  return true;
}

// From a point (two numbers) or from a window, by (dx, dy).
bool readDrag(std::istream& in, EventScript::Event& out) {
  std::string first;
  if (!(in >> first)) {
    return false;
  }
  if (readWholeNumber(first, out.fromX)) {
    return static_cast<bool>(in >> out.fromY >> out.event.x >> out.event.y);
  }
  out.target = first;
  return static_cast<bool>(in >> out.event.x >> out.event.y);
}

bool readNotches(std::istream& in, EventScript::Event& out) {
  return in >> out.event.wheel && out.event.wheel != 0;
}

bool readScanCode(std::istream& in, EventScript::Event& out) {
  return static_cast<bool>(in >> out.event.key) && out.event.key >= 0 && out.event.key <= 255;
}

// The window a script names: "name", or "name#k" for the k-th of that
// name from the top of the screen (then from the left), as a player sees
// them: their order among the GUI's windows changes with every click.
Zelvo::GUIWindow* findWindow(const std::string& target) {
  std::wstring name = platform::win32::fromUtf8(target);
  std::size_t index = 0;
  const std::size_t hash = name.rfind(L'#');
  if (hash != std::wstring::npos && hash + 1 < name.size() && hash + 6 > name.size() &&
      name.find_first_not_of(L"0123456789", hash + 1) == std::wstring::npos) {
    index = std::stoul(name.substr(hash + 1));
    name.resize(hash);
  }
  std::vector<Zelvo::GUIWindow*> windows;
  Zelvo::GUISystem::getInstance()->collectAllWindows(windows);
  std::vector<Zelvo::GUIWindow*> named;
  std::copy_if(windows.begin(), windows.end(), std::back_inserter(named),
               [&name](const Zelvo::GUIWindow* window) { return window->getName() == name; });
  std::stable_sort(named.begin(), named.end(),
                   [](const Zelvo::GUIWindow* a, const Zelvo::GUIWindow* b) {
                     const Zelvo::FloatRect& ra = a->getScreenRect();
                     const Zelvo::FloatRect& rb = b->getScreenRect();
                     return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
                   });
  return index < named.size() ? named[index] : nullptr;
}

// The text a label shows, or a button's label; "" for any other window.
std::string shownText(const std::string& target) {
  Zelvo::GUIWindow* window = findWindow(target);
  const Zelvo::GUILabel* label = dynamic_cast<const Zelvo::GUILabel*>(window);
  if (const auto* button = dynamic_cast<const Zelvo::GUIButton*>(window)) {
    label = button->getLabel();
  }
  return label ? platform::win32::toUtf8(label->getText()) : std::string();
}

bool isCurrentMenu(const std::string& name) {
  const Zelvo::GUIMenuN* menu = Zelvo::GUIMenuManagerN::getInstance()->getCurrentMenu();
  return menu && platform::win32::toUtf8(menu->getName()) == name;
}

// The menu is the current one and its buttons take clicks: a menu fading in
// ignores them until half-way, and a click a busy machine's quick updates
// bring before then would be lost.
bool isReadyMenu(const std::string& name) {
  return isCurrentMenu(name) &&
         Zelvo::GUIMenuManagerN::getInstance()->getCurrentMenu()->takesClicks();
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
  auto* backend = dynamic_cast<platform::backend::NullBackend*>(&platform::backend::current());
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
  return std::make_unique<EventScript>(engine, *backend,
                                       Zelvo::DirectInputInterface::getInputState(), parse(text));
}

EventScript::EventScript(Zelvo::ZelvoEngine& engine, platform::backend::NullBackend& backend,
                         Zelvo::InputState& input, std::vector<Event> events)
    : engine_(engine),
      backend_(backend),
      input_(input),
      keys_(input.keyboard),
      events_(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end())) {
  readInputEveryUpdate();
  engine_.update.connect(this, &EventScript::onUpdate);
}

// The poll skips an update that comes sooner than its interval after the
// last read. An update a step's events wait for must read them, or they
// arrive with a later step's: in a run of fixed steps, at another moment of
// the game.
void EventScript::readInputEveryUpdate() {
  input_.keyboardPollInterval = 0;
  input_.keyboardPollRateChanged.emit(input_.keyboardPollInterval);
  input_.mousePollInterval = 0;
  input_.mousePollRateChanged.emit(input_.mousePollInterval);
}

void EventScript::onUpdate() {
  // The program polls its keyboard right after this, in the same update.
  keepRepeatsOnSteps();
  runDueEvents();
  // After the events, so that a "listen" hears the step it starts in.
  listen();
}

// The keyboard repeats a held key once the time since its press, or since
// its last repeat, reaches the repeat delay or interval, measured from the
// tick it noted then. The script runs just before the program's poll in
// each update and moves that tick back by the script's time since, so the
// poll measures the script's time, not the wall clock's.
void EventScript::keepRepeatsOnSteps() {
  const auto down = [this](const HeldKey& held) { return (keys_.keys[held.key] & 0x80) != 0; };
  std::erase_if(heldKeys_, [&down](const HeldKey& held) { return held.released && !down(held); });
  const double stepMs =
      1000.0 * (fixedStepSeconds_ > 0.0 ? fixedStepSeconds_ : kUnfixedStepSeconds);
  const std::uint32_t now = GetTickCount();
  for (HeldKey& held : heldKeys_) {
    if (!down(held)) {
      continue;  // not down in the program yet
    }
    // A tick other than the one given: the poll typed the key since.
    const bool typed = keys_.repeatTime[held.key] != held.givenTick;
    held.sinceTypedMs = (typed ? 0.0 : held.sinceTypedMs) + stepMs;
    held.givenTick = now - static_cast<std::uint32_t>(std::lround(held.sinceTypedMs));
    keys_.repeatTime[held.key] = *held.givenTick;
  }
}

void EventScript::noteKey(const platform::backend::BackendEvent& event) {
  const auto key = static_cast<unsigned char>(event.key);
  if (event.kind == Kind::KeyDown) {
    std::erase_if(heldKeys_, [key](const HeldKey& held) { return held.key == key; });
    heldKeys_.push_back({key, false, 0.0, std::nullopt});
    return;
  }
  for (HeldKey& held : heldKeys_) {
    held.released = held.released || held.key == key;
  }
}

void EventScript::runDueEvents() {
  // A step's events reach the program before the next step counts: under
  // load one pass of the main loop runs several updates, and a press must
  // not arrive in one batch with the move that put the mouse over its
  // window.
  if (backend_.hasPendingEvents()) {
    return;
  }
  if (!waitingFor_.empty()) {
    if (!isReadyMenu(waitingFor_)) {
      return;
    }
    waitingFor_.clear();
  } else {
    ++step_;
  }
  while (waitingFor_.empty() && !events_.empty() && events_.front().step <= step_) {
    // Running an event may queue more behind it.
    const Event event = std::move(events_.front());
    events_.pop_front();
    run(event);
  }
}

// Every verb a script line may use, by its word.
const EventScript::Verb EventScript::kVerbs[] = {
    {"close", Action::Inject, Kind::CloseRequested, &readNothing, &EventScript::injectEvent},
    {"keydown", Action::Inject, Kind::KeyDown, &readScanCode, &EventScript::injectEvent},
    {"keyup", Action::Inject, Kind::KeyUp, &readScanCode, &EventScript::injectEvent},
    {"capture", Action::Capture, Kind::MouseMove, &readFile, &EventScript::capture},
    {"menu", Action::Menu, Kind::MouseMove, &readFile, &EventScript::writeMenu},
    {"counter", Action::Counter, Kind::MouseMove, &readTargetAndFile, &EventScript::writeCounter},
    {"text", Action::Text, Kind::MouseMove, &readTargetAndFile, &EventScript::writeText},
    {"memory", Action::Memory, Kind::MouseMove, &readFile, &EventScript::writeMemory},
    {"heap", Action::Heap, Kind::MouseMove, &readFile, &EventScript::writeHeap},
    {"resetdevice", Action::ResetDevice, Kind::MouseMove, &readNothing, &EventScript::resetDevice},
    {"fixedstep", Action::FixedStep, Kind::MouseMove, &readMilliseconds, &EventScript::fixStep},
    {"hold", Action::Hold, Kind::MouseMove, &readNothing, &EventScript::holdOrResume},
    {"resume", Action::Resume, Kind::MouseMove, &readNothing, &EventScript::holdOrResume},
    {"listen", Action::Listen, Kind::MouseMove, &readListen, &EventScript::startListening},
    {"seed", Action::Seed, Kind::MouseMove, &readSeed, &EventScript::seed},
    {"wait", Action::Wait, Kind::MouseMove, &readTarget, &EventScript::waitFor},
    {"move", Action::Move, Kind::MouseMove, &readPlace, &EventScript::move},
    {"click", Action::Click, Kind::MouseMove, &readPlace, &EventScript::click},
    {"drag", Action::Drag, Kind::MouseMove, &readDrag, &EventScript::drag},
    {"wheel", Action::Wheel, Kind::MouseWheel, &readNotches, &EventScript::turnWheel},
    {"keyboard", Action::Keyboard, Kind::KeymapChanged, &readTarget, &EventScript::switchKeyboard},
};

bool EventScript::readEvent(const std::string& line, Event& out) {
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  std::string word;
  if (!(in >> out.step >> word) || out.step < 1) {
    return false;
  }
  const auto verb =
      std::ranges::find_if(kVerbs, [&word](const Verb& row) { return word == row.word; });
  if (verb == std::end(kVerbs)) {
    return false;
  }
  out.action = verb->action;
  out.event.kind = verb->kind;
  return verb->read(in, out);
}

void EventScript::run(const Event& event) {
  // The first row of the action runs it: the rows of one action share the
  // way it runs.
  const auto verb = std::ranges::find_if(
      kVerbs, [&event](const Verb& row) { return row.action == event.action; });
  (this->*verb->run)(event);
}

void EventScript::injectEvent(const Event& event) {
  if (event.event.kind == Kind::KeyDown || event.event.kind == Kind::KeyUp) {
    noteKey(event.event);
  }
  inject(event.event);
}

void EventScript::switchKeyboard(const Event& event) {
  backend_.setKeyboardLanguage(event.target);
  inject(event.event);
}

void EventScript::writeMenu(const Event& event) {
  const Zelvo::GUIMenuN* menu = Zelvo::GUIMenuManagerN::getInstance()->getCurrentMenu();
  std::ofstream(event.file, std::ios::binary)
      << (menu ? platform::win32::toUtf8(menu->getName()) : std::string()) << '\n';
}

void EventScript::writeCounter(const Event& event) {
  const LevelCounters* counters = LevelCounters::getInstance();
  const std::optional<float> value =
      counters ? counters->getValue(platform::win32::fromUtf8(event.target)) : std::nullopt;
  std::ofstream out(event.file, std::ios::binary);
  out.imbue(std::locale::classic());
  if (value) {
    out << *value << '\n';
  } else {
    out << "none\n";
  }
}

void EventScript::writeText(const Event& event) {
  std::ofstream(event.file, std::ios::binary) << shownText(event.target) << '\n';
}

void EventScript::writeMemory(const Event& event) {
  std::ofstream(event.file, std::ios::binary) << eventScriptResidentKilobytes() << '\n';
}

void EventScript::writeHeap(const Event& event) {
  std::ofstream(event.file, std::ios::binary) << eventScriptHeapKilobytes() << '\n';
}

void EventScript::resetDevice(const Event& /*event*/) {
  if (IDirect3DDevice9* device = Zelvo::D3DInterface::getInstance()->getDevice()) {
    platform::d3d9::loseDevice(device);
    platform::d3d9::endDeviceLoss(device);
  }
}

void EventScript::fixStep(const Event& event) {
  fixedStepSeconds_ = event.milliseconds / 1000.0;
  engine_.getPerfTimer().setFixedStep(fixedStepSeconds_);
}

void EventScript::startListening(const Event& event) {
  // A second "listen" goes on in another file.
  listening_.close();
  listening_.clear();
  listening_.open(event.file, std::ios::binary | std::ios::trunc);
  listenFrom_ = event.target;
  if (!listening_) {
    logLine("listen: cannot write " + event.file);
  }
}

void EventScript::holdOrResume(const Event& event) {
  engine_.getPerfTimer().setPause(kHoldPauseSlot, event.action == Action::Hold);
}

void EventScript::seed(const Event& event) {
  platform::crt::srand(event.seed);
}

void EventScript::waitFor(const Event& event) {
  if (!isReadyMenu(event.target)) {
    // A test that hangs here says what it waited for.
    logLine("step " + std::to_string(step_) + " waits for the menu " + event.target);
    waitingFor_ = event.target;
  }
}

void EventScript::move(const Event& event) {
  moveMouse(event);
}

void EventScript::click(const Event& event) {
  // Down and up in one step: a click is a release soon after the press
  // in the game's time, and one slow step would make it too late.
  if (moveMouse(event)) {
    queueButton(Kind::MouseButtonDown, kClickStepGap);
    queueButton(Kind::MouseButtonUp, kClickStepGap);
  }
}

void EventScript::turnWheel(const Event& event) {
  platform::backend::BackendEvent wheel = event.event;
  wheel.x = pointerX_;
  wheel.y = pointerY_;
  inject(wheel);
}

void EventScript::drag(const Event& event) {
  Event onto = event;
  onto.event = platform::backend::BackendEvent();
  onto.event.x = event.fromX;
  onto.event.y = event.fromY;
  if (!moveMouse(onto)) {
    return;
  }
  queueButton(Kind::MouseButtonDown, kClickStepGap);
  Event along;
  along.action = Action::Move;
  along.event.x = static_cast<int>(movedToX_) + event.event.x;
  along.event.y = static_cast<int>(movedToY_) + event.event.y;
  queue(along, 2 * kClickStepGap);
  queueButton(Kind::MouseButtonUp, 3 * kClickStepGap);
}

void EventScript::capture(const Event& event) {
  const platform::backend::NullBackend::Frame* frame =
      backend_.lastFrame(platform::win32::windowIdOf(engine_.getWindow().getHWND()));
  if (!frame) {
    logLine("capture: no frame shown yet");
    return;
  }
  std::ofstream out(event.file, std::ios::binary);
  out << "P6\n" << frame->width << ' ' << frame->height << "\n255\n";
  for (const std::uint32_t pixel : frame->pixels) {
    const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xFF),
                         static_cast<char>((pixel >> 8) & 0xFF), static_cast<char>(pixel & 0xFF)};
    out.write(rgb, 3);
  }
}

void EventScript::listen() {
  const platform::backend::AudioSpec& spec = backend_.audioSpec();
  if (!listening_.is_open() || !backend_.audioOpen() ||
      spec.format != platform::backend::AudioFormat::Float32) {
    return;
  }
  framesOwed_ += fixedStepSeconds_ * spec.sampleRate;
  const int frames = static_cast<int>(framesOwed_);
  framesOwed_ -= frames;
  std::vector<float> samples(static_cast<std::size_t>(frames) * spec.channels);
  if (!listenFrom_.empty() && isCurrentMenu(listenFrom_)) {
    listenFrom_.clear();
  }
  if (frames > 0 && backend_.pullAudio(samples.data(), frames) && listenFrom_.empty()) {
    listening_.write(reinterpret_cast<const char*>(samples.data()),
                     static_cast<std::streamsize>(samples.size() * sizeof(float)));
    listening_.flush();
  }
}

void EventScript::inject(platform::backend::BackendEvent event) {
  event.window = platform::win32::windowIdOf(engine_.getWindow().getHWND());
  backend_.injectEvent(event);
}

bool EventScript::moveMouse(const Event& event) {
  float x = static_cast<float>(event.event.x);
  float y = static_cast<float>(event.event.y);
  if (!event.target.empty()) {
    const Zelvo::GUIWindow* window = findWindow(event.target);
    if (!window) {
      logLine("no window \"" + event.target + "\" to move to");
      return false;
    }
    const Zelvo::FloatRect& rect = window->getScreenRect();
    x = (rect.left + rect.right) / 2.0f;
    y = (rect.top + rect.bottom) / 2.0f;
  }
  // Inside the screen, where the pointer and the game's mouse go alike.
  const Zelvo::FloatRect screen = Zelvo::GUISystem::getInstance()->getScreenRect();
  x = std::clamp(x, screen.left, std::max(screen.left, screen.right - 1.0f));
  y = std::clamp(y, screen.top, std::max(screen.top, screen.bottom - 1.0f));
  movedToX_ = x;
  movedToY_ = y;
  // The game follows the mouse's motion, not where the pointer is: the
  // pointer is placed where the game has the mouse, then moved by the way
  // still to go.
  const Zelvo::MouseState& mouse = input_.mouse;
  if (!pointerPlaced_) {
    pointerX_ = static_cast<int>(mouse.absX);
    pointerY_ = static_cast<int>(mouse.absY);
    pointerPlaced_ = true;
  }
  platform::backend::BackendEvent motion;
  motion.kind = Kind::MouseMove;
  motion.x = pointerX_;
  motion.y = pointerY_;
  inject(motion);
  pointerX_ += static_cast<int>(x - mouse.absX);
  pointerY_ += static_cast<int>(y - mouse.absY);
  motion.x = pointerX_;
  motion.y = pointerY_;
  inject(motion);
  return true;
}

void EventScript::queueButton(Kind kind, int steps) {
  Event button;
  button.event.kind = kind;
  button.event.button = 0;
  button.event.x = pointerX_;
  button.event.y = pointerY_;
  queue(button, steps);
}

void EventScript::queue(Event event, int steps) {
  event.step = step_ + steps;
  const auto later =
      std::upper_bound(events_.begin(), events_.end(), event.step,
                       [](int step, const Event& queued) { return step < queued.step; });
  events_.insert(later, event);
}

}  // namespace TimeManagement
