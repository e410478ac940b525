#pragma once
// The engine start parameters the game decides itself, around what the
// configuration file says.

#include <string>

namespace Zelvo {
class EngineParams;
}

namespace TimeManagement {

// Without a configuration (first start, unreadable file): full screen in the
// display mode nearest to the largest 4:3 picture the screen holds (the
// largest mode when the screen cannot be measured), nearest to 75 Hz.
void useFirstStartDisplay(Zelvo::EngineParams& params);

// The input and device settings the game relies on, whatever the
// configuration said; they are written back at exit, so the file always
// holds them: buffered keyboard and mouse polled at most every 10 ms, key
// repeat after 500 ms every 100 ms, the mouse from the window's messages,
// and both automatic-degrading switches of the display mode.
void forceStartParams(Zelvo::EngineParams& params);

// "config.cfg" in the save folder: read at start, written when the options
// are left and at exit.
std::wstring configFilePath();

}  // namespace TimeManagement
