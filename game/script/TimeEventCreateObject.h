#pragma once
// "CREATE_OBJECT": makes "ANZ_OBJS" (1) clones of the template
// "VORLAGE_NAME" per target, or as many as the counter "ANZ_COUNTER" holds
// (its value truncated; below 0 none). With "AS_SUB_OBJ" each clone becomes
// a sub-object of its target; otherwise it joins the level's objects, placed
// at the bundle source's position ("USE_POS" 1), at the target's (2) or
// where the template is; "USE_GLOBAL" 1 takes the positions as absolute.
// Every clone is initialised last, which fires its "ON_INIT" event.

#include <cstdint>
#include <optional>
#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCreateObject : public TimeEvent {
 public:
  explicit TimeEventCreateObject(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::uint32_t count() const;
  void createFor(TimeRenderObject& target, const TimeRenderObject& vorlage,
                 const TimeRenderObject* source) const;

  std::wstring vorlage_;
  std::uint32_t count_ = 1;
  std::optional<std::wstring> countCounter_;
  std::uint32_t asSubObject_ = 0;
  int usePosition_ = 0;
  bool useGlobal_ = false;
};

}  // namespace TimeManagement
