// The text-entry link: which keys it takes, what they do to its labels
// (clearing, length limit, shift characters, no percent sign, backspace),
// and re-arming the clearing when its menu opens again.

#include <algorithm>

#include "GUIMenuTestSupport.h"
#include <platform/win32/EventTranslator.h>

namespace {

using gui_test::guiFile;
using gui_test::list;
using gui_test::parse;

class EditLabel : public gui_test::MenuTest {
 protected:
  // Labels "L1" ("old") and "L2" ("xy"); the current menu "M" holds the
  // text-entry link with `attributes` on `labels`, and a link "other" that
  // reacts to F1 and Del after it.
  void build(const std::wstring& attributes, std::initializer_list<const wchar_t*> labels) {
    system().load(
        parse(guiFile(L"<WINDOW NAME=\"L1\" TYPE=\"LABEL\"><LABEL_PARAMS TEXT=\"old\"/>"
                      L"</WINDOW><WINDOW NAME=\"L2\" TYPE=\"LABEL\"><LABEL_PARAMS "
                      L"TEXT=\"xy\"/></WINDOW>")));
    loadMenus(
        L"<GUIMENU NAME=\"M\"><GUIMENULINK NAME=\"edit\" TYPE=\"EDIT_LABEL\" PRIORITY=\"1\" " +
            attributes + L">" + list(L"LABELS", labels) + list(L"TRIGGER_WINDOW_LCLICK", {L"L1"}) +
            L"</GUIMENULINK><GUIMENULINK NAME=\"other\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO>"
            L"\"|F1|\"</TRIGGER_KEYCOMBO><TRIGGER_KEYCOMBO>\"|Del|\"</TRIGGER_KEYCOMBO>"
            L"</TRIGGER_KEYS>" +
            list(L"CALL_EVENTS", {L"E"}) + L"</GUIMENULINK></GUIMENU><GUIEVENT NAME=\"E\"/>",
        L"ACTIVE_MENU=\"M\"");
    listenToEvents({L"E"});
  }
  // One step per character: a, b, 5 and 1 type their keys, A with Shift,
  // % is Shift+5, @ is AltGr+1, < backspace, D delete, F the function key,
  // C the control key, k a click on L1, ! opens the menu again.
  void run(const std::wstring& steps) {
    for (const wchar_t step : steps) {
      switch (step) {
        case L'a':
          type(L"DIK_A");
          break;
        case L'b':
          type(L"DIK_B");
          break;
        case L'5':
          type(L"DIK_5");
          break;
        case L'A':
          type(L"DIK_A", {L"DIK_LSHIFT"});
          break;
        case L'%':
          type(L"DIK_5", {L"DIK_LSHIFT"});
          break;
        case L'@':
          type(L"DIK_1", {L"DIK_RMENU"});
          break;
        case L'<':
          type(L"DIK_BACK");
          break;
        case L'D':
          type(L"DIK_DELETE");
          break;
        case L'F':
          type(L"DIK_F1");
          break;
        case L'C':
          type(L"DIK_LCONTROL");
          break;
        case L'k':
          find(L"L1")->leftClick.emit(*find(L"L1"));
          break;
        case L'!':
          manager().activateMenu(L"M", -1.0);
          break;
        default:
          ADD_FAILURE() << "unknown step";
      }
    }
  }
  std::wstring text(const wchar_t* label) {
    return static_cast<Zelvo::GUILabel*>(find(label))->getText();
  }
};

TEST_F(EditLabel, KeysEditTheLabelsByTheirRules) {
  const struct {
    const wchar_t* attributes;
    const wchar_t* steps;
    const wchar_t* l1;
    std::size_t otherCalls;
  } cases[] = {
      {L"FIRST_CLEAR=\"1\"", L"a", L"a", 0},
      {L"FIRST_CLEAR=\"1\"", L"ab", L"ab", 0},
      {L"FIRST_CLEAR=\"1\"", L"<", L"", 0},  // the first key clears, backspace too
      {L"", L"b5A@", L"oldb5A@", 0},
      {L"", L"%", L"old", 0},  // never a percent sign
      {L"MAX_LENGTH=\"3\"", L"a<", L"ol", 0},
      {L"MAX_LENGTH=\"0\"", L"a", L"old", 0},
      {L"", L"<<<<", L"", 0},                   // backspace on an empty text leaves it empty
      {L"", L"DFC", L"old", 2},                 // other key classes go to other links
      {L"FIRST_CLEAR=\"1\"", L"k", L"old", 0},  // a click before any key changes nothing
      {L"", L"ak", L"oldaa", 0},                // after a key, a click repeats it
      {L"FIRST_CLEAR=\"1\"", L"a!b", L"ab", 0},
      {L"FIRST_CLEAR=\"1\" RESET_CLEAR=\"1\"", L"a!b", L"b", 0},
  };
  for (const auto& c : cases) {
    manager().clear();
    system().clear();
    build(c.attributes, {L"L1", L"Ghost"});
    log_.lines.clear();
    run(c.steps);
    EXPECT_EQ(text(L"L1"), c.l1) << c.attributes << " " << c.steps;
    EXPECT_EQ(std::count(log_.lines.begin(), log_.lines.end(), L"event by other"),
              static_cast<std::ptrdiff_t>(c.otherCalls))
        << c.steps;
  }
}

// What the system's own layout typed with the key comes through when the
// table has no key for that character (an accent typed with a dead key);
// a character the table has goes by the table.
TEST_F(EditLabel, ACharacterTheTableLacksComesThroughAsTyped) {
  auto& typed = platform::win32::inputState().typed;
  build(L"", {L"L1"});
  typed[gui_test::dik(L"DIK_A")] = L'\u00E9';
  typed[gui_test::dik(L"DIK_B")] = L'a';
  run(L"ab");
  typed.fill(0);
  run(L"a");
  EXPECT_EQ(text(L"L1"), L"old\u00E9ba");
}

TEST_F(EditLabel, EveryLabelGetsTheSameEditOnItsOwnText) {
  build(L"", {L"L1", L"L2"});
  run(L"a");
  EXPECT_EQ(text(L"L1") + L"|" + text(L"L2"), L"olda|xya");
}

TEST_F(EditLabel, ClosedConditionsLetNoKeyThrough) {
  build(L"", {L"L1"});
  loadMenus(L"<GUIMENU NAME=\"Blocker\" MENU_ID=\"0\"/>");
  // The same link shape, but only while "Blocker" is active.
  loadMenus(
      L"<GUIMENU NAME=\"N\" MENU_ID=\"0\"><GUIMENULINK NAME=\"guarded\" TYPE=\"EDIT_LABEL\" "
      L"PRIORITY=\"2\">" +
      list(L"LABELS", {L"L2"}) + list(L"CAN_TRIGGER_IF_ACTIVE", {L"Blocker"}) +
      L"</GUIMENULINK></GUIMENU>");
  manager().activateMenu(L"N", -1.0);
  run(L"a");
  EXPECT_EQ(text(L"L2"), L"xy");
  menu(L"Blocker")->activate(0.0);
  run(L"b");
  EXPECT_EQ(text(L"L2"), L"xyb");
}

}  // namespace
