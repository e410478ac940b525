/*
 * Builds HUD elements from XML by a table of type names and keeps them in one list that owns a
 * reference to each. The calls belong in the order load(), bindAll(), update(), since an element
 * has no window to show anything in before it is bound. load() adds to what is already there, so
 * clear() has to run before another level's elements are read.
 */
#include "game/script/TimeGUIManager.h"

#include <core/FindByName.h>
#include <core/NodeFileIncludes.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <game/script/TimeGUI.h>
#include <game/script/TimeGUIAnimationUseCounter.h>
#include <game/script/TimeGUILabelUseCounterTimer.h>
#include <game/script/TimeGUIProgressUseCounter.h>
#include <game/script/TimeGUITextureUseCounter.h>

namespace TimeManagement {

namespace {

template <class Kind>
TimeGUI* make(const Zelvo::XMLNode& node) {
  return new Kind(node);
}

struct KindEntry {
  const wchar_t* type;
  TimeGUI* (*make)(const Zelvo::XMLNode& node);
};

// A new kind needs a line here; a type not in the table silently becomes a plain TimeGUI in
// create().
constexpr KindEntry kKinds[] = {
    {L"COUNTER", &make<TimeGUILabelUseCounter>},
    {L"COUNTER_TIMER", &make<TimeGUILabelUseCounterTimer>},
    {L"PROGRESS_COUNTER", &make<TimeGUIProgressUseCounter>},
    {L"ANIMATION_COUNTER", &make<TimeGUIAnimationUseCounter>},
    {L"SET_TEXTURE_COUNTER", &make<TimeGUITextureUseCounter>},
};

}  // namespace

TimeGUIManager* TimeGUIManager::getInstance() {
  static TimeGUIManager instance;
  return &instance;
}

TimeGUIManager::~TimeGUIManager() {
  clear();
}

TimeGUI* TimeGUIManager::create(const Zelvo::XMLNode& node) {
  std::wstring type;
  readAttribute(node, L"TYPE", type);
  for (const KindEntry& kind : kKinds) {
    if (type == kind.type) {
      return kind.make(node);
    }
  }
  return new TimeGUI(node);
}

void TimeGUIManager::load(const Zelvo::XMLNode& root) {
  // One includes object is handed down through all nested files of this load.
  Zelvo::NodeFileIncludes includes(L"TimeGUIManager");
  loadNode(root, includes);
}

void TimeGUIManager::loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes) {
  // Included files come first so that this file's own elements, added below, replace included ones
  // of the same name.
  includes.readEach(root, L"TIME_GUI_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  for (const Zelvo::XMLNode& node : childrenNamed(root, L"GUI")) {
    TimeGUI* element = create(node);
    // Has to run before the push, or it would find the new element by its own name.
    Zelvo::removeByName(elements_, element->getName());
    // The list takes over the reference that create() returned, and clear() gives it back.
    elements_.push_back(element);
  }
}

// Both walk a held copy of the list: what a window does when it changes
// may reach the level loader and empty the registry.
void TimeGUIManager::bindAll() {
  for (TimeGUI* element : Zelvo::RetainedSnapshot<TimeGUI>(elements_)) {
    element->bindWindow();
  }
}

void TimeGUIManager::update(double dt) {
  for (TimeGUI* element : Zelvo::RetainedSnapshot<TimeGUI>(elements_)) {
    element->update(dt);
  }
}

void TimeGUIManager::clear() {
  Zelvo::releaseAll(elements_);
}

TimeGUI* TimeGUIManager::findGUI(const std::wstring& name) const {
  return Zelvo::findByName(elements_, name);
}

}  // namespace TimeManagement
