// D3DInterface: the "D3D_" console commands.

#include <graphics/D3DInterface.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

void D3DInterface::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  // Every command works on the start parameters in use; before the device
  // has any there is nothing to show or change.
  if (!params_) {
    line.setAnswer(L"");
    return;
  }
  D3DInitParams& params = *params_;
  if (command.is(L"D3D_getResolution")) {
    const D3DDISPLAYMODE& mode = params.displayMode;
    line.setAnswer(platform::crt::formatUInt(mode.Width) + L" " +
                   platform::crt::formatUInt(mode.Height) +
                   (mode.Format == D3DFMT_R5G6B5 ? L" 16" : L" 32"));
  } else if (command.is(L"D3D_setResolution")) {
    // A refresh rate of 0xFFFFFFFF counts as -1 in the mode distance, so
    // among otherwise equal modes the lowest refresh rate wins.
    D3DDISPLAYMODE wanted{};
    wanted.Width = static_cast<UINT>(line.getArgInt(0));
    wanted.Height = static_cast<UINT>(line.getArgInt(1));
    wanted.RefreshRate = 0xFFFFFFFF;
    wanted.Format = line.getArgInt(2) == 32 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    setDisplayMode(wanted, -1, false);
    line.setAnswer(L"Auflösung wurde angepasst");
  } else if (command.is(L"D3D_setFullscreen")) {
    const D3DDISPLAYMODE current = params.displayMode;
    setDisplayMode(current, line.getArgBool(0) ? 1 : 0, false);
    line.setAnswer(L"Vollbildmodus wurde angepasst");
  } else if (command.is(L"D3D_setMinScreenSize")) {
    params.minResX = static_cast<std::uint32_t>(line.getArgInt(0));
    params.minResY = static_cast<std::uint32_t>(line.getArgInt(1));
    line.setAnswer(L"gesetzt");
  } else if (command.is(L"D3D_setMaxScreenSize")) {
    params.maxResX = static_cast<std::uint32_t>(line.getArgInt(0));
    params.maxResY = static_cast<std::uint32_t>(line.getArgInt(1));
    line.setAnswer(L"gesetzt");
  } else if (command.is(L"D3D_autodegrade")) {
    setAutoDegrade(line.getArgBool(0), line.getArgBool(1));
    line.setAnswer(L"gesetzt");
  }
}

}  // namespace Zelvo
