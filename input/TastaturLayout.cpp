/*
 * Builds a keyboard layout from its XML node and answers lookups in both directions: from scan
 * code to character, type or name, and from character or name back to scan code. The constructor
 * reads the mouse and controller names first, then each KEY child into the tables indexed by scan
 * code. Lookups from a code index those tables directly, while reverse lookups scan them upwards
 * from code 0. Only the character lookup needs live keyboard state, to choose between the normal,
 * Shift and AltGr characters.
 */
#include "input/TastaturLayout.h"

#include <array>

#include <core/LogModule.h>
#include <core/XMLNodeReading.h>
#include <input/DikNames.h>
#include <input/KeyState.h>

namespace Zelvo {

namespace {

constexpr unsigned char kLeftShift = 0x2A;
constexpr unsigned char kRightShift = 0x36;
constexpr unsigned char kRightAlt = 0xB8;

// A name's position here is stored as the key's type number, so the order has to agree with
// KeyType.
constexpr std::array<const wchar_t*, 7> kKeyTypeNames = {
    L"KT_LETTER", L"KT_NUMBER", L"KT_SONDER", L"KT_STEUER", L"KT_REST", L"KT_BACKSPACE", L"KT_DEL",
};

// Asked with the console ignored: typing into the console needs Shift too.
bool isDown(const KeyState& keys, unsigned char scanCode) {
  return keys.isKeyDown(scanCode, true);
}

wchar_t firstCharacter(const std::wstring& text) {
  // Empty text gives 0, the mark for a key that types nothing, so an empty value clears a
  // character set earlier.
  return text.empty() ? 0 : text.front();
}

// The attribute's value when the node has it.
const std::wstring* attribute(const XMLNode& node, const wchar_t* name) {
  const XMLAttribute* found = node.getAttribute(name);
  return found ? &found->getValue() : nullptr;
}

// The first free text of the node's child `name`, when it has one.
const std::wstring* childText(const XMLNode& node, const wchar_t* name) {
  const XMLNode* child = node.getChild(name);
  const XMLProperty* text = child ? child->getProperty(0) : nullptr;
  return text ? &text->getValue() : nullptr;
}

// A missing or unknown name gives 0.
int buttonNumber(const std::wstring* name, const wchar_t* prefix, int count) {
  if (!name) {
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    // The whole text must match the prefix and plain decimal number: "MB_3" gives 3, while "MB_03"
    // matches nothing and ends up as 0.
    if (*name == prefix + std::to_wstring(i)) {
      return i;
    }
  }
  return 0;
}

int axisNumber(const std::wstring* name) {
  ZelvoAchse axis = ACHSE_X_NEG;
  // A missing or unknown name gives 0, the same index as "X-"; "W+" gives 19.
  return name && achseFromName(*name, axis) ? axis : 0;
}

// Reads every child `childName` of `node` as {index, "STRING"}.
template <std::size_t N, class Index>
void readNames(const XMLNode& node, const wchar_t* childName, std::array<std::wstring, N>& names,
               Index index) {
  for (const XMLNode& child : childrenNamed(node, childName)) {
    // A child without "STRING" leaves the stored name alone, and a later child with the same index
    // replaces an earlier one. The index isn't checked here, so the index function must stay below
    // N.
    if (const std::wstring* text = attribute(child, L"STRING")) {
      names[index(child)] = *text;
    }
  }
}

}  // namespace

TastaturLayout::TastaturLayout(const XMLNode* node) : NamedObject(node) {
  if (!node) {
    return;
  }
  readNamedButtonsAndAxes(*node);
  for (const XMLNode& key : childrenNamed(*node, L"KEY")) {
    readKey(key);
  }
}

void TastaturLayout::readNamedButtonsAndAxes(const XMLNode& node) {
  readNames(node, L"MOUSE_AXIS", mouseAxisNames_,
            [](const XMLNode& child) { return axisNumber(attribute(child, L"AXIS_NAME")); });
  readNames(node, L"JOY_AXIS", joystickAxisNames_,
            [](const XMLNode& child) { return axisNumber(attribute(child, L"AXIS_NAME")); });
  readNames(node, L"JOY_BUTTON", joystickButtonNames_, [](const XMLNode& child) {
    return buttonNumber(attribute(child, L"BUTTON_NAME"), L"JOY_", kJoystickButtons);
  });
  readNames(node, L"MOUSE_BUTTON", mouseButtonNames_, [](const XMLNode& child) {
    return buttonNumber(attribute(child, L"BUTTON_NAME"), L"MB_", kMouseButtonCount);
  });
}

// An unknown or missing "KEY_NAME" writes onto scan code 0. Child elements
// win over attributes: they can hold characters an attribute cannot (").
void TastaturLayout::readKey(const XMLNode& node) {
  unsigned char code = 0;
  if (const std::wstring* name = attribute(node, L"KEY_NAME")) {
    scanCodeFromName(*name, code);
    globalLog().write(LogLevel::Major, LogType::Information,
                      *name + L" " + std::to_wstring(code) + L"\n");
    // Slot 0 is kept for the display name, so key names fill slots 1 to 4. A second KEY node for
    // the same code puts its name into slot 2; once all four are taken, a further name is dropped.
    for (int slot = 1; slot < kNameSlots; ++slot) {
      if (names_[code][slot].empty()) {
        names_[code][slot] = *name;
        break;
      }
    }
  }
  Key& key = keys_[code];
  // The pointers lead straight into the stored key, so the attribute pass and the later child pass
  // write to the same fields. A character that neither pass finds keeps its value.
  const std::pair<const wchar_t*, wchar_t*> characters[] = {
      {L"CHAR_NORMAL", &key.normal}, {L"CHAR_SHIFT", &key.shift}, {L"CHAR_ALTGR", &key.altGr}};
  for (const auto& [name, character] : characters) {
    if (const std::wstring* value = attribute(node, name)) {
      *character = firstCharacter(*value);
    }
  }
  if (const std::wstring* value = attribute(node, L"STRING")) {
    names_[code][0] = *value;
  }
  for (const auto& [name, character] : characters) {
    if (const std::wstring* value = childText(node, name)) {
      *character = firstCharacter(*value);
    }
  }
  if (const std::wstring* value = childText(node, L"STRING")) {
    names_[code][0] = *value;
  }
  if (const std::wstring* type = attribute(node, L"KEY_TYPE")) {
    // A type text that isn't in the table leaves the key's type as it was, KT_REST unless an
    // earlier node for this code set it.
    for (std::size_t i = 0; i < kKeyTypeNames.size(); ++i) {
      if (*type == kKeyTypeNames[i]) {
        key.type = static_cast<int>(i);
      }
    }
  }
}

bool TastaturLayout::getChar(const unsigned char& scanCode, wchar_t& out, KeyState* keys) const {
  const Key& key = keys_[scanCode];
  wchar_t c = key.normal;
  if (keys) {
    // Shift is tested first, so with Shift and right Alt both down the Shift character is used. If
    // the chosen character is 0 the call fails; it doesn't fall back to the normal one.
    if (isDown(*keys, kLeftShift) || isDown(*keys, kRightShift)) {
      c = key.shift;
    } else if (isDown(*keys, kRightAlt)) {
      c = key.altGr;
    }
  }
  if (c == 0) {
    return false;
  }
  out = c;
  return true;
}

bool TastaturLayout::findScancode(const wchar_t& c, unsigned char& out) const {
  for (int code = 0; code < 256; ++code) {
    const Key& key = keys_[code];
    // A `c` of 0 is compared like any other character and matches the first key that has one of
    // the three unset.
    if (key.normal == c || key.shift == c || key.altGr == c) {
      out = static_cast<unsigned char>(code);
      return true;
    }
  }
  return false;
}

bool TastaturLayout::findKeyByName(const std::wstring& name, unsigned char& out) const {
  for (int code = 0; code < 256; ++code) {
    // Display names and key names are searched alike, so a display name on a low code wins over an
    // equal key name on a higher one.
    for (const std::wstring& slot : names_[code]) {
      if (slot == name) {
        out = static_cast<unsigned char>(code);
        return true;
      }
    }
  }
  return false;
}

}  // namespace Zelvo
