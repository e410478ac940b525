#pragma once
// Input for a run without a window system: end-to-end tests start the real
// program on the headless backend and let it read what the "user" does from
// a small script named by the environment variable ZELVO_EVENT_SCRIPT.
//
// One event per line, injected into the backend once the engine's update
// step of that number (counted from 1) has run:
//
//   <update step> close               the user closes the main window
//   <update step> keydown <scan code>  a key goes down (DirectInput code)
//   <update step> keyup <scan code>    and up again
//   <update step> capture <file>       the last frame shown goes to <file>
//                                      (binary PPM), for the test to look at
//   <update step> menu <file>          the name of the active menu goes to
//                                      <file>, one line
//   <update step> counter <name> <file>  the value of the level's counter
//                                      <name> goes to <file>, one line
//                                      ("none" without such a counter)
//   <update step> text <window> <file>  the text the label <window> shows
//                                      (a button's: its label's) goes to
//                                      <file> in UTF-8, with a line end
//                                      after it (only that without such a
//                                      window)
//   <update step> memory <file>        the program's resident memory, in
//                                      kilobytes, goes to <file>, one line
//   <update step> heap <file>          the memory the program holds on its
//                                      heap, in kilobytes, goes to <file>,
//                                      one line: unlike the resident memory,
//                                      it does not depend on which free pages
//                                      the allocator can give back
//   <update step> resetdevice          the device is lost and comes back: the
//                                      next frame resets it, as after a switch
//                                      away from a full screen
//   <update step> fixedstep <ms>       from then on every update step counts
//                                      <ms> milliseconds of game time, however
//                                      long it takes: a scripted run goes the
//                                      same way on every machine
//   <update step> hold                 game time stands still from then on
//   <update step> resume               (real time runs on) and runs again:
//                                      the game does not move while input
//                                      waits for the program, and what a
//                                      capture shows no longer depends on how
//                                      many updates a busy machine ran before
//                                      the last frame was drawn
//   <update step> listen <file> [<menu>]  from then on the sound of every
//                                      update step (its fixed step's worth;
//                                      nothing without one) is pulled from
//                                      the headless backend as a player
//                                      would hear it, and written to <file>
//                                      (32-bit float samples, interleaved)
//                                      from the moment the menu <menu> is
//                                      the active one (at once without one;
//                                      the sound before it is dropped)
//   <update step> seed <n>             the game's random draws start afresh
//                                      from seed <n>: the cursor trail draws
//                                      as many as frames were drawn
//   <update step> wait <menu>          the script holds until the menu of
//                                      that name is the active one and takes
//                                      clicks (half-way through its fade-in);
//                                      the steps it holds do not count
//   <update step> move <window>        the mouse moves onto the middle of the
//   <update step> move <x> <y>         GUI window of that name, or to a point
//                                      of the screen
//   <update step> click <window>       moves there; the left button goes down
//   <update step> click <x> <y>        and up two steps later
//   <update step> drag <window> <dx> <dy>  takes the window with the left
//   <update step> drag <x> <y> <dx> <dy>   button and moves it by (dx, dy)
//                                      pixels; or the same from a point of
//                                      the screen
//   <update step> wheel <notches>      the wheel turns by <notches> where the
//                                      mouse is: forward (away from the user)
//                                      above 0, back below
//   <update step> keyboard <language>  the user switches the keyboard to the
//                                      layout of <language> ("de", "en",
//                                      "fr") while the program runs
//
// A window name may end in "#<k>": the k-th window of that name from the
// top of the screen (from 0), for windows made from one template.
// An update step does not count while events of an earlier step wait for
// the program to take them, so each step's input arrives in a pass of the
// main loop of its own, however many updates a pass runs.
// While a script runs the program reads its keyboard and mouse at every
// update, not at most every few milliseconds of the wall clock: a busy
// machine catches up with updates that follow each other within a
// millisecond, and a step's input must not wait for a later step's update.
// A key the script holds down repeats on the script's own clock: every
// update counts the fixed step (without one, an update of the game's sixty a
// second), however long it took, so a key held for two steps of a busy
// machine is typed once.
// Empty lines and lines starting with '#' are skipped; a line that does not
// read is logged and skipped. With a real window system the variable is
// ignored: input comes from the user.

#include <cstdint>
#include <deque>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <core/sigslot.h>
#include <platform/backend/Backend.h>

namespace Zelvo {
class InputState;
class KeyState;
class ZelvoEngine;
}  // namespace Zelvo

namespace platform::backend {
class NullBackend;
}

namespace TimeManagement {

class EventScript : public sigslot::has_slots<> {
 public:
  struct Event {
    enum class Action {
      Inject,
      Capture,
      Menu,
      Counter,
      Text,
      FixedStep,
      Hold,
      Resume,
      Seed,
      Wait,
      Move,
      Click,
      Drag,
      Memory,
      Heap,
      ResetDevice,
      Listen,
      Wheel,
      Keyboard
    };
    int step = 0;
    Action action = Action::Inject;
    // What Inject injects; where Move and Click go; how far Drag moves; the
    // notches of Wheel.
    platform::backend::BackendEvent event;
    int fromX = 0;  // where Drag starts without a window
    int fromY = 0;
    std::string file;           // where Capture, Menu, Counter, Text, Memory, Heap
                                // and Listen write
    std::string target;         // the menu Wait waits for and Listen writes from;
                                // the window of the mouse and of Text; the counter
                                // Counter writes; the language of Keyboard
    double milliseconds = 0.0;  // the step FixedStep sets
    std::uint32_t seed = 0;     // Seed
  };

  // The script of ZELVO_EVENT_SCRIPT; null without one, or when the program
  // does not run on the headless backend.
  static std::unique_ptr<EventScript> fromEnvironment(Zelvo::ZelvoEngine& engine);
  // The events of a script text, ordered by step; the window is filled in
  // when they are injected.
  static std::vector<Event> parse(const std::string& text);

  // `input` is what the program's input poll fills; the script has it
  // read at every update.
  EventScript(Zelvo::ZelvoEngine& engine, platform::backend::NullBackend& backend,
              Zelvo::InputState& input, std::vector<Event> events);
  EventScript(const EventScript&) = delete;
  EventScript& operator=(const EventScript&) = delete;

 private:
  // A key the script pressed, until the program has seen it go up: how
  // much of the script's time has passed since the keyboard typed it (its
  // press or its last repeat), and the tick of that typing the script last
  // gave the keyboard.
  struct HeldKey {
    unsigned char key = 0;
    bool released = false;  // the script let it go
    double sinceTypedMs = 0.0;
    std::optional<std::uint32_t> givenTick;
  };

  // One verb of the script: its word, the action it stands for (the kind
  // of event an injecting verb injects), how the rest of its line reads
  // and how it runs.
  struct Verb {
    const char* word;
    Event::Action action;
    platform::backend::BackendEvent::Kind kind;
    bool (*read)(std::istream& in, Event& out);
    void (EventScript::*run)(const Event& event);
  };
  static const Verb kVerbs[];

  // One line; false when it names no event.
  static bool readEvent(const std::string& line, Event& out);

  // Sets the input poll's intervals to none.
  void readInputEveryUpdate();
  void onUpdate();
  // Puts the keyboard's repeat of the held keys on the script's clock.
  void keepRepeatsOnSteps();
  // Notes a scripted key going down or up.
  void noteKey(const platform::backend::BackendEvent& event);
  void runDueEvents();
  void run(const Event& event);
  // How each verb runs.
  void injectEvent(const Event& event);
  void switchKeyboard(const Event& event);
  void capture(const Event& event);
  void writeMenu(const Event& event);
  void writeCounter(const Event& event);
  void writeText(const Event& event);
  void writeMemory(const Event& event);
  void writeHeap(const Event& event);
  void resetDevice(const Event& event);
  void fixStep(const Event& event);
  void startListening(const Event& event);
  void holdOrResume(const Event& event);
  void seed(const Event& event);
  void waitFor(const Event& event);
  void move(const Event& event);
  void click(const Event& event);
  void turnWheel(const Event& event);
  void drag(const Event& event);
  // Appends one update step's sound to the listening file.
  void listen();
  void inject(platform::backend::BackendEvent event);
  // Moves the mouse onto the event's window or point; false when the
  // window is not there.
  bool moveMouse(const Event& event);
  // Queues an event `steps` steps from now.
  void queue(Event event, int steps);
  void queueButton(platform::backend::BackendEvent::Kind kind, int steps);

  Zelvo::ZelvoEngine& engine_;
  platform::backend::NullBackend& backend_;
  Zelvo::InputState& input_;
  Zelvo::KeyState& keys_;  // the keyboard of input_
  std::vector<HeldKey> heldKeys_;
  // What is still to come: an event leaves when it runs, so that a long
  // script holds no more than it has ahead of it.
  std::deque<Event> events_;
  int step_ = 0;
  std::string waitingFor_;         // a menu name while the script holds
  double fixedStepSeconds_ = 0.0;  // 0 while updates take real time
  std::ofstream listening_;        // open once the script listens
  std::string listenFrom_;         // the menu the sound is written from; "" once it came
  double framesOwed_ = 0.0;        // the part of a sample frame not pulled yet
  // Where the injected pointer stands; the input only sees its motion.
  // Where the last move sent the game's mouse.
  float movedToX_ = 0.0f;
  float movedToY_ = 0.0f;
  bool pointerPlaced_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
};

}  // namespace TimeManagement
