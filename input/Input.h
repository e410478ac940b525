#pragma once
// An input binding: one logical input made of several sources (keys, mouse
// buttons, mouse axes, controller buttons, controller axes), active while
// any of them is. Each activation is kept as a record with its values and
// duration; the history holds the last `maxHistory` of them, the newest
// (the current one) last.
//
// Usage:
//   auto* jump = new Zelvo::Input(L"JUMP", Zelvo::DirectInputInterface::getInputState(),
//                                 engine->getPerfTimer());
//   jump->keys.push_back(DIK_SPACE);
//   jump->started.connect(&player, &Player::onJump);
//   Zelvo::Inputmanager::getInstance()->addInput(jump);  // updated every step
//   jump->release();

#include <cstdint>
#include <deque>
#include <vector>

#include <core/NamedObject.h>
#include <core/sigslot.h>
#include <input/ZelvoAchse.h>
#include <input/ZelvoMouseButton.h>

namespace Zelvo {

class Input;
class InputState;
class PerfTimer;

// Kinds of source, as bits of `InputActivation::flags` and of the mask of
// Input::update.
namespace InputKind {
inline constexpr int Keys = 1;
inline constexpr int MouseButtons = 2;
inline constexpr int MouseAxes = 4;
inline constexpr int JoystickButtons = 8;
inline constexpr int JoystickAxes = 16;
inline constexpr int All = 31;
}  // namespace InputKind

// One activation of a binding.
struct InputActivation {
  std::int32_t flags = 0;       // kinds active now
  std::int32_t startFlags = 0;  // kinds that started it
  double smallest = 1.0;        // smallest source value seen
  double largest = 0.0;         // largest source value seen
  double last = 0.0;            // value of the last active source
  std::uint32_t startTick = 0;
  std::uint32_t endTick = 0;
  double duration = 0.0;  // seconds of real time active
  bool analog = false;    // an axis contributed in the last update
  Input* owner = nullptr;
};

class Input : public NamedObject {
 public:
  struct JoystickButton {
    unsigned int controller = 0;
    unsigned int button = 0;
  };
  struct JoystickAxis {
    unsigned int controller = 0;
    ZelvoAchse axis = ACHSE_X;
  };

  static constexpr std::size_t maxHistory = 10;
  // Controller axes count only beyond this share of their travel.
  static constexpr double deadZone = 0.25;

  // Reads `state`; measures durations by the real steps of `clock`. Starts
  // with one inactive record.
  Input(const std::wstring& name, InputState& state, PerfTimer& clock);

  // Evaluates the kinds whose bits are set in `mask` (InputKind::All: all
  // five); the others keep their state.
  void update(const int& mask);

  const std::deque<InputActivation>& getHistory() const { return history_; }
  const InputActivation& current() const { return history_.back(); }

  sigslot::signal1<Input&> started;
  sigslot::signal1<Input&> continued;
  sigslot::signal1<Input&> ended;

  bool ignoreKeys = false;
  std::vector<unsigned char> keys;
  std::vector<ZelvoMouseButton> mouseButtons;
  std::vector<ZelvoAchse> mouseAxes;
  std::vector<JoystickButton> joystickButtons;
  std::vector<JoystickAxis> joystickAxes;

 private:
  void evaluate(int kind, InputActivation& record, bool& anyActive) const;

  InputState& state_;
  PerfTimer& clock_;
  std::deque<InputActivation> history_;
};

}  // namespace Zelvo
