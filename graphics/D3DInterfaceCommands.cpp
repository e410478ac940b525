// D3DInterface: the "D3D_" console commands, one row each.

#include <graphics/D3DInterface.h>
#include <platform/crt/NumberText.h>

namespace Zelvo {

namespace d3d_interface_commands {
namespace {

// One command's work on the start parameters in use.
using ParamsRun = void (*)(D3DInterface& device, D3DInitParams& params, TypedConsoleCommand& line);

// Runs `run` on the start parameters in use; before the device has any
// there is nothing to show or change, and the answer is empty.
template <ParamsRun run>
void withParams(D3DInterface& device, TypedConsoleCommand& line) {
  D3DInitParams* params = device.getInitParams();
  if (!params) {
    line.setAnswer(L"");
    return;
  }
  run(device, *params, line);
}

void getResolution(D3DInterface& /*device*/, D3DInitParams& params, TypedConsoleCommand& line) {
  const D3DDISPLAYMODE& mode = params.displayMode;
  line.setAnswer(platform::crt::formatUInt(mode.Width) + L" " +
                 platform::crt::formatUInt(mode.Height) +
                 (mode.Format == D3DFMT_R5G6B5 ? L" 16" : L" 32"));
}

void setResolution(D3DInterface& device, D3DInitParams& /*params*/, TypedConsoleCommand& line) {
  // A refresh rate of 0xFFFFFFFF counts as -1 in the mode distance, so
  // among otherwise equal modes the lowest refresh rate wins.
  D3DDISPLAYMODE wanted{};
  wanted.Width = static_cast<UINT>(line.getArgInt(0));
  wanted.Height = static_cast<UINT>(line.getArgInt(1));
  wanted.RefreshRate = 0xFFFFFFFF;
  wanted.Format = line.getArgInt(2) == 32 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
  device.setDisplayMode(wanted, -1, false);
  line.setAnswer(L"Auflösung wurde angepasst");
}

void setFullscreen(D3DInterface& device, D3DInitParams& params, TypedConsoleCommand& line) {
  const D3DDISPLAYMODE current = params.displayMode;
  device.setDisplayMode(current, line.getArgBool(0) ? 1 : 0, false);
  line.setAnswer(L"Vollbildmodus wurde angepasst");
}

void setMaxScreenSize(D3DInterface& /*device*/, D3DInitParams& params, TypedConsoleCommand& line) {
  params.maxResX = static_cast<std::uint32_t>(line.getArgInt(0));
  params.maxResY = static_cast<std::uint32_t>(line.getArgInt(1));
  line.setAnswer(L"gesetzt");
}

void setMinScreenSize(D3DInterface& /*device*/, D3DInitParams& params, TypedConsoleCommand& line) {
  params.minResX = static_cast<std::uint32_t>(line.getArgInt(0));
  params.minResY = static_cast<std::uint32_t>(line.getArgInt(1));
  line.setAnswer(L"gesetzt");
}

void setAutoDegrade(D3DInterface& device, D3DInitParams& /*params*/, TypedConsoleCommand& line) {
  device.setAutoDegrade(line.getArgBool(0), line.getArgBool(1));
  line.setAnswer(L"gesetzt");
}

const ConsoleCommandRow<D3DInterface> kCommands[] = {
    {L"D3D_getResolution", 0, L"D3D_getResolution; gibt die Auflösung und Farbtiefe",
     &withParams<&getResolution>},
    {L"D3D_setResolution", 3, L"D3D_setResolution res rey bpp; setzt die Auflösung",
     &withParams<&setResolution>},
    {L"D3D_setFullscreen", 1, L"D3D_setFullscreen 0/1; Vollbildmodus an/aus",
     &withParams<&setFullscreen>},
    {L"D3D_setMaxScreenSize", 2, L"D3D_setMaxScreenSize x y; maximalen Screensize setzen",
     &withParams<&setMaxScreenSize>},
    {L"D3D_setMinScreenSize", 2, L"D3D_setMinScreenSize x y; minimalen Screensize setzen",
     &withParams<&setMinScreenSize>},
    {L"D3D_autodegrade", 2,
     L"D3D_autodegrade 0/1 0/1; autmatisches anpassen der max. Auflösung an /aus",
     &withParams<&setAutoDegrade>},
};

}  // namespace
}  // namespace d3d_interface_commands

void D3DInterface::registerCommands() {
  addCommands(d3d_interface_commands::kCommands);
}

}  // namespace Zelvo
