#pragma once
// The level script as the level objects reach it (TimeLevelScript): event
// calls go to the event registry, terms to the level's named terms. The game
// installs one for its lifetime:
//
//   TimeLevelScriptBinding script;   // installs itself, uninstalls when it goes

#include <string>
#include <vector>

#include <game/objects/TimeLevelScript.h>

namespace TimeManagement {

class TimeLevelScriptBinding : public TimeLevelScript {
 public:
  TimeLevelScriptBinding();
  ~TimeLevelScriptBinding() override;
  TimeLevelScriptBinding(const TimeLevelScriptBinding&) = delete;
  TimeLevelScriptBinding& operator=(const TimeLevelScriptBinding&) = delete;

  bool callEvent(const std::wstring& eventName, TimeEventParams& params,
                 Zelvo::NamedObject* sender) override;
  bool checkEvent(const std::wstring& eventName, TimeEventParams& params,
                  Zelvo::NamedObject* sender) override;
  double evaluateTerm(const std::wstring& termName, const std::vector<double>& variables) override;
};

}  // namespace TimeManagement
