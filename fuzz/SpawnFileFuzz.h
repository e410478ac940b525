#pragma once
// What the spawn file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// A small fixed level (item templates, a parcel that takes them, a running
// and a queue belt) is loaded first; the input is then read as the level's
// spawn file, and the recipes are used as a level uses them: draws for both
// belts and for a name that is no belt, matching parts for the parcel, parts
// booked in and out by name, tutorial events, a few level steps, and the
// clear of the next load. Included spawn files are left out: the bytes under
// test are the input's own.

#include <cstddef>
#include <cstdint>
#include <string>

#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportCombiObjekt.h>
#include <platform/crt/Rand.h>

namespace fuzz {

inline const wchar_t* spawnFileLevel() {
  return L"<OBJECTS><VORLAGEN>"
         L"<RENDER_OBJECT TYPE=\"FLIESSBAND_PART\" NAME=\"P\"><LOCATION NAME=\"L\" SIZE=\"50 10\"/>"
         L"<WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0\"/><WAYPOINT POS_REL=\"1\"/></WAYPOINTS>"
         L"</RENDER_OBJECT>"
         L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"A\"/>"
         L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"B\" WIDTH=\"0.3\"/>"
         L"<RENDER_OBJECT NAME=\"C\"/>"
         L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"K\"><ACCEPTS MAX_ANZ=\"2\">"
         L"<ACCEPT NAME_ACCEPT=\"A\" NAME_CREATE=\"B\" NAME_TO_REMOVE=\"A\" NAME_TO_NOTE=\"B\"/>"
         L"<ACCEPT NAME_ACCEPT=\"B\"/></ACCEPTS></RENDER_OBJECT>"
         L"</VORLAGEN><OBJEKTE>"
         L"<RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"F\"><FLIESSBANDPART NAME=\"a\" "
         L"NAME_TO_TAKE=\"P\" START=\"1\"/><FLIESSBANDPART NAME=\"b\" NAME_TO_TAKE=\"P\"/>"
         L"</RENDER_OBJECT>"
         L"<RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Q\" REALFLIESSBAND=\"0\"><FLIESSBANDPART "
         L"NAME=\"a\" NAME_TO_TAKE=\"P\" START=\"1\"/></RENDER_OBJECT>"
         L"</OBJEKTE></OBJECTS>";
}

inline void spawnFile(const std::uint8_t* data, std::size_t size) {
  TimeManagement::TimeRenderObjectManager& objects =
      *TimeManagement::TimeRenderObjectManager::getInstance();
  TimeManagement::TimeFliessbandSpawn& spawn = *TimeManagement::TimeFliessbandSpawn::getInstance();
  Zelvo::XMLNode level;
  level.load(spawnFileLevel(), 1);
  objects.load(level);
  objects.initAll();
  platform::crt::srand(1);
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  for (Zelvo::XMLNode& include : Zelvo::childrenNamed(root, L"SPAWN_FILE")) {
    include.name = L"SKIPPED";
  }
  spawn.load(root);
  spawn.getTutorialEvents();
  const auto parcel = Zelvo::Retained<TimeManagement::TimeTransportCombiObjekt>::adopt(
      dynamic_cast<TimeManagement::TimeTransportCombiObjekt*>(objects.findVorlage(L"K")->clone()));
  for (int round = 0; round < 8; ++round) {
    for (const wchar_t* belt : {L"F", L"Q", L"K", L""}) {
      spawn.spawnForBelt(belt);
    }
    if (spawn.canCreateMatching(parcel.get())) {
      if (TimeManagement::TimeTransportObject* part = spawn.createMatching(parcel.get())) {
        parcel->combine(part);
      }
    }
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
      spawn.registerByName(name);
      spawn.unregisterByName(name);
      spawn.removeSpawned(name);
    }
    objects.update(0.2);
  }
  spawn.clear();
  objects.clear();
}

}  // namespace fuzz
