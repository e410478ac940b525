/*
 * Hands out wishes to level objects, counts their waiting times down and reports how they end.
 * Loading fills lists_; assign appends a shared record to active_, update counts the running ones
 * down, and the end functions pass a record to endWish, which takes it out before calling the
 * event. Because events can re-enter this manager, records carry an ended flag and are held by
 * whoever still works on them.
 */
#include "game/script/TimeWishManager.h"

#include <algorithm>

#include <core/FindByName.h>
#include <core/LogModule.h>
#include <core/NodeFileIncludes.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimeFliessbandSpawnCombiParts.h>
#include <game/objects/TimePercentObject.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeEvent.h>
#include <game/script/TimeEventManager.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

namespace {

// Whether the level read so far has an object, a template or a spawn
// recipe (or a part of one) of that name.
bool isWishItemInLevel(const std::wstring& name) {
  // Sees only what the managers hold at this moment, so a wish file read before the level's
  // objects would warn about items that come later.
  const TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  if (objects.findVorlage(name) || objects.findObject(name)) {
    return true;
  }
  for (TimeFliessbandSpawn::CombiParts* recipe : TimeFliessbandSpawn::getInstance()->getRecipes()) {
    if (recipe->getName() == name) {
      return true;
    }
    for (const TimeCombiPart& part : recipe->getParts()) {
      if (part.partName == name) {
        return true;
      }
    }
  }
  return false;
}

void reportWishItemsNotInLevel(const TimeWishList& list) {
  for (const auto& wish : list.getWishes()) {
    for (const std::wstring& item : wish->items) {
      if (!isWishItemInLevel(item)) {
        Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                                 L"TimeWishManager: wish list \"" + list.getName() +
                                     L"\" wishes for \"" + item +
                                     L"\", which no object, template or spawn recipe of the "
                                     L"level makes; that wish can only run out\n");
      }
    }
  }
}

// A wisher is an object of the level, or a template that objects are made
// from later.
void reportWishersNotInLevel(const TimeWishList& list) {
  const TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  for (const std::wstring& wisher : list.getWishers()) {
    if (!objects.findObject(wisher) && !objects.findVorlage(wisher)) {
      Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                               L"TimeWishManager: wish list \"" + list.getName() +
                                   L"\" names the wisher \"" + wisher +
                                   L"\", which is no object or template of the level\n");
    }
  }
}

}  // namespace

TimeWishManager* TimeWishManager::getInstance() {
  static TimeWishManager instance;
  return &instance;
}

TimeWishManager::~TimeWishManager() {
  clear();
}

void TimeWishManager::load(const Zelvo::XMLNode& root) {
  Zelvo::NodeFileIncludes includes(L"TimeWishManager");
  loadNode(root, includes);
}

void TimeWishManager::loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes) {
  // Includes come first so that the file's own lists win: with A and B included and A defined
  // here, lists_ ends as B, A.
  includes.readEach(root, L"WISH_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  for (const Zelvo::XMLNode& element : Zelvo::childrenNamed(root, L"WISH_LIST")) {
    auto* list = new TimeWishList(element);
    reportWishItemsNotInLevel(*list);
    reportWishersNotInLevel(*list);
    // The old list goes before the new one is added; the other way round the new list would match
    // the name too.
    Zelvo::removeByName(lists_, list->getName());
    lists_.push_back(list);
  }
}

bool TimeWishManager::canAssign(const TimeRenderObject* object) const {
  if (!object) {
    return false;
  }
  return std::any_of(lists_.begin(), lists_.end(), [&](const TimeWishList* list) {
    return list->isWisher(object->getName()) && !list->getWishes().empty();
  });
}

const TimeWishList::Wish* TimeWishManager::assign(TimeRenderObject* object, bool withBubble) {
  if (!object) {
    return nullptr;
  }
  // A copy is shuffled, so lists_ keeps its load order. The first fitting list wins: in the order
  // B, C, A with only A and C naming the object, C is chosen.
  std::vector<TimeWishList*> shuffled = lists_;
  platform::crt::randomShuffle(shuffled.begin(), shuffled.end());
  const auto chosen = std::find_if(shuffled.begin(), shuffled.end(), [&](const TimeWishList* list) {
    return list->isWisher(object->getName()) && !list->getWishes().empty();
  });
  if (chosen == shuffled.end()) {
    return nullptr;
  }
  auto record = std::make_shared<ActiveWish>();
  record->wisher.reset(object);
  record->list.reset(*chosen);
  // Not null, since the search accepted only lists with wishes; attachBubble and the later
  // searches rely on that.
  record->wish = (*chosen)->pickWish();
  if (withBubble) {
    attachBubble(*record);
  }
  const double waiting =
      TimeEvent::drawBetween(record->list->getTimerMin(), record->list->getTimerMax());
  // Without a positive time the wish has no time limit. The check also keeps total above zero, by
  // which countDown divides.
  if (waiting > 0.0) {
    record->remaining = waiting;
    record->total = waiting;
    record->timerRunning = true;
  }
  active_.push_back(record);
  return record->wish;
}

void TimeWishManager::attachBubble(ActiveWish& record) const {
  TimeRenderObject* shape =
      TimeRenderObjectManager::getInstance()->findVorlage(record.wish->bubbleName);
  // One test covers a missing template and one of another type, as the cast of null gives null;
  // the wish then has no bubble.
  if (!dynamic_cast<TimePercentObject*>(shape)) {
    return;
  }
  // adopt takes over the clone's reference instead of adding one. The cast relies on the clone
  // having its template's type.
  record.bubble =
      Zelvo::Retained<TimePercentObject>::adopt(static_cast<TimePercentObject*>(shape->clone()));
  record.wisher->addSub(record.bubble.get(), false);
}

TimeRenderObject* TimeWishManager::findWisher(const TimeRenderObject* item, bool detachBubble) {
  if (!item) {
    return nullptr;
  }
  for (const std::shared_ptr<ActiveWish>& record : active_) {
    if (!record->wish->wants(item->getName())) {
      continue;
    }
    if (detachBubble && record->bubble) {
      // Moved out first: the record forgets the bubble, so countDown no longer sets it, while the
      // local holder keeps it alive through removeSub.
      const Zelvo::Retained<TimePercentObject> bubble = std::move(record->bubble);
      record->wisher->removeSub(bubble.get());
    }
    return record->wisher.get();
  }
  return nullptr;
}

bool TimeWishManager::endWishOfWisher(TimeRenderObject* wisher, bool fulfilled) {
  const auto found = std::find_if(active_.begin(), active_.end(),
                                  [&](const auto& record) { return record->wisher == wisher; });
  if (found == active_.end()) {
    return false;
  }
  endWish(found, fulfilled, nullptr);
  return true;
}

bool TimeWishManager::endWishForItem(TimeRenderObject* item, bool fulfilled) {
  if (!item) {
    return false;
  }
  const auto found = std::find_if(active_.begin(), active_.end(), [&](const auto& record) {
    return record->wish->wants(item->getName());
  });
  if (found == active_.end()) {
    return false;
  }
  endWish(found, fulfilled, item);
  return true;
}

void TimeWishManager::endWish(ActiveList::iterator found, bool fulfilled, TimeRenderObject* item) {
  // The copy keeps the record alive after the erase, which makes found unusable. Erasing before
  // the event lets the handler see the wish as gone and assign a new one; ended tells a running
  // update to pass the record over.
  const std::shared_ptr<ActiveWish> record = *found;
  active_.erase(found);
  record->ended = true;
  TimeEventParams params;
  params.addObject(record->wisher.get(), L"PARAM_0");
  if (item) {
    params.addObject(item, L"PARAM_1");
  }
  params.addString(L"END_WISH", L"ACTION");
  const TimeWishList& list = *record->list;
  TimeEventManager::callEvent(fulfilled ? list.getOnFulfilled() : list.getOnNotFulfilled(), params);
  // Released only after the call, which uses the wisher and the list's event name. A clear during
  // the event cannot reach this record, as it has left active_.
  record->wisher.reset();
  record->bubble.reset();
  record->list.reset();
}

void TimeWishManager::update(double stepSeconds) {
  // A timer's event may end wishes or load another level: the records of
  // this round stay alive, and those ended meanwhile are passed over.
  const ActiveList round = active_;
  // A wish assigned by an event of this round is in active_ but not in round, so it starts
  // counting with the next step.
  for (const std::shared_ptr<ActiveWish>& record : round) {
    if (!record->ended && record->timerRunning) {
      countDown(*record, stepSeconds);
    }
  }
}

void TimeWishManager::countDown(ActiveWish& record, double stepSeconds) const {
  // Clamped so that the bubble gets no negative share: 20 of 40 seconds left and a step of 10 give
  // 0.25; 0.5 left and a step of 1 give 0.
  record.remaining = std::max(record.remaining - stepSeconds, 0.0);
  if (record.bubble) {
    record.bubble->setPercent(static_cast<float>(record.remaining / record.total));
  }
  if (record.remaining > 0.0) {
    return;
  }
  // Stopped before the event, so a wish that stays active reports its timeout once.
  record.timerRunning = false;
  TimeEventParams params;
  params.addObject(record.wisher.get(), L"PARAM_0");
  params.addObject(record.bubble.get(), L"PARAM_1");
  params.addString(L"END_WISHTIMER", L"ACTION");
  // Held for the call: the event may end this wish, which lets go of the list
  // and so of the event's name.
  const Zelvo::Retained<TimeWishList> list = record.list;
  TimeEventManager::callEvent(list->getOnTimerEnd(), params);
}

void TimeWishManager::clear() {
  ActiveList ended;
  // active_ is emptied first, so nothing called during the releases meets half-reset records. The
  // wish pointers stay set but may point into freed lists, so check ended before using one.
  ended.swap(active_);
  for (const std::shared_ptr<ActiveWish>& record : ended) {
    record->ended = true;
    record->wisher.reset();
    record->bubble.reset();
    record->list.reset();
  }
  Zelvo::releaseAll(lists_);
}

TimeWishList* TimeWishManager::findList(const std::wstring& name) const {
  return Zelvo::findByName(lists_, name);
}

}  // namespace TimeManagement
