/*
 * Keeps named values in four lists, one for each kind, and finds them by comparing names from the
 * front. Adding only appends and does not look for an existing name; the getters by name share
 * findEntry and turn a miss into a neutral value.
 */
#include "game/objects/TimeEventParams.h"

#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

namespace {

// The result points into the list and is valid only until the list changes. The earlier of two
// equal names wins, so a second object added as "SRC" is not found by getObject.
template <class T>
const T* findEntry(const std::vector<TimeEventParams::Entry<T>>& list, const std::wstring& name) {
  for (const auto& entry : list) {
    if (entry.name == name) {
      return &entry.value;
    }
  }
  return nullptr;
}

}  // namespace

TimeEventParams::TimeEventParams(TimeRenderObject* source) {
  addObject(source, L"SRC");
}

// Defined here because copying and releasing the object entries needs the complete
// TimeRenderObject, which the header only declares.
TimeEventParams::TimeEventParams(const TimeEventParams& other) = default;
TimeEventParams& TimeEventParams::operator=(const TimeEventParams& other) = default;
TimeEventParams::~TimeEventParams() = default;

void TimeEventParams::addObject(TimeRenderObject* object, const std::wstring& name) {
  objects_.push_back({Zelvo::Retained<TimeRenderObject>(object), name});
}

void TimeEventParams::addString(const std::wstring& value, const std::wstring& name) {
  strings_.push_back({value, name});
}

void TimeEventParams::addNumber(float value, const std::wstring& name) {
  numbers_.push_back({value, name});
}

void TimeEventParams::addBool(bool value, const std::wstring& name) {
  booleans_.push_back({value, name});
}

TimeRenderObject* TimeEventParams::getObject(const std::wstring& name) const {
  const Zelvo::Retained<TimeRenderObject>* found = findEntry(objects_, name);
  return found ? found->get() : nullptr;
}

float TimeEventParams::getNumber(const std::wstring& name) const {
  const float* found = findEntry(numbers_, name);
  return found ? *found : 0.0f;
}

bool TimeEventParams::getBool(const std::wstring& name) const {
  const bool* found = findEntry(booleans_, name);
  return found && *found;
}

std::wstring TimeEventParams::getString(const std::wstring& name) const {
  const std::wstring* found = findEntry(strings_, name);
  return found ? *found : std::wstring();
}

TimeRenderObject* TimeEventParams::getSource() const {
  // Needs no check for an empty list: the constructor adds the source even when it is null, and
  // nothing removes entries.
  return objects_.front().value.get();
}

}  // namespace TimeManagement
