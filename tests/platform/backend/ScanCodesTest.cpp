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

}  // namespace
