#pragma once
// "WISH": hands the targets wishes or ends theirs.
//   FULL_FILL   0 (default): each target gets a wish, with its timer bubble
//               unless "ADD_BUBBLE" is 0; above 0: the wish ends fulfilled;
//               below 0: it ends not fulfilled
//   IS_WISHER   when ending: the targets are the wishers (1) or the wished
//               items (0, the default)
// The check, when handing out wishes, is whether the first target can get
// one; otherwise it holds.

#include <cstdint>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventWish : public TimeEvent {
 public:
  explicit TimeEventWish(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  std::int16_t fullFill_ = 0;
  bool isWisher_ = false;
  bool addBubble_ = true;
};

}  // namespace TimeManagement
