/*
 * Supplies actions that run once the base link's trigger and conditions have passed. Each load
 * lets the base read the common keys first and then adds its own, and each execute returns the
 * link's own break flag. Undo goes through the menu manager's history, clicks and blends go to
 * windows looked up by name at run time, and a combination runs the links it owns before the base
 * actions.
 */
#include "gui/GUIMenuLinkKinds.h"

#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuNodes.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>
#include <input/MouseState.h>

namespace Zelvo {

void GUIMenuLinkNUndo::load(const XMLNode* node) {
  GUIMenuLinkN::load(node);
  if (const XMLAttribute* steps = node ? node->getAttribute(L"UNDOS") : nullptr) {
    steps_ = steps->getInt();
  }
}

bool GUIMenuLinkNUndo::execute() {
  // The negative blend time makes the manager use the menu's own speed. The events are called
  // afterwards even if the history was empty and nothing changed.
  context().menus.undo(steps_, -1.0);
  callEvents();
  return getBreakAfterAction();
}

void GUIMenuCreateClickN::load(const XMLNode* node) {
  GUIMenuLinkN::load(node);
  if (!node) {
    return;
  }
  leftWindows_ = readMenuNames(*node, L"CREATE_LCLICK");
  rightWindows_ = readMenuNames(*node, L"CREATE_RCLICK");
  readAttribute(*node, L"N_TIMES", times_);
  if (times_ > kMaxTimes) {
    globalLog().write(LogLevel::Notable, LogType::Warning,
                      L"GUIMenuCreateClickN::load: N_TIMES=" + std::to_wstring(times_) +
                          L" of link \"" + getName() + L"\" is cut to " +
                          std::to_wstring(kMaxTimes) + L"\n");
    // Cut once here, so the click loop can rely on the limit: 500 becomes 100, while 0 stays 0 and
    // makes no clicks.
    times_ = kMaxTimes;
  }
}

bool GUIMenuCreateClickN::execute() {
  // A click made here may trigger this link again (it clicks its own
  // trigger window, or another link clicks back): that repeat is dropped,
  // or the clicks would recurse until the stack runs out.
  if (clicking_) {
    globalLog().write(LogLevel::Notable, LogType::Warning,
                      L"GUIMenuCreateClickN::execute: link \"" + getName() +
                          L"\" is triggered by its own clicks; the repeat is ignored\n");
    return getBreakAfterAction();
  }
  // Must span the whole delivery: the manager handles a window's click signal inside the click
  // call itself, so a repeat arrives while clickWindows is still running.
  clicking_ = true;
  clickWindows();
  clicking_ = false;
  return getBreakAfterAction();
}

void GUIMenuCreateClickN::clickWindows() {
  // The windows take a mouse that has nothing to say: a press and its
  // release at once make a left click by the windows' own rule.
  MouseState noMouse;
  GUISystem& gui = context().gui;
  // Rounds are kept whole: two rounds with left windows A and B and right window C click A, B, C,
  // A, B, C. Names are looked up anew in each round, so a window that is missing at that moment is
  // skipped.
  for (std::uint32_t i = 0; i < times_; ++i) {
    for (const std::wstring& name : leftWindows_) {
      if (GUIWindow* window = gui.findWindow(name)) {
        window->onLeftButtonDown(noMouse);
        window->onLeftButtonUp(noMouse);
      }
    }
    for (const std::wstring& name : rightWindows_) {
      if (GUIWindow* window = gui.findWindow(name)) {
        window->onRightButtonDown(noMouse);
        window->onRightButtonUp(noMouse);
      }
    }
  }
}

void GUIMenuBlendToGoalsN::load(const XMLNode* node) {
  GUIMenuLinkN::load(node);
  if (!node) {
    return;
  }
  for (const XMLNode& child : childrenNamed(*node, L"BLENDGOAL")) {
    Blend blend;
    readAttribute(child, L"GUIWINDOW", blend.window);
    // The attribute's goal, if given, comes first and the child's properties follow in order;
    // toggling steps through them in that sequence.
    if (const XMLAttribute* a = child.getAttribute(L"BLENDGOAL")) {
      blend.goals.push_back(a->getValue());
    }
    for (unsigned int p = 0; p < child.countProperties(); ++p) {
      blend.goals.push_back(child.getProperty(p)->getValue());
    }
    readAttribute(child, L"SPEED", blend.blendTime);
    readAttribute(child, L"TOGGLE", blend.toggle);
    blends_.push_back(blend);
  }
}

bool GUIMenuBlendToGoalsN::execute() {
  for (Blend& blend : blends_) {
    // A record without goals has nothing to blend to or step through.
    if (blend.goals.empty()) {
      continue;
    }
    if (GUIWindow* window = context().gui.findWindow(blend.window)) {
      window->blendToGoal(blend.goals[blend.goalIndex], blend.blendTime);
    }
    if (blend.toggle) {
      // Stepped on even if the window was not found. The remainder keeps the index inside the
      // list: with two goals it runs 0, 1, 0. The check for an empty list above also keeps this
      // from dividing by zero.
      blend.goalIndex = static_cast<std::uint32_t>((blend.goalIndex + 1) % blend.goals.size());
    }
  }
  return getBreakAfterAction();
}

GUIMenuCombinationN::~GUIMenuCombinationN() {
  // The parts were made by load with create and belong to this link, so it gives up its references
  // here.
  releaseAll(parts_);
}

void GUIMenuCombinationN::load(const XMLNode* node) {
  GUIMenuLinkN::load(node);
  if (!node) {
    return;
  }
  for (const XMLNode& child : childrenNamed(*node, L"GUIMENULINK")) {
    // create picks the part's kind from its own type, so a combination may hold further
    // combinations, which load their parts the same way.
    GUIMenuLinkN* part = GUIMenuLinkN::create(context(), child);
    part->load(&child);
    parts_.push_back(part);
  }
}

bool GUIMenuCombinationN::execute() {
  for (GUIMenuLinkN* part : parts_) {
    // The part's conditions are not tested and its break result is dropped, so one part cannot
    // stop the next. The base actions come last, so a menu they activate ends up as the current
    // one.
    part->execute();
  }
  return GUIMenuLinkN::execute();
}

}  // namespace Zelvo
