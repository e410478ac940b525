/*
 * Finds the key that types a character by searching rows of consecutive key codes, first in the
 * asked language's layout, then in each known one, so an unlisted language can still get an
 * answer.
 */
#include "platform/backend/KeyboardLayouts.h"

#include <platform/backend/ScanCodes.h>

namespace platform::backend {

namespace {

// Keys with consecutive codes, from `first` on, and what they type.
struct KeyRow {
  int first;
  const char32_t* chars;
};

struct Layout {
  const char* language;
  // keyOnLayout reads all six rows, so none may hold a null chars pointer.
  KeyRow rows[6];
};

// clang-format off
const Layout kLayouts[] = {
    {"en", {{DIK_1, U"1234567890-="}, {DIK_Q, U"qwertyuiop[]"}, {DIK_A, U"asdfghjkl;'`"},
            {DIK_BACKSLASH, U"\\zxcvbnm,./"}, {DIK_SPACE, U" "}, {0, U""}}},
    {"de", {{DIK_1, U"1234567890\u00DF\u00B4"}, {DIK_Q, U"qwertzuiop\u00FC+"},
            {DIK_A, U"asdfghjkl\u00F6\u00E4^"}, {DIK_BACKSLASH, U"#yxcvbnm,.-"},
            {DIK_SPACE, U" "}, {DIK_OEM_102, U"<"}}},
};
// clang-format on

int keyOnLayout(const Layout& layout, char32_t c) {
  for (const KeyRow& row : layout.rows) {
    for (int i = 0; row.chars[i] != 0; ++i) {
      if (row.chars[i] == c) {
        // The place in the string is the offset from the row's first code: on "de", z comes sixth
        // in the row from DIK_Q, giving DIK_Q + 5.
        return row.first + i;
      }
    }
  }
  return 0;
}

}  // namespace

int keyTypingChar(char32_t c, const std::string& language) {
  if (c == 0) {
    return 0;
  }
  for (const Layout& layout : kLayouts) {
    if (layout.language == language) {
      if (const int key = keyOnLayout(layout, c)) {
        return key;
      }
    }
  }
  for (const Layout& layout : kLayouts) {
    if (const int key = keyOnLayout(layout, c)) {
      return key;
    }
  }
  return 0;
}

}  // namespace platform::backend
