#pragma once
// What the fuzz target of the 3D world's console lines does with one
// input; the unit tests run the kept inputs through the same function.
//
// The input's lines (at most 32; decoded as a file would be) are typed
// into the console of the world (WorldFuzz.h) after its ground is read:
// each line naming an "OBJ_", "SG_" or "SPL_" command is completed and then
// executed, as the console does. Series and arrays of more than 50 copies
// are left out (their cut is tested on its own). Then every object left is
// asked what the world asks, and the world is cleared.

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <core/ConsoleSignals.h>
#include <core/File.h>
#include <core/TypedConsoleCommand.h>
#include <fuzz/WorldFuzz.h>

namespace fuzz {

inline bool isWorldCommand(const Zelvo::TypedConsoleCommand& line) {
  const std::wstring& name = line.getLowerName();
  for (const wchar_t* lead : {L"obj_", L"sg_", L"spl_"}) {
    if (name.rfind(lead, 0) == 0) {
      const bool series = line.is(L"OBJ_EditCloneNTimes") || line.is(L"OBJ_EditCloneArray");
      return !series || line.getArgInt(1) <= 50;
    }
  }
  return false;
}

inline void worldCommands(World& world, const std::uint8_t* data, std::size_t size) {
  loadGround(world);
  std::wistringstream lines(Zelvo::decodeFileText(std::span<const std::uint8_t>(data, size)));
  std::wstring text;
  for (int count = 0; count < 32 && std::getline(lines, text); ++count) {
    Zelvo::TypedConsoleCommand line(text);
    if (!isWorldCommand(line)) {
      continue;
    }
    std::vector<std::wstring> candidates;
    Zelvo::getConsoleSignals().complete(line, candidates);
    line.setAnswer(L"Befehl nicht gefunden!");
    Zelvo::getConsoleSignals().execute(line);
  }
  std::vector<Zelvo::SceneObjekt*> left;
  world.objects.findObjects(L"", left);
  for (Zelvo::SceneObjekt* object : left) {
    exerciseWorldObject(world, *object);
  }
  world.objects.clear();
}

}  // namespace fuzz
