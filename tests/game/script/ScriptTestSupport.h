#pragma once
// What the tests of the level script share: the event registry emptied
// around each test, stand-ins for the game's counters and unlocks that write
// down what the events do to them, and "probe" events that show which
// events ran, in which order and with which bundle.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/LevelCounters.h>
#include <game/script/LevelHost.h>
#include <game/script/TimeEvent.h>
#include <game/script/TimeEventManager.h>
#include <tests/support/WorkFolder.h>

namespace script_test {

using TimeManagement::TimeEvent;
using TimeManagement::TimeEventManager;
using TimeManagement::TimeEventParams;
using Lines = std::vector<std::wstring>;

inline std::wstring number(float value) {
  std::wstring text = std::to_wstring(value);
  text.erase(text.find_last_not_of(L'0') + 1);
  if (text.back() == L'.') {
    text.pop_back();
  }
  return text;
}

// Counters by name; every change is written down as "set C 2" or "add C 1".
class FakeCounters : public TimeManagement::LevelCounters {
 public:
  std::optional<float> getValue(const std::wstring& counter) const override {
    auto found = values.find(counter);
    return found == values.end() ? std::nullopt : std::optional<float>(found->second);
  }
  std::optional<TriggerRange> findTrigger(const std::wstring& counter,
                                          const std::wstring& trigger) const override {
    auto found = triggers.find({counter, trigger});
    return found == triggers.end() ? std::nullopt : std::optional<TriggerRange>(found->second);
  }
  // Changes of counters nobody made are written down as well, and make
  // them: the probe events count their runs this way.
  bool setValue(const std::wstring& counter, float value) override {
    lines.push_back(L"set " + counter + L" " + number(value));
    values[counter] = value;
    return true;
  }
  bool addValue(const std::wstring& counter, float amount) override {
    lines.push_back(L"add " + counter + L" " + number(amount));
    values[counter] += amount;
    return true;
  }
  bool isInTrigger(const std::wstring& counter, const std::wstring& trigger) const override {
    const std::optional<TriggerRange> range = findTrigger(counter, trigger);
    const std::optional<float> value = getValue(counter);
    return range && value && range->minimum <= *value && *value <= range->maximum;
  }

  Lines take() {
    Lines taken;
    taken.swap(lines);
    return taken;
  }

  std::map<std::wstring, float> values;
  std::map<std::pair<std::wstring, std::wstring>, TriggerRange> triggers;
  Lines lines;
};

// Unlock classes, level loads and tutorial strips.
class FakeHost : public TimeManagement::LevelHost {
 public:
  bool findUnlockClass(const std::wstring& unlockClass, bool create) override {
    if (create) {
      classes[unlockClass];
    }
    return classes.count(unlockClass) > 0;
  }
  bool isUnlocked(const std::wstring& unlockClass, const std::wstring& name) const override {
    auto found = classes.find(unlockClass);
    return found != classes.end() && found->second.count(name) > 0;
  }
  void setUnlocked(const std::wstring& unlockClass, const std::wstring& name,
                   bool unlocked) override {
    if (unlocked) {
      classes[unlockClass].insert(name);
    } else {
      classes[unlockClass].erase(name);
    }
  }
  void clearUnlockClass(const std::wstring& unlockClass) override { classes[unlockClass].clear(); }
  void loadLevel(std::uint32_t levelNumber) override {
    lines.push_back(L"load " + std::to_wstring(levelNumber));
    if (onLoad) {
      onLoad();
    }
  }
  void showTutorial(const std::wstring& strip, bool atPosition, float x, float y) override {
    lines.push_back(L"tutorial " + strip + (atPosition ? L" at " : L" ") + number(x) + L" " +
                    number(y));
  }

  Lines take() {
    Lines taken;
    taken.swap(lines);
    return taken;
  }

  std::map<std::wstring, std::set<std::wstring>> classes;
  Lines lines;
  std::function<void()> onLoad;
};

// An events file around `events`.
inline std::wstring eventsFile(const std::wstring& events) {
  return L"<EVENTS>" + events + L"</EVENTS>";
}

// An "EVENT" element.
inline std::wstring event(const std::wstring& name, const std::wstring& type,
                          const std::wstring& attributes = L"", const std::wstring& inner = L"") {
  return L"<EVENT NAME=\"" + name + L"\" TYPE=\"" + type + L"\" " + attributes + L">" + inner +
         L"</EVENT>";
}

// Free texts, one per name.
inline std::wstring texts(std::initializer_list<const wchar_t*> names) {
  std::wstring out;
  for (const wchar_t* name : names) {
    out += L"\"|" + std::wstring(name) + L"|\" ";
  }
  return out;
}

// A child `tag` holding the names as free texts.
inline std::wstring list(const wchar_t* tag, std::initializer_list<const wchar_t*> names) {
  return L"<" + std::wstring(tag) + L">" + texts(names) + L"</" + tag + L">";
}

// An event that, when it runs, writes "add <name> <VALUE of the bundle>"
// into the counters' lines. Its check holds.
inline std::wstring probe(const std::wstring& name) {
  return event(name, L"SET_COUNTER", L"MODE=\"1\" TAKE_VALUE_PARAM=\"1\"", L"\"|" + name + L"|\"");
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry().clear();
    TimeManagement::LevelCounters::setInstance(&counters_);
    TimeManagement::LevelHost::setInstance(&host_);
  }
  void TearDown() override {
    registry().clear();
    TimeManagement::LevelCounters::setInstance(nullptr);
    TimeManagement::LevelHost::setInstance(nullptr);
  }

  static TimeEventManager& registry() { return *TimeEventManager::getInstance(); }

  // Loads an events file made of `events`.
  void load(const std::wstring& events) {
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(eventsFile(events), 1));
    registry().load(root);
  }
  static bool call(const std::wstring& name, const TimeEventParams& params = TimeEventParams()) {
    return TimeEventManager::callEvent(name, params);
  }
  // A bundle with the number "VALUE".
  static TimeEventParams valued(float value) {
    TimeEventParams params;
    params.addNumber(value, L"VALUE");
    return params;
  }
  static void step(double seconds) { registry().update(seconds); }

  Lines names() const {
    Lines result;
    for (const auto& event : registry().getEvents()) {
      result.push_back(event->getName() + L":" + event->getType());
    }
    return result;
  }
  std::string log() const { return folder_.log("logfile.log"); }

  testing_support::WorkFolder folder_;
  FakeCounters counters_;
  FakeHost host_;
};

}  // namespace script_test
