#pragma once
// What the particle file's fuzz target does with one input; the unit tests
// run the kept inputs through the same function.
//
// The input is read as the level's particle file; its first three templates
// are renamed "P0" to "P2" so that two fixed emitters spray them (one fast,
// moving, with every range set; one bounded, whose curves never run), along
// with a name no template has. The emitters are stepped and drawn, the
// templates are cleared while particles still live, and everything is
// released. Included files and animation libraries are left out.

#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzz/NodeFileFuzz.h>
#include <fuzz/ObjectsFileFuzz.h>
#include <game/objects/TimePartikel.h>
#include <game/objects/TimePartikelEmitter.h>
#include <game/objects/TimePartikelManager.h>
#include <game/objects/TimeRenderContext.h>
#include <platform/crt/Rand.h>

namespace fuzz {

inline const wchar_t* partikelFileEmitters() {
  return L"<O>"
         L"<RENDER_OBJECT TYPE=\"PARTIKEL_EMITTER\" NAME=\"Fast\" PARTIKELS_PS=\"50\" "
         L"PARTIKEL_SPWAN_MULT=\"3\" TIMEFAKTOR_MINMAX=\"0.5 2\" MOVE_WITH_THIS=\"1\" "
         L"POSITION_MINMAX=\"-10 0 10\" COLOR_MINMAX=\"FF000000 FFFFFFFF 1\" "
         L"SPEED_MINMAX=\"10 30\" ROTATION_MINMAX=\"0 360\" SIZE_MINMAX=\"0.5 2\" "
         L"ROTATION_SPEED_MINMAX=\"-1 1\"><LOCATION NAME=\"L\" POSITION=\"100 100\"/>"
         L"<PARTIKEL> \"|P0|\" \"|P1|\" \"|P2|\" \"|Missing|\" </PARTIKEL></RENDER_OBJECT>"
         L"<RENDER_OBJECT TYPE=\"PARTIKEL_EMITTER\" NAME=\"Bounded\" PARTIKELS_PS=\"1000\" "
         L"MAX_PARTIKEL=\"40\" COLOR_MINMAX=\"80FF0000 FF00FF00\">"
         L"<PARTIKEL> \"|P0|\" </PARTIKEL></RENDER_OBJECT>"
         L"</O>";
}

inline void partikelFile(const std::uint8_t* data, std::size_t size) {
  TimeManagement::TimePartikelManager& partikels =
      *TimeManagement::TimePartikelManager::getInstance();
  platform::crt::srand(1);
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"PARTIKEL_FILE");
  skipIncludes(root, L"ANIMATIONEN");
  partikels.load(root);
  for (std::size_t i = 0; i < 3 && i < partikels.getPartikels().size(); ++i) {
    partikels.getPartikels()[i]->rename(L"P" + std::to_wstring(i));
  }
  Zelvo::XMLNode emitters;
  emitters.load(partikelFileEmitters(), 1);
  NullSprite sprite;
  const TimeManagement::TimeRenderContext context{sprite, nullptr, L"Pass"};
  for (Zelvo::XMLNode& node : Zelvo::childrenNamed(emitters, L"RENDER_OBJECT")) {
    const auto emitter = Zelvo::Retained<TimeManagement::TimePartikelEmitter>::adopt(
        new TimeManagement::TimePartikelEmitter(node));
    emitter->init();
    for (int step = 0; step < 24; ++step) {
      if (step == 12) {
        partikels.clear();
      }
      TimeManagement::TimeRenderObject::Placement placement = emitter->getLocation(false);
      placement.position.x += 3.0f;
      emitter->moveTo(placement, true, 0.0);
      emitter->update(step == 5 ? 30.0 : 0.05);
      emitter->render(context);
    }
  }
  partikels.clear();
}

}  // namespace fuzz
