#pragma once
// What the wish file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// A small fixed level is loaded first: customers "A" and "B", a passer-by
// "C", a bubble template "Bubble" (a percentage bar), a plain template
// "Sign" and an item "Parcel"; its event "End" (ends the wish of the wisher
// it is given, so a timer's event may end wishes while they are counted
// down) may be named by the input's lists. The input is then read as
// the level's wish file and the wishes are used as a level uses them:
// handed out with and without bubbles, counted down, looked up by item,
// ended by wisher and by item, and cleared. Included files are left out.

#include <cstddef>
#include <cstdint>

#include <fuzz/NodeFileFuzz.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeEventManager.h>
#include <game/script/TimeWishManager.h>
#include <platform/crt/Rand.h>

namespace fuzz {

inline const wchar_t* wishFileLevel() {
  return L"<OBJECTS><VORLAGEN>"
         L"<RENDER_OBJECT TYPE=\"PERCENT\" NAME=\"Bubble\"/><RENDER_OBJECT NAME=\"Sign\"/>"
         L"</VORLAGEN><OBJEKTE>"
         L"<RENDER_OBJECT NAME=\"A\"/><RENDER_OBJECT NAME=\"B\"/><RENDER_OBJECT NAME=\"C\"/>"
         L"<RENDER_OBJECT NAME=\"Parcel\"/>"
         L"</OBJEKTE></OBJECTS>";
}

inline const wchar_t* wishFileEvents() {
  return L"<EVENTS>"
         L"<EVENT NAME=\"End\" TYPE=\"WISH\" FULL_FILL=\"1\" IS_WISHER=\"1\" OBJECT_MODE=\"2\" "
         L"PARAMS_TO_USE=\"1\"/>"
         L"</EVENTS>";
}

inline void wishFile(const std::uint8_t* data, std::size_t size) {
  TimeManagement::TimeRenderObjectManager& objects =
      *TimeManagement::TimeRenderObjectManager::getInstance();
  TimeManagement::TimeEventManager& events = *TimeManagement::TimeEventManager::getInstance();
  TimeManagement::TimeWishManager& wishes = *TimeManagement::TimeWishManager::getInstance();
  Zelvo::XMLNode level;
  level.load(wishFileLevel(), 1);
  objects.load(level);
  Zelvo::XMLNode script;
  script.load(wishFileEvents(), 1);
  events.load(script);
  platform::crt::srand(1);
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"WISH_FILE");
  wishes.load(root);
  for (int round = 0; round < 4; ++round) {
    for (const wchar_t* name : {L"A", L"B", L"C", L"Parcel"}) {
      if (TimeManagement::TimeRenderObject* object = objects.findObject(name)) {
        wishes.canAssign(object);
        wishes.assign(object, round % 2 == 0);
      }
    }
    wishes.update(round == 2 ? 1e9 : 0.7);
    if (TimeManagement::TimeRenderObject* item = objects.findObject(L"Parcel")) {
      wishes.findWisher(item, round == 1);
      wishes.endWishForItem(item, round % 2 == 1);
    }
    if (TimeManagement::TimeRenderObject* customer = objects.findObject(L"A")) {
      wishes.endWishOfWisher(customer, false);
    }
  }
  wishes.clear();
  events.clear();
  objects.clear();
}

}  // namespace fuzz
