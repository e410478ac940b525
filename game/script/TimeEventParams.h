#pragma once
// The parameters of one occasion on which level events run: the objects,
// texts and numbers that name it (the clicked object, the counter that
// changed, the step time), each under a name. Whoever runs an event builds
// a bundle for that one call; events never change the bundle they are
// given, and copy it where they keep it.
//
//   TimeEventParams params(object);            // "SRC" = object (may be null)
//   params.addObject(object, L"PARAM_0");
//   params.addString(L"CLICK", L"ACTION");
//   TimeEventManager::callEvent(name, params, object);
//
// Lookups take the first entry of exactly that name. Every object in the
// bundle is held by a reference for as long as its entry exists.

#include <string>
#include <vector>

#include <core/Retained.h>

namespace TimeManagement {

class TimeRenderObject;

class TimeEventParams {
 public:
  template <class T>
  struct Entry {
    T value;
    std::wstring name;
  };
  using ObjectEntry = Entry<Zelvo::Retained<TimeRenderObject>>;

  // The objects start with {source, "SRC"}, also for a null source.
  explicit TimeEventParams(TimeRenderObject* source = nullptr);
  TimeEventParams(const TimeEventParams& other);
  TimeEventParams(TimeEventParams&& other) noexcept;
  TimeEventParams& operator=(const TimeEventParams& other);
  TimeEventParams& operator=(TimeEventParams&& other) noexcept;
  ~TimeEventParams();

  void addObject(TimeRenderObject* object, const std::wstring& name);
  void addString(const std::wstring& value, const std::wstring& name);
  void addNumber(float value, const std::wstring& name);

  // Null, 0 and false when no entry has the name.
  TimeRenderObject* getObject(const std::wstring& name) const;
  float getNumber(const std::wstring& name) const;
  bool getBool(const std::wstring& name) const;

  const std::vector<ObjectEntry>& getObjects() const { return objects_; }
  const std::vector<Entry<std::wstring>>& getStrings() const { return strings_; }
  const std::vector<Entry<float>>& getNumbers() const { return numbers_; }

 private:
  std::vector<ObjectEntry> objects_;
  std::vector<Entry<std::wstring>> strings_;
  std::vector<Entry<float>> numbers_;
  // Nothing in the game adds booleans; they are read (as false) and copied.
  std::vector<Entry<bool>> booleans_;
};

}  // namespace TimeManagement
