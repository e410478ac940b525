/*
 * Changes the pause state, direction and speed of belts. The constructor fills an optional only
 * for a key that is given, and the action touches only the settings whose optional is filled, so
 * one event can change the speed and leave the rest alone.
 */
#include "game/script/TimeEventControlFliessband.h"

#include <core/LogModule.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeFliessband.h>
#include <game/script/TimeEventTransportTargets.h>
#include <platform/crt/NumberText.h>

namespace TimeManagement {

TimeEventControlFliessband::TimeEventControlFliessband(const Zelvo::XMLNode& node)
    : TimeEvent(node) {
  bool pause = false;
  if (readAttribute(node, L"PAUSE", pause)) {
    pause_ = pause;
  }
  int reverse = 0;
  if (readAttribute(node, L"REVERSE", reverse)) {
    reverse_ = reverse;
  }
  if (const Zelvo::XMLAttribute* speed = node.getAttribute(L"SPEED")) {
    const std::wstring_view text = speed->getValue();
    std::size_t used = 0;
    SpeedSetting setting;
    setting.factor = static_cast<float>(platform::crt::parseDouble(text, &used));
    // The slot is parsed from where the factor's text ended: "1.5 2" gives factor 1.5 and slot 2.
    setting.slot = static_cast<std::int16_t>(platform::crt::parseInt32(text.substr(used)));
    if (setting.factor < 0.0f) {
      Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                               L"TimeEventControlFliessband \"" + getName() + L"\": SPEED " +
                                   std::wstring(text) + L" is below 0; its belts run backwards\n");
    }
    speed_ = setting;
  }
}

bool TimeEventControlFliessband::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(
      transport_targets::applyBeltMode(selectTargets(params), getObjectMode()));
  for (TimeRenderObject* target : targets) {
    auto* belt = dynamic_cast<TimeFliessband*>(target);
    if (!belt) {
      continue;
    }
    // Tests whether the key was given, not its value; PAUSE 0 gets in here too and lets the belt
    // run.
    if (pause_) {
      belt->setPause(*pause_);
    }
    if (reverse_) {
      // Only 0 looks at the present direction; otherwise the sign decides, so 2 gives true and -1
      // gives false.
      belt->setReverse(*reverse_ == 0 ? !belt->isReversed() : *reverse_ > 0);
    }
    if (speed_) {
      belt->setSpeed(speed_->factor, speed_->slot);
    }
  }
  return true;
}

}  // namespace TimeManagement
