#pragma once
// What the fuzz targets of the 3D world's objects files and side files do
// with one input; the unit tests run the kept inputs through the same
// functions. Each reads the input into the world (WorldFuzz.h), asks every
// object it made, and clears the world.
//
// - terrainFile: an objects file of terrains ("CLIPMAP" stays one, any
//   other TYPE becomes "HEIGHTMAP");
// - treeFile, streetFile: objects files of tree objects ("TREE") or
//   streets ("STREET") read after the ground, which they may stand on;
// - placementFile: an objects file (its objects of any kind) read after the
//   ground, whose placements may copy the ground's objects, stand on its
//   terrain and trees and follow the spline "weg";
// - sideFile: the input as the side file of the grid terrain "Feld" and of
//   the clipmap "Kueste", which are then read.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <fuzz/WorldFuzz.h>

namespace fuzz {

inline void terrainFile(World& world, const std::uint8_t* data, std::size_t size) {
  worldObjectsFile(world, data, size, false, [](const std::wstring& type) {
    return type == L"CLIPMAP" ? type : std::wstring(L"HEIGHTMAP");
  });
}

inline void treeFile(World& world, const std::uint8_t* data, std::size_t size) {
  worldObjectsFile(world, data, size, true, [](const std::wstring&) { return L"TREE"; });
}

inline void streetFile(World& world, const std::uint8_t* data, std::size_t size) {
  worldObjectsFile(world, data, size, true, [](const std::wstring&) { return L"STREET"; });
}

inline void placementFile(World& world, const std::uint8_t* data, std::size_t size) {
  worldObjectsFile(world, data, size, true, [](const std::wstring& type) { return type; });
}

inline void sideFile(World& world, const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"Feld.data", "Kueste.data"}) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Zelvo::XMLNode root;
  root.load(
      LR"(<OBJEKTE>
      <OBJEKT NAME="Feld" TYPE="HEIGHTMAP"><BASE_DATA><SCALE X="32" Y="4" Z="32"/></BASE_DATA>
        <HEIGHTMAP_DATA SIZE="9"><PERLIN_NOISE ENABLE="1" SCALE="2"/><TEX_PARAMETER>
          <PARAMETER LAYER_ID="1" TYPE="HEIGHT" MIN="0" MAX="2" HEIGHTMAP="Feld"/>
        </TEX_PARAMETER></HEIGHTMAP_DATA></OBJEKT>
      <OBJEKT NAME="Kueste" TYPE="CLIPMAP"><BASE_DATA><SCALE X="256" Y="20" Z="256"/></BASE_DATA>
        <CLIPMAP_DATA SIZE_TEX="64" SIZE_CENTER="15" ANZ_LAYERS="2"/></OBJEKT>
    </OBJEKTE>)",
      1);
  loadWorldFile(world, root);
  world.objects.clear();
}

}  // namespace fuzz
