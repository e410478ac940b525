#pragma once
// What the HDR tests share: the HDR effect (tests/render3d/hdr/data/hdr.fx)
// in the program's effect list, where "HDR_EFFECT" finds it by name.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>

namespace pipeline_test {

inline std::string hdrEffectSource() {
  std::ifstream file(std::string(ZELVO_SOURCE_DIR) + "/tests/render3d/hdr/data/hdr.fx",
                     std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Writes the HDR effect to data\FX\hdr.fx of the working folder, builds
// it and hands it to the program's effect list under a name no earlier
// test used (the list outlives every test's device); answers the name.
inline std::wstring registerHDREffect() {
  std::filesystem::create_directories("data/FX");
  std::ofstream("data/FX/hdr.fx", std::ios::binary) << hdrEffectSource();
  static int made = 0;
  const std::wstring name = L"HDR" + std::to_wstring(++made);
  Zelvo::XMLNode node(L"EFFECT");
  node.addAttribute(new Zelvo::XMLAttribute(L"NAME", name));
  node.addAttribute(new Zelvo::XMLAttribute(L"PRE_COMPILE", L"0"));
  auto* fileNode = new Zelvo::XMLNode(L"FILE");
  fileNode->addAttribute(new Zelvo::XMLAttribute(L"FILENAME", L"data\\FX\\hdr.fx"));
  node.addChild(fileNode);
  Zelvo::EffectManager* effects = Zelvo::EffectManager::getInstance();
  auto* effect = new Zelvo::Effect(effects->getContext(), false);
  EXPECT_TRUE(effect->createFromNode(&node)) << "the HDR effect does not build";
  effects->appendEffect(effect);
  effect->release();  // the list's reference stays
  return name;
}

}  // namespace pipeline_test
