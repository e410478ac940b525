#pragma once
// The level's wishes: the wish lists of its "wish.wsh" (or the shared
// "base_wish.wsh") and the wishes level objects hold now. The level script
// hands out and ends wishes ("WISH" events) and asks who wants an item
// ("CARRY"); the game counts the waiting times down every level step.
//
// A wish file:
//   <WISHES>
//     <WISH_FILE FILE="Data\Level\base_wish.wsh"/>     read first, the same way
//     <WISH_LIST NAME="Kunden" ...> ... </WISH_LIST>    see TimeWishList.h
//   </WISHES>
// A later list replaces an earlier one of the same name and goes to the end.
// Wished items that no object, template or spawn recipe of the level has
// are named in the log: such a wish can only run out.
//
// The end of a wish is reported by the list's event names, with a bundle
// without source: "PARAM_0" the wisher, "ACTION" "END_WISH" (and
// "PARAM_1" the item when an item ended it); a timer that runs out reports
// "ACTION" "END_WISHTIMER" with "PARAM_1" the bubble (null without one) and
// leaves the wish active until it is ended.
//
// An active wish holds its wisher, its bubble and its list: a list replaced
// while wishes from it run stays whole until they end. Events the wishes
// call may end wishes or load another level; every step copes with that.

#include <memory>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <game/objects/TimePercentObject.h>
#include <game/objects/TimeRenderObject.h>
#include <game/script/TimeWishList.h>

namespace Zelvo {
class NodeFileIncludes;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeWishManager {
 public:
  struct ActiveWish {
    Zelvo::Retained<TimeRenderObject> wisher;
    Zelvo::Retained<TimeWishList> list;
    const TimeWishList::Wish* wish = nullptr;   // owned by the list
    Zelvo::Retained<TimePercentObject> bubble;  // a sub-object of the wisher, or null
    bool timerRunning = false;
    double remaining = 0.0;  // seconds
    double total = 0.0;      // seconds
    bool ended = false;
  };

  // Made on the first call, destroyed at program exit.
  static TimeWishManager* getInstance();

  TimeWishManager(const TimeWishManager&) = delete;
  TimeWishManager& operator=(const TimeWishManager&) = delete;

  // Reads the top element of a wish file (whatever its name): first every
  // included file ("WISH_FILE" with "FILE"), then every "WISH_LIST".
  void load(const Zelvo::XMLNode& root);

  // Some list names the object among its wishers and has a wish.
  bool canAssign(const TimeRenderObject* object) const;
  // Gives the object a wish from one of its lists (chosen at random, as is
  // the wish), with the wish's timer bubble when asked; null when no list
  // has a wish for it.
  const TimeWishList::Wish* assign(TimeRenderObject* object, bool withBubble);
  // The wisher of the first active wish that wants the item, or null; with
  // detachBubble that wish's bubble is taken off the wisher. The wish stays.
  TimeRenderObject* findWisher(const TimeRenderObject* item, bool detachBubble);
  // Ends the first active wish of this very wisher, or the first that wants
  // the item; false when there is none.
  bool endWishOfWisher(TimeRenderObject* wisher, bool fulfilled);
  bool endWishForItem(TimeRenderObject* item, bool fulfilled);

  // Counts every running timer down by one level step.
  void update(double stepSeconds);
  // Drops every list and active wish (bubbles stay on their wishers).
  void clear();

  // The first list of exactly that name; null when none.
  TimeWishList* findList(const std::wstring& name) const;
  const std::vector<TimeWishList*>& getLists() const { return lists_; }
  const std::vector<std::shared_ptr<ActiveWish>>& getActiveWishes() const { return active_; }

 private:
  using ActiveList = std::vector<std::shared_ptr<ActiveWish>>;

  TimeWishManager() = default;
  ~TimeWishManager();

  void loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes);
  void attachBubble(ActiveWish& record) const;
  void countDown(ActiveWish& record, double stepSeconds) const;
  // Takes the record out, reports the end, then lets go of its objects.
  void endWish(ActiveList::iterator found, bool fulfilled, TimeRenderObject* item);

  std::vector<TimeWishList*> lists_;  // one reference each, load order
  ActiveList active_;                 // order of assignment
};

}  // namespace TimeManagement
