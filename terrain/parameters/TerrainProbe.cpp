#include "terrain/parameters/TerrainProbe.h"

namespace Zelvo {

namespace {

TerrainProbe* installedProbe = nullptr;

}  // namespace

void TerrainProbe::install(TerrainProbe* probe) {
  installedProbe = probe;
}

TerrainProbe* TerrainProbe::installed() {
  return installedProbe;
}

}  // namespace Zelvo
