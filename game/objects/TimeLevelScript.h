#pragma once
// What the level objects need of the level script: calling a level event by
// name and evaluating a named term. The script sits above the objects, so it
// implements this interface and installs it; with none installed every event
// call answers false and every term evaluates to 0.

#include <string>
#include <vector>

namespace Zelvo {
class NamedObject;
}  // namespace Zelvo

namespace TimeManagement {

class TimeEventParams;

class TimeLevelScript {
 public:
  virtual ~TimeLevelScript() = default;

  // The process-wide script; null when none is installed. The caller keeps
  // ownership and uninstalls it (null) before it goes.
  static void setInstance(TimeLevelScript* script);
  static TimeLevelScript* getInstance();

  // Runs the level event of that name with the bundle, on behalf of the
  // sender (an object or an event, may be null); false when there is no such
  // event or its condition does not hold.
  virtual bool callEvent(const std::wstring& eventName, TimeEventParams& params,
                         Zelvo::NamedObject* sender) = 0;
  // Whether the level event of that name would run with the bundle (its
  // condition only; nothing is done); false when there is no such event. A
  // script that cannot tell answers false.
  virtual bool checkEvent(const std::wstring& eventName, TimeEventParams& params,
                          Zelvo::NamedObject* sender);
  // The value of the term of that name with the variables VAR0, VAR1, ...;
  // 0 for a name no term has.
  virtual double evaluateTerm(const std::wstring& termName,
                              const std::vector<double>& variables) = 0;

  // Through the installed script, or false / 0 without one.
  static bool call(const std::wstring& eventName, TimeEventParams& params,
                   Zelvo::NamedObject* sender);
  static bool check(const std::wstring& eventName, TimeEventParams& params,
                    Zelvo::NamedObject* sender);
  static double evaluate(const std::wstring& termName, const std::vector<double>& variables);
};

}  // namespace TimeManagement
