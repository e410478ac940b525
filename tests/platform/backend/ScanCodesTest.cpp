#include <string>

#include <gtest/gtest.h>

#include <platform/backend/ScanCodes.h>
#include <platform/backend/sdl2/SdlScanCodes.h>

namespace {

// SDL scancodes are USB HID usage numbers, named here by the key's place on
// a US keyboard.
TEST(ScanCodes, SdlKeysMapByPhysicalPosition) {
  struct Case {
    int usage;
    int dik;
  };
  // clang-format off
  const Case cases[] = {
      {4, DIK_A},          {28, DIK_Y},          {29, DIK_Z},        // Z and Y keep their places
      {30, DIK_1},         {39, DIK_0},          {41, DIK_ESCAPE},
      {42, DIK_BACKSPACE}, {49, DIK_BACKSLASH},  {50, DIK_BACKSLASH},  // ISO key left of Enter
      {53, DIK_GRAVE},     {58, DIK_F1},         {64, DIK_F7},       {69, DIK_F12},
      {79, DIK_RIGHT},     {82, DIK_UPARROW},    {88, DIK_NUMPADENTER},
      {100, DIK_OEM_102},  {224, DIK_LCONTROL},  {225, DIK_LSHIFT},  {229, DIK_RSHIFT},
      {230, DIK_RALT},     {0, 0},               {-1, 0},            {100000, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(platform::backend::scanCodeFromSdl(c.usage), c.dik) << c.usage;
  }
  EXPECT_EQ(DIK_RALT, 0xB8);
  EXPECT_EQ(DIK_GRAVE, 0x29);
}

// A key SDL can place keeps its place; one it cannot (its scancode 0, as
// from a keyboard map SDL does not recognise) is the key that types its
// keycode's character on the system's layout, else on another known one.
TEST(ScanCodes, KeysWithoutAPlaceAreFoundByWhatTheyType) {
  struct Case {
    int usage;
    int keycode;
    const char* language;
    int dik;
  };
  constexpr int kNoCharacter = (1 << 30) | 58;  // F1's keycode
  // clang-format off
  const Case cases[] = {
      {51, 0xF6, "de", DIK_SEMICOLON},  {28, 'z', "de", DIK_Y},  {29, 'y', "en", DIK_Z},
      {0, 0xF6, "de", DIK_SEMICOLON},   {0, 0xE4, "de", DIK_APOSTROPHE},
      {0, 0xFC, "de", DIK_LBRACKET},    {0, 0xDF, "de", DIK_MINUS},   {0, 0xB4, "de", DIK_EQUALS},
      {0, '#', "de", DIK_BACKSLASH},    {0, '<', "de", DIK_OEM_102},  {0, 'z', "de", DIK_Y},
      {0, '-', "de", DIK_SLASH},        {0, '-', "en", DIK_MINUS},    {0, 'z', "en", DIK_Z},
      {0, 0xF6, "en", DIK_SEMICOLON},   {0, 0xF6, "fr", DIK_SEMICOLON},  {0, ' ', "en", DIK_SPACE},
      {0, 0xE9, "de", 0},               {0, kNoCharacter, "de", 0},   {0, 0, "en", 0},
      {0, -5, "en", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(platform::backend::scanCodeOfSdlKey(c.usage, c.keycode, c.language), c.dik)
        << c.usage << " " << c.keycode << " " << c.language;
  }
}

}  // namespace
