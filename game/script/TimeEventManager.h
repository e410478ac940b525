#pragma once
// The loaded level's events and the names of those to run once after the
// load. The registry reads the level's events file, builds each event of
// the kind its "TYPE" names, and runs events by name for the game, the level
// objects, the counters and the events themselves.
//
// An events file:
//   <EVENTS>
//     <EVENT_FILE FILE="Data\Level\shared.ev"/>    read first, into the same registry
//     <EVENT NAME="CAN_DO_MOUSEDOWN" TYPE="STATIC" RETURN="1"/>
//     <EVENT NAME="Score" TYPE="SET_COUNTER" MODE="1" VALUE="10"> "|SCORE|" </EVENT>
//     <ON_INIT_EVENTS> "|Score|" </ON_INIT_EVENTS>
//   </EVENTS>
// A later event replaces every earlier one of the same name and goes to the
// end of the list; an event of the including file therefore wins over one of
// an included file. Included files that include themselves, directly or
// through others, are skipped with a log line.
//
// Every run holds a reference on the event and on its sender, so an event
// may clear the level that holds it (by loading another level).

#include <string>
#include <vector>

namespace Zelvo {
class NamedObject;
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeEvent;
class TimeEventParams;

class TimeEventManager {
 public:
  // Made on the first call, destroyed at program exit.
  static TimeEventManager* getInstance();

  TimeEventManager(const TimeEventManager&) = delete;
  TimeEventManager& operator=(const TimeEventManager&) = delete;

  // Reads the root of an events file: included files, then its "EVENT"s,
  // then the first "ON_INIT_EVENTS". Adds to what is loaded.
  void load(const Zelvo::XMLNode& root);
  // A new event (one reference, the caller's) of the kind the node's "TYPE"
  // names; the base event for a missing or unknown word.
  static TimeEvent* createEvent(const Zelvo::XMLNode& node);

  // The named event's check and, when it holds, its execute; false when no
  // event has the name or the check fails.
  static bool callEvent(const std::wstring& name, const TimeEventParams& params,
                        Zelvo::NamedObject* sender = nullptr);
  // The named event's check only; false when no event has the name.
  static bool checkEvent(const std::wstring& name, const TimeEventParams& params,
                         Zelvo::NamedObject* sender = nullptr);

  // Runs each init event once, in file order, with one bundle whose "ACTION"
  // is "INIT"; missing names are skipped.
  void runInitEvents();
  // Advances every event by one level step.
  void update(const double& stepSeconds);
  // Releases every event and forgets the init names.
  void clear();

  // The first event of exactly that name; null when none. No reference is
  // added.
  TimeEvent* findEvent(const std::wstring& name) const;
  const std::vector<TimeEvent*>& getEvents() const { return events_; }
  const std::vector<std::wstring>& getInitEvents() const { return initEvents_; }
  // How often the registry was cleared. Loops that run events stop when it
  // changes under them: the events they walk belong to a level that is gone.
  unsigned int getClearCount() const { return clearCount_; }

 private:
  TimeEventManager() = default;
  ~TimeEventManager();

  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);

  std::vector<TimeEvent*> events_;  // one reference each
  std::vector<std::wstring> initEvents_;
  unsigned int clearCount_ = 0;
};

}  // namespace TimeManagement
