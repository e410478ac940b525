/*
 * Tests keyboard layouts, which turn a scan code and the held modifier keys into a character, and
 * the manager that chooses among them. One layout is built in code; the others come from a fixture
 * file parsed into a node tree, either directly or through the manager. The manager activates a
 * layout while loading and announces each change with the old and the new one, so listeners must
 * be connected before load(). The system keyboard's language lives in the shared test backend and
 * has to be put back after use.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <input/KeyState.h>
#include <input/TastaturLayout.h>
#include <input/TastaturLayoutManager.h>
#include <platform/backend/ScanCodes.h>
#include <platform/backend/null/NullBackend.h>
#include <tests/input/InputFixture.h>

namespace {

constexpr unsigned char kKey = 0x10;
constexpr unsigned char kLeftShift = 0x2A;
constexpr unsigned char kRightShift = 0x36;
constexpr unsigned char kRightAlt = 0xB8;

TEST(TastaturLayout, TypesTheCharacterOfTheShiftState) {
  Zelvo::TastaturLayout layout;
  // The characters are given in the order plain, Shift, AltGr.
  layout.setKey(kKey, {Zelvo::TastaturLayout::KT_LETTER, L'q', L'Q', L'@'});
  struct Case {
    const char* name;
    unsigned char held;  // 0: none
    bool withKeys;
    wchar_t expected;
  };
  // Without a keyboard state the modifiers cannot be known: the first case holds Shift but passes
  // no state, and gets the plain character.
  const Case cases[] = {
      {"no keyboard state", kLeftShift, false, L'q'}, {"nothing held", 0, true, L'q'},
      {"left shift", kLeftShift, true, L'Q'},         {"right shift", kRightShift, true, L'Q'},
      {"right alt", kRightAlt, true, L'@'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zelvo::KeyState keys;
    if (c.held) {
      keys.keys[c.held] = 0x80;
    }
    wchar_t typed = 0;
    EXPECT_TRUE(layout.getChar(kKey, typed, c.withKeys ? &keys : nullptr));
    EXPECT_EQ(typed, c.expected);
  }
  // Shift wins over AltGr; a key without a character types nothing.
  Zelvo::KeyState both;
  both.keys[kLeftShift] = both.keys[kRightAlt] = 0x80;
  wchar_t typed = 0;
  EXPECT_TRUE(layout.getChar(kKey, typed, &both));
  EXPECT_EQ(typed, L'Q');
  EXPECT_FALSE(layout.getChar(0x11, typed, nullptr));
  EXPECT_EQ(layout.getKeyType(0x11), Zelvo::TastaturLayout::KT_REST);
}

// The fixture file, read as the program reads node files.
Zelvo::XMLNode layoutFile() {
  std::ifstream in(ZELVO_TEST_DATA "/tastaturlayout.lay", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::wstring text;
  // The text is UTF-16 with the low byte first, and starts after the two bytes of the byte-order
  // mark. The bytes must be made unsigned before they are joined, or the E4 of 00E4 would be
  // extended to FFE4 where char is signed. An odd byte at the end is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  Zelvo::XMLNode root;
  EXPECT_TRUE(root.load(text, 1));
  return root;
}

// Keeps the pairs of old and new layout in the order they are announced; the old one is null when
// none was active.
struct LayoutListener : sigslot::has_slots<> {
  void onChanged(Zelvo::TastaturLayout* previous, Zelvo::TastaturLayout* next) {
    changes.emplace_back(previous, next);
  }
  std::vector<std::pair<Zelvo::TastaturLayout*, Zelvo::TastaturLayout*>> changes;
};

TEST(TastaturLayoutManager, ActivatesTheFirstLayoutThenTheNamedOne) {
  input_test::engine();
  Zelvo::XMLNode root = layoutFile();
  Zelvo::TastaturLayoutManager manager;
  LayoutListener listener;
  manager.layoutChanged.connect(&listener, &LayoutListener::onChanged);
  manager.load(&root);
  Zelvo::TastaturLayout* de = manager.findLayout(L"DE");
  Zelvo::TastaturLayout* us = manager.findLayout(L"US");
  // Two missing layouts would both be null and could compare equal below, so the test stops here
  // in that case.
  ASSERT_TRUE(de && us);
  EXPECT_EQ(manager.getActiveLayout(), us);
  // Loading takes two steps, first the file's first layout and then the one it names, and both are
  // announced.
  EXPECT_EQ(listener.changes, (decltype(listener.changes){{nullptr, de}, {de, us}}));

  // Without "ACTIVE_LAYOUT" (or naming no layout) the first one stays.
  for (const wchar_t* active : {L"", L"FR"}) {
    Zelvo::XMLNode copy = root;
    copy.getAttribute(L"ACTIVE_LAYOUT")->setValue(active);
    Zelvo::TastaturLayoutManager other;
    LayoutListener otherListener;
    other.layoutChanged.connect(&otherListener, &LayoutListener::onChanged);
    other.load(&copy);
    EXPECT_EQ(other.getActiveLayout(), other.findLayout(L"DE"));
    // A name that leads to no layout raises no second change.
    EXPECT_EQ(otherListener.changes.size(), 1u);
  }
}

// The layout of the system keyboard's language wins over the file's choice;
// a language the file has no layout for changes nothing.
TEST(TastaturLayoutManager, ActivatesTheLayoutOfTheSystemsKeyboard) {
  input_test::engine();
  // The cast to a reference throws if another backend is current, so the test fails instead of
  // going on without a keyboard language to set.
  auto& backend = dynamic_cast<platform::backend::NullBackend&>(platform::backend::current());
  Zelvo::XMLNode root = layoutFile();
  Zelvo::TastaturLayoutManager manager;
  manager.load(&root);
  struct Case {
    const char* language;
    bool found;
    const wchar_t* active;
  } const cases[] = {{"de", true, L"DE"}, {"en", false, L"DE"}, {"fr", false, L"DE"}};
  // The cases build on each other: "de" moves the manager to DE, and the next two find nothing and
  // must leave it there. The US layout does not answer to "en".
  for (const Case& c : cases) {
    backend.setKeyboardLanguage(c.language);
    EXPECT_EQ(manager.activateSystemLayout(), c.found) << c.language;
    EXPECT_EQ(manager.getActiveLayout(), manager.findLayout(c.active)) << c.language;
  }
  // The backend is shared with other tests, which would otherwise run with "fr".
  backend.setKeyboardLanguage("en");
}

TEST(TastaturLayout, ReadsCharactersNamesAndTypesOfTheFile) {
  input_test::engine();
  Zelvo::XMLNode root = layoutFile();
  const Zelvo::TastaturLayout layout(root.getChild(L"TASTATUR_LAYOUT"));
  EXPECT_EQ(layout.getName(), L"DE");

  Zelvo::KeyState shift;
  shift.keys[kLeftShift] = 0x80;
  struct Case {
    unsigned char code;
    bool shifted;
    bool types;
    wchar_t expected;
  };
  const Case cases[] = {
      {.code = DIK_APOSTROPHE,
       .shifted = false,
       .types = true,
       .expected = L'\u00e4'},  // UTF-16 in the file
      {.code = DIK_APOSTROPHE, .shifted = true, .types = true, .expected = L'\u00c4'},
      {.code = DIK_2, .shifted = true, .types = true, .expected = L'"'},  // from the child element
      {.code = DIK_2, .shifted = false, .types = true, .expected = L'2'},
      {.code = DIK_BACK,
       .shifted = false,
       .types = false,
       .expected = L'-'},  // no character: `out` unchanged
      {.code = 0,
       .shifted = false,
       .types = true,
       .expected = L'x'},  // keys without a known name land on 0
      {.code = 0, .shifted = true, .types = true, .expected = L'y'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.code) << " shifted " << c.shifted);
    // The start value is a character that none of the typing cases expect, so a wrongly untouched
    // result shows up.
    wchar_t typed = L'-';
    EXPECT_EQ(layout.getChar(c.code, typed, c.shifted ? &shift : nullptr), c.types);
    EXPECT_EQ(typed, c.expected);
  }

  EXPECT_EQ(layout.getKeyType(DIK_2), Zelvo::TastaturLayout::KT_NUMBER);
  // The type's spelling in the file must match in case too; "kt_letter" is not recognised and the
  // key falls back to KT_REST.
  EXPECT_EQ(layout.getKeyType(DIK_A), Zelvo::TastaturLayout::KT_REST);  // "kt_letter"
  EXPECT_EQ(layout.getKeyType(0), Zelvo::TastaturLayout::KT_SONDER);
  EXPECT_EQ(layout.getKeyName(DIK_BACK), L"R\u00fccktaste");
  EXPECT_EQ(layout.getKeyName(0), L"Unbekannt");

  struct Lookup {
    const wchar_t* name;
    bool found;
    unsigned char code;
  };
  // A result of true with code 0 does not name a real key: unknown names in the file end up at 0,
  // and so does the lookup of DIK_NOSUCHKEY. The display name works as well as the DIK name, and
  // case matters.
  const Lookup names[] = {
      {L"DIK_BACK", true, 14},
      {L"DIK_BACKSPACE", true, 14},
      {L"R\u00fccktaste", true, 14},
      {L"DIK_NOSUCHKEY", true, 0},
      {L"", true, 0},
      {L"dik_back", false, 0},
  };
  for (const Lookup& lookup : names) {
    SCOPED_TRACE(testing::Message() << std::wstring(lookup.name).size());
    // 99 is no result of these lookups, so a failed one can be seen to leave the code alone.
    unsigned char code = 99;
    EXPECT_EQ(layout.findKeyByName(lookup.name, code), lookup.found);
    EXPECT_EQ(code, lookup.found ? lookup.code : 99);
  }
  unsigned char code = 0;
  // Two keys carry this character; Q has code 16 and A has 30, and the lower one is returned.
  EXPECT_TRUE(layout.findScancode(L'@', code));  // AltGr of Q comes before A's normal
  EXPECT_EQ(code, DIK_Q);
  EXPECT_FALSE(layout.findScancode(L'\u00df', code));
}

}  // namespace
