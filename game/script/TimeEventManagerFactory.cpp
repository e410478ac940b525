// The kinds of events by their "TYPE" words.

#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/script/TimeEvent.h>
#include <game/script/TimeEventAddRem.h>
#include <game/script/TimeEventAddRemTransport.h>
#include <game/script/TimeEventAnimation.h>
#include <game/script/TimeEventBlendAnimGoal.h>
#include <game/script/TimeEventCallEvent.h>
#include <game/script/TimeEventCallEventOnSubObjects.h>
#include <game/script/TimeEventCallTimerEventforFliessbandParts.h>
#include <game/script/TimeEventCarry.h>
#include <game/script/TimeEventChangeCounter.h>
#include <game/script/TimeEventChangeCounterEX.h>
#include <game/script/TimeEventChangeEbene.h>
#include <game/script/TimeEventChangeUnlock.h>
#include <game/script/TimeEventCheckCounter.h>
#include <game/script/TimeEventCheckUnlock.h>
#include <game/script/TimeEventCombination.h>
#include <game/script/TimeEventCombine.h>
#include <game/script/TimeEventCombineAll.h>
#include <game/script/TimeEventControlFliessband.h>
#include <game/script/TimeEventCreateEvent.h>
#include <game/script/TimeEventCreateObject.h>
#include <game/script/TimeEventDel.h>
#include <game/script/TimeEventDoFirst.h>
#include <game/script/TimeEventFireEvent.h>
#include <game/script/TimeEventGetMarkStatus.h>
#include <game/script/TimeEventGoto.h>
#include <game/script/TimeEventGoto2.h>
#include <game/script/TimeEventIfThenElse.h>
#include <game/script/TimeEventIsFull.h>
#include <game/script/TimeEventLoadLevel.h>
#include <game/script/TimeEventManager.h>
#include <game/script/TimeEventRemoveFromSpawn.h>
#include <game/script/TimeEventSetColor.h>
#include <game/script/TimeEventSetMarkUnmark.h>
#include <game/script/TimeEventSpawnFliessband.h>
#include <game/script/TimeEventSpawnMatching.h>
#include <game/script/TimeEventStartSound.h>
#include <game/script/TimeEventStartStopFireEvent.h>
#include <game/script/TimeEventStartTutorial.h>
#include <game/script/TimeEventStatic.h>
#include <game/script/TimeEventStopSoundEvent.h>
#include <game/script/TimeEventTimer.h>
#include <game/script/TimeEventTriggerMenu.h>
#include <game/script/TimeEventUpdateGUIs.h>
#include <game/script/TimeEventWish.h>

namespace TimeManagement {

namespace {

using MakeEvent = TimeEvent* (*)(const Zelvo::XMLNode& node);

// Wraps a constructor in a plain function, since C++ gives no way to take a constructor's address
// and the table needs one pointer type for every kind. The row for "TIMER", for example, holds a
// function that returns a new TimeEventTimer as a TimeEvent pointer. A kind fits only if it
// derives from TimeEvent and can be built from a node alone.
template <class Kind>
TimeEvent* make(const Zelvo::XMLNode& node) {
  // The new event's one reference goes to the caller with the pointer, and nothing here keeps or
  // releases it.
  return new Kind(node);
}

// One row of the table. Both members are plain pointers, which lets the whole table be a
// compile-time constant with no setup at program start. A new kind needs its header above and one
// row below.
struct EventKind {
  // Must point to text that outlives the table, as a string literal does. It is compared by
  // content, and case counts: "timer" does not find the row "TIMER".
  const wchar_t* type;
  // Must not be null, because createEvent calls it without a test.
  MakeEvent make;
};

// Matched exactly, in this order.
constexpr EventKind kEventKinds[] = {
    {L"COMBINATION", &make<TimeEventCombination>},
    {L"TIMER", &make<TimeEventTimer>},
    {L"FLIESSBAND_CONTROLLER", &make<TimeEventControlFliessband>},
    {L"TRANSPORT_ADDREMOVE", &make<TimeEventAddRemTransport>},
    {L"GOTO_LOCATION", &make<TimeEventGoto>},
    {L"GOTO_LOCATION2", &make<TimeEventGoto2>},
    {L"DELETE", &make<TimeEventDel>},
    {L"SPAWN", &make<TimeEventSpawnFliessband>},
    {L"REMOVE_SPAWNED", &make<TimeEventRemoveFromSpawn>},
    {L"SPAWN_MATCHING", &make<TimeEventSpawnMatching>},
    {L"ADDREMOVE", &make<TimeEventAddRem>},
    {L"CARRY", &make<TimeEventCarry>},
    {L"ANIMATION", &make<TimeEventAnimation>},
    {L"IS_FULL", &make<TimeEventIsFull>},
    {L"COMBINE", &make<TimeEventCombineAll>},
    {L"CHECK_COUNTER", &make<TimeEventCheckCounter>},
    {L"SET_COUNTER", &make<TimeEventChangeCounter>},
    {L"SET_COUNTER_EX", &make<TimeEventChangeCounterEX>},
    {L"FIRE_EVENT", &make<TimeEventFireEvent>},
    {L"START_STOP_FIRE_EVENT", &make<TimeEventStartStopFireEvent>},
    {L"WISH", &make<TimeEventWish>},
    {L"CALL_EVENT", &make<TimeEventCallEvent>},
    {L"TRIGGER_MENU", &make<TimeEventTriggerMenu>},
    {L"UPDATE_GUI", &make<TimeEventUpdateGUIs>},
    {L"CHECK_UNLOCK", &make<TimeEventCheckUnlock>},
    {L"SET_UNLOCK", &make<TimeEventChangeUnlock>},
    {L"LOAD_LEVEL", &make<TimeEventLoadLevel>},
    {L"IF_THEN_ELSE", &make<TimeEventIfThenElse>},
    {L"DO_FIRST", &make<TimeEventDoFirst>},
    {L"CREATE_EVENT", &make<TimeEventCreateEvent>},
    {L"STATIC", &make<TimeEventStatic>},
    {L"MARK", &make<TimeEventSetMarkUnmark>},
    {L"GET_MARK", &make<TimeEventGetMarkStatus>},
    {L"CREATE_OBJECT", &make<TimeEventCreateObject>},
    {L"COMBINE_OBJS", &make<TimeEventCombine>},
    {L"SHOW_TUTORIAL", &make<TimeEventStartTutorial>},
    {L"SOUND_EVENT", &make<TimeEventStartSound>},
    {L"STOP_SOUND_EVENT", &make<TimeEventStopSoundEvent>},
    {L"CHANGE_EBENE", &make<TimeEventChangeEbene>},
    {L"BLEND_ANIM_GOAL", &make<TimeEventBlendAnimGoal>},
    {L"CALL_FOR_ALL_TRANSPORT_OBJS", &make<TimeEventCallTimerEventforFliessbandParts>},
    {L"SET_COLOR", &make<TimeEventSetColor>},
    {L"CALL_EVENT_ON_SUBS", &make<TimeEventCallEventOnSubObjects>},
};

// Reports an event that was built but has no behaviour of its own kind. It reads the name and the
// type from the finished event, so it can only be called after construction. The reason must not
// be null and comes without a line break, which is added here.
void logDoesNothing(const TimeEvent& event, const wchar_t* why) {
  Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                           L"TimeEventManager: event \"" + event.getName() + L"\" of TYPE \"" +
                               event.getType() + L"\" does nothing: " + why + L"\n");
}

}  // namespace

// Reads the "TYPE" word, walks the table from the top and lets the first matching row build the
// event. TYPE="STATIC" thus yields a TimeEventStatic, while no "TYPE" at all yields a plain
// TimeEvent. The result is never null, since new throws when it fails, so an unknown word costs
// the caller an event without effect and not a missing pointer. The event is put into no list
// here.
TimeEvent* TimeEventManager::createEvent(const Zelvo::XMLNode& node) {
  std::wstring type;
  // A node without a "TYPE" is accepted without a log line; only a word that was given and not
  // found is reported.
  if (!readAttribute(node, L"TYPE", type)) {
    return new TimeEvent(node);
  }
  // The first match ends the search, so a second row with the same word would never be reached.
  for (const EventKind& kind : kEventKinds) {
    if (type == kind.type) {
      // The whole node is passed on, so that each kind can read its own keys in its constructor.
      return kind.make(node);
    }
  }
  // Built before the warning, because the message takes its name and type from the event.
  auto* event = new TimeEvent(node);
  logDoesNothing(*event, L"no kind of event has this TYPE");
  return event;
}

}  // namespace TimeManagement
