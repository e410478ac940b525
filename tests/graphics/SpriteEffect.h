#pragma once
// The batching sprite renderer's effect for the tests, built from the test
// data's "sprite.fx" by an "EFFECT" node, without a cache file.

#include <string>

#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <platform/win32/FileSystem.h>

namespace sprite_test {

inline Zelvo::XMLNode spriteEffectNode() {
  Zelvo::XMLNode node(L"EFFECT");
  node.addAttribute(new Zelvo::XMLAttribute(L"NAME", L"Sprite"));
  node.addAttribute(new Zelvo::XMLAttribute(L"PRE_COMPILE", L"0"));
  auto* file = new Zelvo::XMLNode(L"FILE");
  file->addAttribute(new Zelvo::XMLAttribute(
      L"FILENAME", platform::win32::toWindowsPath(std::string(ZELVO_TEST_DATA) + "/sprite.fx")));
  node.addChild(file);
  return node;
}

inline bool buildSpriteEffect(Zelvo::Effect& effect) {
  const Zelvo::XMLNode node = spriteEffectNode();
  return effect.createFromNode(&node);
}

}  // namespace sprite_test
