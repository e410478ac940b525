#pragma once
// What effects and effect bundles are built with: the device the effects
// are made on and whose loss and reset they follow, the effect manager
// whose pools and bundles they name and whose list takes the permutations,
// and the file layer their sources, includes and cache files are read
// through. The effect manager hands it to everything it makes.

namespace Zelvo {

class D3DInterface;
class EffectManager;
class GOBManager;

struct EffectContext {
  D3DInterface& device;
  EffectManager& effects;
  GOBManager& files;
};

}  // namespace Zelvo
