#include <game/app/MyGlobals.h>

#include <core/XMLNode.h>

namespace TimeManagement {

bool MyGlobals::load(Zelvo::XMLNode* node) {
  if (!node)
    return true;
  if (const Zelvo::XMLNode* volume = node->getChild(L"VOLUME")) {
    if (const Zelvo::XMLAttribute* sound = volume->getAttribute(L"SOUNDVOLUME"))
      soundVolume_ = sound->getFloat();
    if (const Zelvo::XMLAttribute* music = volume->getAttribute(L"MUSICVOLUME"))
      musicVolume_ = music->getFloat();
  }
  if (const Zelvo::XMLAttribute* cursor = node->getAttribute(L"MOUSE_CURSOR"))
    mouseCursor_ = cursor->getUInt();
  return true;
}

bool MyGlobals::save(Zelvo::XMLNode* node) {
  if (!node)
    return true;
  auto* volume = new Zelvo::XMLNode(L"VOLUME");
  volume->addAttribute(new Zelvo::XMLAttribute(L"SOUNDVOLUME", soundVolume_));
  volume->addAttribute(new Zelvo::XMLAttribute(L"MUSICVOLUME", musicVolume_));
  node->addChild(volume);
  node->addAttribute(new Zelvo::XMLAttribute(L"MOUSE_CURSOR", mouseCursor_));
  return true;
}

bool MyGlobals::init(Zelvo::EngineParams& /*params*/) {
  return true;
}

bool MyGlobals::postInit(Zelvo::EngineParams& /*params*/) {
  return true;
}

}  // namespace TimeManagement
