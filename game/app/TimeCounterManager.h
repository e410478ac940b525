#pragma once
// The counters of the loaded level, in load order. The level loader empties
// the registry before every load, reads the level's "counter.cnt" into it
// and then starts every counter at its start value (initAll), so change
// events and in-range triggers run once right after the load.
//
// A counter file:
//   <COUNTERS>
//     <COUNTER_FILE FILE="Data\Level\base_counter.cnt"/>   read first, the same way
//     <COUNTER NAME="SCORE" MIN="0" STARTVALUE="0" ON_CHANGE_EVENT="ScoreShown">
//       <TRIGGER NAME="Gold" MIN="5000" EVENT="GoldReached" MAX_TRIGGERCOUNT="1"/>
//     </COUNTER>
//   </COUNTERS>
// A later counter replaces an earlier one of the same name and goes to the
// end of the list.
//
// callEvent is the way to the level scripting: the event manager connects
// to it and runs each event the counters ask for (TimeCounterCall). The
// scripting reads and changes the counters through LevelCounters, which the
// registry implements and installs when it is made.

#include <string>
#include <vector>

#include <core/sigslot.h>
#include <game/script/LevelCounters.h>

namespace Zelvo {
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeCounter;
struct TimeCounterCall;

class TimeCounterManager : public LevelCounters {
 public:
  // Made on the first call, destroyed at program exit.
  static TimeCounterManager* getInstance();

  TimeCounterManager(const TimeCounterManager&) = delete;
  TimeCounterManager& operator=(const TimeCounterManager&) = delete;

  // Reads the root element of a counter file: first every included file
  // ("COUNTER_FILE" with "FILE"), then every "COUNTER". An included file
  // that cannot be read adds nothing; one that would include itself, directly
  // or through others, is skipped with a log line.
  void load(const Zelvo::XMLNode& root);
  // Every counter, in list order, takes its start value.
  void initAll();
  // Releases every counter.
  void clear();

  // The first counter of exactly that name; null when none. No reference
  // is added.
  TimeCounter* findCounter(const std::wstring& name) const;
  const std::vector<TimeCounter*>& getCounters() const { return counters_; }

  // LevelCounters, by counter name.
  std::optional<float> getValue(const std::wstring& counter) const override;
  bool setValue(const std::wstring& counter, float value) override;
  bool addValue(const std::wstring& counter, float amount) override;
  std::optional<TriggerRange> findTrigger(const std::wstring& counter,
                                          const std::wstring& trigger) const override;
  bool isInTrigger(const std::wstring& counter, const std::wstring& trigger) const override;

  sigslot::signal1<const TimeCounterCall&> callEvent;

 private:
  TimeCounterManager();
  ~TimeCounterManager() override;

  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);
  void add(TimeCounter* counter);

  std::vector<TimeCounter*> counters_;
};

}  // namespace TimeManagement
