/*
 * Tests the registry of HUD elements through its singleton, from reading XML with nested include
 * files to clearing it again. Loading comes first, then bindAll attaches the elements to the
 * fixture's windows, and update carries counter values into their labels. Clearing drops the
 * elements together with the window references they hold. The results are read back from the
 * registry, the windows, their reference counts and the log.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "HudTestSupport.h"
#include <gui/GUILabel.h>
#include <platform/win32/FileSystem.h>
#include <tests/core/LogFolder.h>

namespace {

using hud_test::HudTest;
using TimeManagement::TimeGUI;
using TimeManagement::TimeGUIManager;

class TimeGUIManagerTest : public HudTest {
 protected:
  static TimeGUIManager& manager() { return *TimeGUIManager::getInstance(); }

  // Pairs each name with its window, which tells which of several elements with the same name
  // survived.
  static std::vector<std::wstring> names() {
    std::vector<std::wstring> list;
    for (const TimeGUI* element : manager().getElements()) {
      list.push_back(element->getName() + L":" + element->getWindowName());
    }
    return list;
  }
  // A file in the test's log folder, which is the working folder.
  static std::wstring path(const std::string& name) {
    return platform::win32::toWindowsPath(std::filesystem::current_path() / name);
  }
  static void write(const std::wstring& path, const std::wstring& text) {
    ASSERT_TRUE(hud_test::parse(text).save(path, true));
  }

  testing_support::LogFolder logs_;
};

TEST_F(TimeGUIManagerTest, ReadsIncludesFirstAndALaterElementReplacesTheEarlierAtTheEnd) {
  const std::wstring shared = path("shared.tgi");
  // The file also includes itself, so reading it ends only because the inner include is skipped.
  write(shared,
        L"<TIMEGUI><GUI NAME=\"Score\" GUI_NAME=\"Shared\"/>"
        L"<TIME_GUI_FILE FILE=\"" +
            shared + L"\"/></TIMEGUI>");
  manager().load(hud_test::parse(
      L"<TIMEGUI><GUI NAME=\"Time\" GUI_NAME=\"T\"/><GUI NAME=\"Score\" GUI_NAME=\"Level\"/>"
      L"<GUI NAME=\"Time\" GUI_NAME=\"T2\"/><TIME_GUI_FILE FILE=\"" +
      shared +
      L"\"/>"
      L"<TIME_GUI_FILE/></TIMEGUI>"));
  // The include gives Score:Shared, then Time:T is appended. Score:Level replaces Shared at the
  // end, and Time:T2 does the same to Time:T, which leaves Score before Time.
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"Score:Level", L"Time:T2"}));
  EXPECT_EQ(manager().findGUI(L"Time")->getWindowName(), L"T2");
  // Names are matched with regard to case.
  EXPECT_EQ(manager().findGUI(L"time"), nullptr);
  EXPECT_NE(logs_.log("logfile.log")
                .find("TimeGUIManager: " + std::string(shared.begin(), shared.end()) +
                      " skipped: it includes itself"),
            std::string::npos);
}

TEST_F(TimeGUIManagerTest, BindsAndAdvancesEveryElementAndClearLetsTheWindowsGo) {
  counters.values = {{L"SCORE", 12.0f}};
  manager().load(
      hud_test::parse(L"<TIMEGUI><GUI NAME=\"Score\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Score\">"
                      L"<COUNTER COUNTER=\"SCORE\"/></GUI>"
                      L"<GUI NAME=\"Styled\" GUI_NAME=\"HUD_Label\" FONT=\"HudFont\"/></TIMEGUI>"));
  Zelvo::GUIWindow* score = window(L"HUD_Score");
  // Taken before binding, so the later checks count only the reference the element adds.
  const int references = score->getRefCount();
  manager().bindAll();
  EXPECT_EQ(score->getRefCount(), references + 1);
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(*window(L"HUD_Label")).getFontName(), L"HudFont");
  manager().update(0.016);
  EXPECT_EQ(dynamic_cast<Zelvo::GUILabel&>(*score).getText(), L"Score: 12");
  manager().bindAll();  // a second binding holds the window once still
  EXPECT_EQ(score->getRefCount(), references + 1);
  manager().clear();
  EXPECT_EQ(score->getRefCount(), references);
  EXPECT_TRUE(manager().getElements().empty());
}

TEST_F(TimeGUIManagerTest, AnUpdateThatEmptiesTheRegistryEndsSafely) {
  // The label's text change empties the registry while the update runs.
  struct Clearer : sigslot::has_slots<> {
    void onTextChanged(Zelvo::GUILabel&) { TimeGUIManager::getInstance()->clear(); }
  } clearer;
  counters.values = {{L"SCORE", 1.0f}};
  // First changes the text and so sets off the clearing while Second still waits its turn. The
  // update must notice this and not go on to an element that is gone.
  manager().load(
      hud_test::parse(L"<TIMEGUI><GUI NAME=\"First\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Score\">"
                      L"<COUNTER COUNTER=\"SCORE\"/></GUI>"
                      L"<GUI NAME=\"Second\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Score\"/></TIMEGUI>"));
  manager().bindAll();
  auto& label = dynamic_cast<Zelvo::GUILabel&>(*window(L"HUD_Score"));
  label.textChanged.connect(&clearer, &Clearer::onTextChanged);
  manager().update(0.016);
  EXPECT_TRUE(manager().getElements().empty());
  label.textChanged.disconnect(&clearer);
}

}  // namespace
