#pragma once
// What the fuzz target of the effect list (".fxf") does with one input; the
// unit tests run the kept inputs through the same function.
//
// The input is read as the effect list into the program's effect manager,
// twice (the second time every name is taken and skipped). Every pool,
// bundle and effect the file names (at most 16 of each) is looked up, each
// bundle's permutations selected by the names the file gives them, every
// effect rebuilt, and the manager cleared for the next input. The seeds
// name the small effect source saveListEffect() writes in the working
// folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <graphics/EffectBundle.h>
#include <graphics/EffectManager.h>

namespace fuzz {

// "data\FX\list.fx": MODE picks the parameters.
inline bool saveListEffect() {
  std::filesystem::create_directories("data/FX");
  std::ofstream("data/FX/list.fx") << "#if MODE == 1\nfloat g_Fog;\n#endif\n"
                                      "float g_Base;\ntechnique Render { pass { } }\n";
  return std::filesystem::exists("data/FX/list.fx");
}

inline void selectPermutations(Zelvo::EffectManager& manager, const Zelvo::XMLNode& root) {
  std::size_t count = 0;
  for (const Zelvo::XMLNode& node : Zelvo::childrenNamed(root, L"EFFECT_BUNDLE")) {
    if (++count > 16) {
      return;
    }
    const Zelvo::XMLAttribute* name = node.getAttribute(L"NAME");
    Zelvo::EffectBundle* bundle = name ? manager.getEffectBundle(name->getValue()) : nullptr;
    if (!bundle) {
      continue;
    }
    for (const std::wstring& permutation : namesOf(node, L"PERMUTATION", 16)) {
      bundle->selectPermutation(permutation);
      bundle->getPermutation(permutation);
    }
  }
}

inline void effectList(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::EffectManager& manager = *Zelvo::EffectManager::getInstance();
  manager.load(&root);
  manager.load(&root);
  for (const std::wstring& name : namesOf(root, L"EFFECT_POOL", 16)) {
    manager.getEffectPool(name);
  }
  for (const std::wstring& name : namesOf(root, L"EFFECT", 16)) {
    manager.getEffect(name);
  }
  selectPermutations(manager, root);
  manager.reloadAll();
  manager.clear();
}

}  // namespace fuzz
