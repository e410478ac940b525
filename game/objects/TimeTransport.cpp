/*
 * Adds two script events to the base object's table and fires them as items come and go, both
 * through one helper that is given the event index and the action word.
 */
#include "game/objects/TimeTransport.h"

#include <iterator>

#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeTransportObject.h>

namespace TimeManagement {

TimeTransport::TimeTransport(const Zelvo::XMLNode& node) : TimeRenderObject(node) {
  static constexpr const wchar_t* kEventWords[] = {L"ON_ADD", L"ON_REMOVE"};
  // The table grows first because ON_ADD and ON_REMOVE are numbered after the base's events and
  // need slots.
  growEventTable(TRANSPORT_EVENT_COUNT);
  readEvents(node, kEventWords, std::size(kEventWords), ON_ADD);
}

void TimeTransport::addObject(TimeTransportObject* item) {
  fireItemEvent(ON_ADD, item, L"ON_ADD");
}

void TimeTransport::removeObject(TimeTransportObject* item) {
  fireItemEvent(ON_REMOVE, item, L"ON_REMOVED");
}

void TimeTransport::fireItemEvent(std::size_t index, TimeTransportObject* item,
                                  const wchar_t* action) {
  TimeEventParams params(this);
  params.addObject(this, L"PARAM_0");
  params.addObject(item, L"PARAM_1");
  params.addString(action, L"ACTION");
  fireEvent(index, params);
}

}  // namespace TimeManagement
