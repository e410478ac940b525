#pragma once
// One wish list of the level's wish file: which level objects may wish
// ("WISHERS"), what they may wish for (one "WISH" per choice, each naming
// the items that fulfil it and the percentage-bar template shown as its
// timer bubble), how long a wisher waits ("TIMER": seconds, "min" or
// "min max"; none or 0: no timer) and which level events report the end
// of a wish.
//
//   <WISH_LIST NAME="Kunden" TIMER="30 45" ON_FULLFILLED="Paid"
//              ON_NOT_FULLFILLED="Left" ON_TIMER_END="TooLate">
//     <WISHERS> "|Customer1|" "|Customer2|" </WISHERS>
//     <WISH BUBBLE_WISH="Bubble"> "|Parcel|" </WISH>
//   </WISH_LIST>

#include <memory>
#include <string>
#include <vector>

#include <core/NamedObject.h>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimeWishList : public Zelvo::NamedObject {
 public:
  struct Wish {
    // Whether `name` is one of the items that fulfil the wish.
    bool wants(const std::wstring& name) const;

    std::vector<std::wstring> items;
    std::wstring bubbleName;
  };

  explicit TimeWishList(const Zelvo::XMLNode& node);
  ~TimeWishList() override;

  // `name` is among the wishers (exact comparison).
  bool isWisher(const std::wstring& name) const;
  // A wish drawn at random (a shuffled copy of the wishes, its first), or
  // null for a list without wishes.
  const Wish* pickWish() const;

  const std::vector<std::wstring>& getWishers() const { return wishers_; }
  const std::vector<std::unique_ptr<Wish>>& getWishes() const { return wishes_; }
  const std::wstring& getOnFulfilled() const { return onFulfilled_; }
  const std::wstring& getOnNotFulfilled() const { return onNotFulfilled_; }
  const std::wstring& getOnTimerEnd() const { return onTimerEnd_; }
  double getTimerMin() const { return timerMin_; }
  double getTimerMax() const { return timerMax_; }

 private:
  std::vector<std::wstring> wishers_;
  std::vector<std::unique_ptr<Wish>> wishes_;  // their addresses stay put
  std::wstring onFulfilled_;
  std::wstring onNotFulfilled_;
  double timerMin_ = -1.0;
  double timerMax_ = -1.0;
  std::wstring onTimerEnd_;
};

}  // namespace TimeManagement
