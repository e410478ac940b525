/*
 * Keeps the list of particle templates and fills it from a particle file and the files it
 * includes. Loading adds to the list, so clear() has to come first when a new level replaces the
 * old one.
 */
#include "game/objects/TimePartikelManager.h"

#include <core/FindByName.h>
#include <core/NodeFileIncludes.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/AnimationLibraries.h>
#include <game/objects/TimePartikel.h>

namespace TimeManagement {

TimePartikelManager* TimePartikelManager::getInstance() {
  static TimePartikelManager instance;
  return &instance;
}

TimePartikelManager::~TimePartikelManager() {
  clear();
}

void TimePartikelManager::load(const Zelvo::XMLNode& root) {
  Zelvo::NodeFileIncludes includes(L"TimePartikelManager");
  loadNode(root, includes);
}

void TimePartikelManager::loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes) {
  loadAnimationLibraries(root);
  // Animations are loaded before this and included files before the file's own particles, because
  // a particle looks up its animation and its template while it is constructed. With a repeated
  // name the included one is therefore found first.
  includes.readEach(root, L"PARTIKEL_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  for (const Zelvo::XMLNode& element : Zelvo::childrenNamed(root, L"PARTIKEL")) {
    partikels_.push_back(new TimePartikel(element, partikels_));
  }
}

void TimePartikelManager::clear() {
  Zelvo::releaseAll(partikels_);
}

TimePartikel* TimePartikelManager::findPartikel(const std::wstring& name) const {
  return Zelvo::findByName(partikels_, name);
}

}  // namespace TimeManagement
