#pragma once
// What the objects file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as a level's objects file into the object manager; then
// the level lives through what a game gives it: init, a few steps, drawing
// in two passes, picks and hovers at a few points, marking, clones of every
// object and template, lookups by name, and the clear of the next load. A
// stand-in script answers every event; its events "REMOVE" and "CLEAR"
// remove the firing object or clear the level from inside the loops, and a
// term whose name has an odd length is no number. Included files and
// animation libraries are left out: the bytes under test are the input's own.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderContext.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <graphics/BaseSprite.h>

namespace fuzz {

class ObjectsFileScript : public TimeManagement::TimeLevelScript {
 public:
  bool callEvent(const std::wstring& eventName, TimeManagement::TimeEventParams& params,
                 Zelvo::NamedObject* /*sender*/) override {
    TimeManagement::TimeRenderObjectManager& objects =
        *TimeManagement::TimeRenderObjectManager::getInstance();
    TimeManagement::TimeRenderObject* source = params.getSource();
    if (eventName == L"REMOVE" && source) {
      if (TimeManagement::TimeRenderObject* parent = source->getParent()) {
        parent->removeSub(source);
      }
      objects.removeObject(source);
    } else if (eventName == L"CLEAR") {
      objects.clear();
    }
    return true;
  }
  double evaluateTerm(const std::wstring& termName, const std::vector<double>& variables) override {
    return termName.size() % 2 ? std::nan("") : variables.at(1);
  }
};

// Draws nothing; every draw answers true.
class NullSprite : public Zelvo::BaseSprite {
 public:
  bool init() override { return true; }
  bool Begin(const DWORD& /*flags*/, Zelvo::Effect* /*effect*/) override { return true; }
  bool End() override { return true; }
  void resume() override {}
  void suspend() override {}
};

inline void objectsFile(const std::uint8_t* data, std::size_t size) {
  static ObjectsFileScript script;
  TimeManagement::TimeLevelScript::setInstance(&script);
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  for (Zelvo::XMLNode& include : Zelvo::childrenNamed(root, L"OBJECT_FILE")) {
    include.name = L"SKIPPED";
  }
  for (Zelvo::XMLNode& library : Zelvo::childrenNamed(root, L"ANIMATIONEN")) {
    library.name = L"SKIPPED";
  }
  TimeManagement::TimeRenderObjectManager& objects =
      *TimeManagement::TimeRenderObjectManager::getInstance();
  objects.load(root);
  objects.initAll();
  NullSprite sprite;
  const D3DXVECTOR2 points[] = {{0, 0}, {10, 10}, {100, 50}, {-5, 700}};
  for (int step = 0; step < 3; ++step) {
    objects.update(0.25);
    for (const wchar_t* pass : {L"", L"Schatten"}) {
      objects.render(TimeManagement::TimeRenderContext{sprite, nullptr, pass});
    }
    for (const D3DXVECTOR2& point : points) {
      if (TimeManagement::TimeRenderObject* hit = objects.pick(point, step % 2 == 0)) {
        const Zelvo::Retained<TimeManagement::TimeRenderObject> held(hit);
        hit->mouseEnter();
        hit->click();
        hit->mark(nullptr);
      }
    }
  }
  for (TimeManagement::TimeRenderObject* marked : objects.collectMarked(false)) {
    objects.findObject(marked->getName());
  }
  const std::vector<TimeManagement::TimeRenderObject*> templates = objects.getTemplates();
  for (TimeManagement::TimeRenderObject* object : templates) {
    objects.addObject(object->clone());
  }
  objects.update(1.0);
  objects.clear();
  TimeManagement::TimeLevelScript::setInstance(nullptr);
}

}  // namespace fuzz
