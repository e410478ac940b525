#pragma once
// What the tutorial tests share: the program's device and an empty GUI
// system (GUIWindowTestSupport.h), an empty tutorial manager, windows from
// a GUI file's text, and a log of the goals windows are put into. The goals
// of the log's windows are told apart by the alpha they give (a goal put
// at once reports no name of its own).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUIWindowTestSupport.h"
#include <gui/GUIAnimationsGoal.h>
#include <gui/GUIWindow.h>
#include <gui/TutorialManager.h>
#include <gui/TutorialPage.h>
#include <gui/TutorialStrip.h>

namespace gui_test {

// The goals every logged window has, with the alpha that tells them apart.
struct GoalMark {
  const wchar_t* name;
  const wchar_t* alpha;
};
inline constexpr GoalMark kGoalMarks[] = {
    {L"AN", L"0.5"}, {L"AUS", L"0.25"}, {L"OBEN", L"0.75"}, {L"UNTEN", L"0.125"}};

// A "WINDOW" node at (x, y) with size (w, h) pixels and, with `goals`, the
// goals of kGoalMarks; `attributes` go into the element ("TYPE") and
// `children` after its parameters.
inline std::wstring windowNode(const std::wstring& name, int x, int y, int w, int h, bool goals,
                               const std::wstring& attributes = L"",
                               const std::wstring& children = L"") {
  std::wstring node = L"<WINDOW NAME=\"" + name + L"\" " + attributes +
                      L"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" + std::to_wstring(x) +
                      L"\" Y_OFF=\"" + std::to_wstring(y) + L"\"/><SIZE X_OFF=\"" +
                      std::to_wstring(w) + L"\" Y_OFF=\"" + std::to_wstring(h) + L"\"/></GUIRECT>";
  if (goals) {
    for (const GoalMark& mark : kGoalMarks) {
      node += std::wstring(L"<ANIMATION_GOAL NAME=\"") + mark.name + L"\"><DRAWOPTIONS ALPHA=\"" +
              mark.alpha + L"\"/></ANIMATION_GOAL>";
    }
  }
  return node + L"</WINDOW_PARAMS>" + children + L"</WINDOW>";
}

// The goal a window or goal record shows, by its alpha ("-" for none of
// kGoalMarks).
inline std::string goalOf(double alpha) {
  for (const GoalMark& mark : kGoalMarks) {
    if (alpha == std::stod(mark.alpha)) {
      const std::wstring name = mark.name;
      return std::string(name.begin(), name.end());
    }
  }
  return "-";
}

// "<window> <goal>" for every goal a followed window starts towards, and
// "text <page> <id or text>" for every text request of a followed page.
class GoalLog : public sigslot::has_slots<> {
 public:
  void follow(Zelvo::GUIWindow& window) { window.goalStarted.connect(this, &GoalLog::onGoal); }
  void follow(Zelvo::TutorialPage& page) { page.textRequest.connect(this, &GoalLog::onText); }

  std::vector<std::string> take() {
    std::vector<std::string> taken;
    taken.swap(events_);
    return taken;
  }

 private:
  static std::string narrow(const std::wstring& text) { return {text.begin(), text.end()}; }
  void onGoal(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& goal) {
    events_.push_back(narrow(window.getName()) + " " + goalOf(goal.drawOptions.alpha));
  }
  void onText(Zelvo::TutorialPage* page, const std::wstring& id, std::wstring& text, bool& useId) {
    events_.push_back("text " + narrow(page->getName()) + " " + narrow(useId ? id : text));
  }

  std::vector<std::string> events_;
};

class TutorialTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    manager().clear();
  }

  void TearDown() override {
    manager().clear();
    WindowTest::TearDown();
  }

  static Zelvo::TutorialManager& manager() { return *Zelvo::TutorialManager::getInstance(); }

  // Top windows from "WINDOW" nodes.
  void loadWindows(const std::wstring& windows) { load(L"<GUI>" + windows + L"</GUI>"); }
  void loadTutorial(const std::wstring& file) { manager().load(parse(file)); }

  Zelvo::GUIWindow& at(const std::wstring& name) {
    Zelvo::GUIWindow* found = system().findWindow(name);
    EXPECT_NE(found, nullptr) << std::string(name.begin(), name.end());
    return *found;
  }
  // The goal the window shows once its blends have ended.
  std::string goalAfterBlends(const std::wstring& name) {
    system().update(100.0);
    return goalOf(at(name).getDrawOptions().alpha);
  }
  Zelvo::TutorialStrip& strip(const std::wstring& name) {
    for (Zelvo::TutorialStrip* s : manager().getStrips()) {
      if (s->getName() == name) {
        return *s;
      }
    }
    ADD_FAILURE() << "no strip " << std::string(name.begin(), name.end());
    return *manager().getStrips().front();
  }
};

using Events = std::vector<std::string>;

}  // namespace gui_test
