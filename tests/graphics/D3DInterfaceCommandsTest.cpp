/*
 * Sends typed lines through the shared console signal and checks both the answer each leaves and
 * the display mode that follows. The answer travels back in the same command object that carried
 * the line. In the first test every step starts from the state the step before it left, so the
 * order of the table matters. The second test starts no device, because each of its lines lacks an
 * argument and gets only a usage text.
 */
#include <core/ConsoleSignals.h>
#include <core/TypedConsoleCommand.h>
#include <tests/graphics/DeviceFixture.h>

namespace graphics_test {
namespace {

using D3DInterfaceCommands = DeviceTest;

// Types one line as the console does: the answer is preset, and a line no
// receiver knows keeps it.
std::wstring type(const std::wstring& text) {
  Zelvo::TypedConsoleCommand line(text);
  line.setAnswer(L"Befehl nicht gefunden!");
  Zelvo::getConsoleSignals().execute(line);
  return line.getAnswer();
}

TEST_F(D3DInterfaceCommands, AnswerAndChangeTheModeStepByStep) {
  ASSERT_TRUE(start(mode(800, 600)));
  struct Step {
    const wchar_t* line;
    const wchar_t* answer;
    const char* after;
  };
  // A new limit leaves the running mode alone and counts at the next mode change. The maximum of
  // 640 480 shows only once full screen is switched on, and the minimum of 1000 700 turns 640x480
  // into 1024x768 only on the way back to a window.
  const std::vector<Step> steps = {
      {L"D3D_getResolution", L"800 600 32", "800x600 32 bit 60 Hz"},
      {L"d3d_setresolution 800 600 16", L"Auflösung wurde angepasst", "800x600 16 bit 60 Hz"},
      {L"D3D_getResolution", L"800 600 16", "800x600 16 bit 60 Hz"},
      // No 16-bit mode that large: the nearest is a 32-bit one.
      {L"D3D_setResolution 1024 768 24", L"Auflösung wurde angepasst", "1024x768 32 bit 60 Hz"},
      {L"D3D_setMaxScreenSize 640 480", L"gesetzt", "1024x768 32 bit 60 Hz"},
      {L"D3D_setFullscreen 1", L"Vollbildmodus wurde angepasst",
       "640x480 32 bit 60 Hz full screen"},
      {L"D3D_setMaxScreenSize -1 -1", L"gesetzt", "640x480 32 bit 60 Hz full screen"},
      {L"D3D_setMinScreenSize 1000 700", L"gesetzt", "640x480 32 bit 60 Hz full screen"},
      {L"D3D_setFullscreen 0", L"Vollbildmodus wurde angepasst", "1024x768 32 bit 60 Hz"},
      {L"D3D_setResolution 800", L"D3D_setResolution res rey bpp; setzt die Auflösung",
       "1024x768 32 bit 60 Hz"},
      {L"D3D_autodegrade 1",
       L"D3D_autodegrade 0/1 0/1; autmatisches anpassen der max. Auflösung an /aus",
       "1024x768 32 bit 60 Hz"},
      {L"D3D_autodegrade 1 0", L"gesetzt", "1024x768 32 bit 60 Hz"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(type(step.line), step.answer) << step.line;
    // Checked after usage answers too: a line with too few arguments must leave the mode as it
    // was.
    EXPECT_EQ(current(), step.after) << step.line;
  }
  // The typed -1 ends up as the largest unsigned value, which limits nothing.
  EXPECT_EQ(params.maxResX, 0xFFFFFFFFu);
  EXPECT_EQ(params.minResX, 1000u);
  EXPECT_TRUE(params.autoDegrade);
  EXPECT_FALSE(params.autoDegradeApply);
}

TEST_F(D3DInterfaceCommands, UsageTextsOfCommandsWithArguments) {
  struct Case {
    const wchar_t* line;
    const wchar_t* usage;
  };
  const std::vector<Case> cases = {
      {L"D3D_setFullscreen", L"D3D_setFullscreen 0/1; Vollbildmodus an/aus"},
      {L"D3D_setMaxScreenSize 1", L"D3D_setMaxScreenSize x y; maximalen Screensize setzen"},
      {L"D3D_setMinScreenSize", L"D3D_setMinScreenSize x y; minimalen Screensize setzen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(type(c.line), c.usage) << c.line;
  }
}

}  // namespace
}  // namespace graphics_test
