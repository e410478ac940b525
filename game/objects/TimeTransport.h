#pragma once
// A level object that carries items on track parts it owns: the base of
// conveyor belts. It keeps no items itself; it tells the level script when
// an item is put on or taken off:
//
//   <EVENT TYPE="ON_ADD" EVENT_NAME="..."/>      ("ACTION" "ON_ADD")
//   <EVENT TYPE="ON_REMOVE" EVENT_NAME="..."/>   ("ACTION" "ON_REMOVED")
//
// with "PARAM_0" the container and "PARAM_1" the item.

#include <vector>

#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

class TimeTransportObject;

class TimeTransport : public TimeRenderObject {
 public:
  enum TransportEvent : std::size_t { ON_ADD = EVENT_COUNT, ON_REMOVE, TRANSPORT_EVENT_COUNT };

  explicit TimeTransport(const Zelvo::XMLNode& node);
  TimeTransport(const TimeTransport& other) = default;

  virtual void addObject(TimeTransportObject* item);
  virtual void removeObject(TimeTransportObject* item);
  // The items on the container; sorted: by their position along it.
  virtual std::vector<TimeTransportObject*> getObjects(bool sorted) = 0;

 private:
  void fireItemEvent(std::size_t index, TimeTransportObject* item, const wchar_t* action);
};

}  // namespace TimeManagement
