/*
 * Keeps objects, texts and numbers in separate lists, so one name can stand in several of them
 * without a clash. Adding only appends, and the lookups share one linear search from the front.
 * After addNumber(1, L"VALUE") and addNumber(2, L"VALUE"), getNumber therefore still gives 1.
 */
#include "game/script/TimeEventParams.h"

#include <utility>

#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

namespace {

// The first entry of exactly that name; null when there is none.
template <class T>
const TimeEventParams::Entry<T>* findEntry(const std::vector<TimeEventParams::Entry<T>>& entries,
                                           const std::wstring& name) {
  for (const TimeEventParams::Entry<T>& entry : entries) {
    if (entry.name == name) {
      // Points into the vector, so it is valid only until the next entry is added.
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

// Being first in the list, this entry wins over any "SRC" added later.
TimeEventParams::TimeEventParams(TimeRenderObject* source) {
  addObject(source, L"SRC");
}

// Defaulted here, where TimeRenderObject is a complete type; the header only declares its name.
TimeEventParams::TimeEventParams(const TimeEventParams& other) = default;
TimeEventParams::TimeEventParams(TimeEventParams&& other) noexcept = default;
TimeEventParams& TimeEventParams::operator=(const TimeEventParams& other) = default;
TimeEventParams& TimeEventParams::operator=(TimeEventParams&& other) noexcept = default;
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

TimeRenderObject* TimeEventParams::getObject(const std::wstring& name) const {
  const ObjectEntry* entry = findEntry(objects_, name);
  // The caller gets a bare pointer; the reference stays with the bundle.
  return entry ? entry->value.get() : nullptr;
}

float TimeEventParams::getNumber(const std::wstring& name) const {
  const Entry<float>* entry = findEntry(numbers_, name);
  // A stored 0 and a missing name look the same to the caller.
  return entry ? entry->value : 0.0f;
}

bool TimeEventParams::getBool(const std::wstring& name) const {
  const Entry<bool>* entry = findEntry(booleans_, name);
  return entry ? entry->value : false;
}

}  // namespace TimeManagement
