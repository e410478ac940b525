#pragma once
// What an objects file says about its clipmaps, read from its root before
// its objects are made. "MAKE_CLIPMAP_2_HEIGHTMAP" (an integer, non-zero
// for yes) makes the file's CLIPMAP nodes grid terrains; every file starts
// without it. "HEIGHTMAP_EFFECT", read only while the switch is on, names
// the effect bundle those grid terrains draw with; it stays from file to
// file until a file names another.

#include <string>

namespace Zelvo {

class XMLNode;

struct ClipmapFileSettings {
  bool asHeightmap = false;
  std::wstring heightmapEffect;

  void read(const XMLNode& file);
};

}  // namespace Zelvo
