/*
 * Takes the clipmap switch from a file's root through a local that starts at 0, so no earlier
 * switch lingers.
 */
#include "terrain/clipmap/ClipmapFileSettings.h"

#include <core/XMLNodeReading.h>

namespace Zelvo {

void ClipmapFileSettings::read(const XMLNode& file) {
  int asHeightmapValue = 0;
  readAttribute(file, L"MAKE_CLIPMAP_2_HEIGHTMAP", asHeightmapValue);
  asHeightmap = asHeightmapValue != 0;
  if (asHeightmap) {
    readAttribute(file, L"HEIGHTMAP_EFFECT", heightmapEffect);
  }
}

}  // namespace Zelvo
