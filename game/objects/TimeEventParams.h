#pragma once
// The parameter bundle of a level event: what the occasion names, as four
// ordered lists of named values: objects, strings, numbers and flags. The
// object list starts with the source ("SRC", may be null). Every object in
// the bundle is held by a reference for as long as its entry lives, so an
// event that removes the object that fired it finishes safely.
//
//   TimeEventParams params(this);                 // "SRC" = this
//   params.addObject(this, L"PARAM_0");
//   params.addString(L"CLICK", L"ACTION");
//   TimeLevelScript::call(L"OnClick", params, this);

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

  explicit TimeEventParams(TimeRenderObject* source = nullptr);
  TimeEventParams(const TimeEventParams& other);
  TimeEventParams& operator=(const TimeEventParams& other);
  ~TimeEventParams();

  // A non-null object gains a reference.
  void addObject(TimeRenderObject* object, const std::wstring& name);
  void addString(const std::wstring& value, const std::wstring& name);
  void addNumber(float value, const std::wstring& name);
  void addBool(bool value, const std::wstring& name);

  // The value of the first entry of that name; null, 0, false or empty when
  // there is none.
  TimeRenderObject* getObject(const std::wstring& name) const;
  float getNumber(const std::wstring& name) const;
  bool getBool(const std::wstring& name) const;
  std::wstring getString(const std::wstring& name) const;

  TimeRenderObject* getSource() const;

  const std::vector<ObjectEntry>& getObjects() const { return objects_; }
  const std::vector<Entry<std::wstring>>& getStrings() const { return strings_; }
  const std::vector<Entry<float>>& getNumbers() const { return numbers_; }
  const std::vector<Entry<bool>>& getBools() const { return booleans_; }

 private:
  std::vector<ObjectEntry> objects_;
  std::vector<Entry<std::wstring>> strings_;
  std::vector<Entry<float>> numbers_;
  std::vector<Entry<bool>> booleans_;
};

}  // namespace TimeManagement
