/*
 * Reads one wish list from its node at construction and afterwards answers questions about it. The
 * constructor collects the wishers and one heap-allocated Wish per choice, then the event names
 * and the timer range. isWisher and wants are plain searches, so duplicate names change nothing
 * there, and pickWish hands out a pointer to one of the list's own wishes.
 */
#include "game/script/TimeWishList.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/script/TimeEvent.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

namespace {

std::vector<std::wstring> freeTextsOf(const Zelvo::XMLNode& node) {
  std::vector<std::wstring> texts;
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    texts.push_back(node.getProperty(i)->getValue());
  }
  return texts;
}

}  // namespace

bool TimeWishList::Wish::wants(const std::wstring& name) const {
  return std::find(items.begin(), items.end(), name) != items.end();
}

TimeWishList::TimeWishList(const Zelvo::XMLNode& node) : Zelvo::NamedObject(&node) {
  if (const Zelvo::XMLNode* wishers = node.getChild(L"WISHERS")) {
    wishers_ = freeTextsOf(*wishers);
  }
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"WISH")) {
    auto wish = std::make_unique<Wish>();
    wish->items = freeTextsOf(child);
    Zelvo::readAttribute(child, L"BUBBLE_WISH", wish->bubbleName);
    wishes_.push_back(std::move(wish));
  }
  // The doubled L is the spelling the wish files use; a corrected name here would leave the event
  // names unread.
  Zelvo::readAttribute(node, L"ON_FULLFILLED", onFulfilled_);
  Zelvo::readAttribute(node, L"ON_NOT_FULLFILLED", onNotFulfilled_);
  TimeEvent::readRange(node, L"TIMER", timerMin_, timerMax_);
  Zelvo::readAttribute(node, L"ON_TIMER_END", onTimerEnd_);
}

TimeWishList::~TimeWishList() = default;

bool TimeWishList::isWisher(const std::wstring& name) const {
  return std::find(wishers_.begin(), wishers_.end(), name) != wishers_.end();
}

const TimeWishList::Wish* TimeWishList::pickWish() const {
  // Pointers are shuffled, not the wishes, so the list keeps its file order. The result is valid
  // only as long as the list lives.
  std::vector<const Wish*> shuffled;
  for (const auto& wish : wishes_) {
    shuffled.push_back(wish.get());
  }
  if (shuffled.empty()) {
    return nullptr;
  }
  platform::crt::randomShuffle(shuffled.begin(), shuffled.end());
  return shuffled.front();
}

}  // namespace TimeManagement
