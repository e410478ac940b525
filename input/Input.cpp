/*
 * Turns the states of a binding's sources into activations. Each update has evaluate fill a fresh
 * record from the input state, kind by kind, and compares it with the newest record in the
 * history: that one is extended, closed or followed by a new one, and the matching signal is
 * emitted. The history is never empty, as its last record also holds the state between updates.
 */
#include "input/Input.h"

#include <algorithm>
#include <cmath>

#include <core/PerfTimer.h>
#include <input/InputState.h>
#include <platform/win32/Clock.h>

namespace Zelvo {

namespace {

// A key or button counts as value 1.
void addButton(InputActivation& record) {
  record.largest = 1.0;
  record.smallest = std::min(record.smallest, 1.0);
  record.last = 1.0;
}

void addAxis(InputActivation& record, double value) {
  record.largest = std::max(record.largest, value);
  record.smallest = std::min(record.smallest, value);
  record.last = value;
  record.analog = true;
}

}  // namespace

Input::Input(const std::wstring& name, InputState& state, PerfTimer& clock)
    : NamedObject(name), state_(state), clock_(clock) {
  InputActivation idle;
  idle.owner = this;
  idle.startTick = idle.endTick = GetTickCount();
  // update and current() read back() unchecked, so one record must exist from the start; its flags
  // of 0 mean inactive.
  history_.push_back(idle);
}

void Input::update(const int& mask) {
  const std::uint32_t now = GetTickCount();
  InputActivation next;
  next.startTick = next.endTick = now;
  next.owner = this;
  // Kinds outside the mask carry their bits over, so a partial update cannot end what they hold:
  // with flags 1 and mask 16, only bit 16 is decided anew.
  if (mask != InputKind::All) {
    next.flags = history_.back().flags;
  }
  bool anyActive = false;
  for (int kind = InputKind::Keys; kind <= InputKind::JoystickAxes; kind <<= 1) {
    if (mask & kind) {
      evaluate(kind, next, anyActive);
    }
  }

  InputActivation& current = history_.back();
  if (current.flags != 0) {
    if (next.flags != 0) {
      // The starting update adds no time: three active updates of 0.02 s give 0.04.
      current.duration += clock_.getRealDeltaTime();
      current.smallest = std::min(current.smallest, next.smallest);
      current.largest = std::max(current.largest, next.largest);
      // With only carried-over bits, next.last is still 0 and would wipe the stored value.
      if (anyActive) {
        current.last = next.last;
      }
      current.analog = next.analog;
      continued.emit(*this);
    } else {
      current.flags = 0;
      current.endTick = now;
      current.last = 0.0;
      current.analog = next.analog;
      ended.emit(*this);
    }
  } else if (next.flags != 0) {
    next.startFlags = next.flags;
    history_.push_back(next);
    started.emit(*this);
  }
  while (history_.size() > maxHistory) {
    history_.pop_front();
  }
}

// Clears the kind's bit, then sets it again for every active source.
void Input::evaluate(int kind, InputActivation& record, bool& anyActive) const {
  record.flags &= ~kind;
  const auto activate = [&]() {
    record.flags |= kind;
    record.startTick = GetTickCount();
    anyActive = true;
  };
  switch (kind) {
    case InputKind::Keys:
      // The bit is already cleared, so held keys count as released.
      if (ignoreKeys) {
        break;
      }
      for (unsigned char key : keys) {
        if (state_.keyboard.isKeyDown(key, false)) {
          activate();
          addButton(record);
        }
      }
      break;
    case InputKind::MouseButtons:
      for (ZelvoMouseButton button : mouseButtons) {
        if (state_.mouse.isButtonDown(button)) {
          activate();
          addButton(record);
        }
      }
      break;
    case InputKind::MouseAxes:
      for (ZelvoAchse axis : mouseAxes) {
        const double value = std::fabs(state_.mouse.getAxis(axis));
        if (value > 0.0) {
          activate();
          addAxis(record, value);
        }
      }
      break;
    case InputKind::JoystickButtons:
      for (const JoystickButton& source : joystickButtons) {
        if (source.controller < state_.controllers.size() &&
            state_.controllers[source.controller].isButtonDown(source.button)) {
          activate();
          addButton(record);
        }
      }
      break;
    case InputKind::JoystickAxes:
      for (const JoystickAxis& source : joystickAxes) {
        if (source.controller >= state_.controllers.size()) {
          continue;
        }
        const double value = std::fabs(state_.controllers[source.controller].getAxis(source.axis));
        if (value > deadZone) {
          activate();
          // Rescaled so that the value grows from 0 at the edge of the dead zone: 0.55 gives 0.3 /
          // 0.75 = 0.4, and 1.0 stays 1.0.
          addAxis(record, (value - deadZone) / (1.0 - deadZone));
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace Zelvo
